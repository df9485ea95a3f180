// A job's band folder: its own name under the root, never one that
// exists, gone with its bands at the end, nothing made under a bad root.
#include "output/jobfolder.h"

#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "kvtest/tempdir.h"

namespace jobfolder_test {

namespace fs = std::filesystem;
using kv::output::JobFolder;

TEST(JobFolder, EachJobHasItsOwnFolderGoneWithItsBandsAtTheEnd)
{
    kvtest::TempDir dir;
    const std::string stem = "KLVPRT" + std::to_string(::getpid()) + "_";
    std::string first, second;
    {
        JobFolder a(dir.path().string());
        JobFolder b(dir.path().string() + "/");
        ASSERT_TRUE(a.ok());
        ASSERT_TRUE(b.ok());
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
        EXPECT_EQ(fs::path(first).parent_path(), dir.path());
        EXPECT_EQ(fs::path(first).filename().string().rfind(stem, 0), 0u);
        EXPECT_EQ(a.band(5, "jpg"), first + "/tmp5.jpg");
        std::ofstream(a.band(0, "jpg")) << "band";
        fs::create_directory(first + "/deeper");
        std::ofstream(first + "/deeper/x") << "x";
        // A file of the root beside the folder is not the job's.
        std::ofstream(dir.file("keep.jpg")) << "keep";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::exists(dir.file("keep.jpg")));
}

TEST(JobFolder, ANameThatExistsIsPassedOverAndABadRootMakesNone)
{
    kvtest::TempDir dir;
    std::string taken;
    {
        JobFolder probe(dir.path().string());
        ASSERT_TRUE(probe.ok());
        taken = probe.path();
    }
    // The next counter's name made by someone else beforehand.
    const std::string stem = taken.substr(0, taken.rfind('_') + 1);
    const int next = std::stoi(taken.substr(taken.rfind('_') + 1)) + 1;
    const std::string squatter = stem + std::to_string(next);
    fs::create_directory(squatter);
    std::ofstream(squatter + "/theirs") << "theirs";
    {
        JobFolder job(dir.path().string());
        ASSERT_TRUE(job.ok());
        EXPECT_NE(job.path(), squatter);
    }
    EXPECT_TRUE(fs::exists(squatter + "/theirs"));
    EXPECT_FALSE(JobFolder(dir.file("missing")).ok());
    EXPECT_FALSE(JobFolder("").ok());
}

}  // namespace jobfolder_test
