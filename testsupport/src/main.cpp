// The main of every test program: it runs the tests inside a private working
// folder of its own, so that whatever a routine writes under a relative name
// (the debug file, the screen settings, temporary files of a folder left
// empty, the pictures of a check on a display) lands there and is removed
// with it, never in the build or the source tree. KV_KEEP_TEST_OUTPUT names a
// folder to keep it in instead, one subfolder per program, for a look at the
// pictures a run made.
//
// A death test's child runs this main again; it ends without cleaning up,
// so its temporary folders are made in its parent's private folder, which
// goes with the parent's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

bool isDeathTestChild(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strstr(argv[i], "internal_run_death_test")) return true;
    return false;
}

// The folder to run in, or empty to stay; `keep` is set when it must stay.
fs::path runFolder(const char* program, bool* keep)
{
    std::error_code ec;
    if (const char* kept = std::getenv("KV_KEEP_TEST_OUTPUT"); kept && *kept) {
        fs::path folder = fs::absolute(kept, ec) / fs::path(program).filename();
        fs::create_directories(folder, ec);
        *keep = true;
        return ec ? fs::path() : folder;
    }
    std::string pattern = (fs::temp_directory_path(ec) / "kvtest-run-XXXXXX").string();
    *keep = false;
    return !ec && ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool child = isDeathTestChild(argc, argv);  // before the flags are taken out
    testing::InitGoogleTest(&argc, argv);
    if (child) {
        if (const char* parent = std::getenv("KV_TEST_RUN_FOLDER"); parent && *parent) ::setenv("TMPDIR", parent, 1);
        return RUN_ALL_TESTS();
    }

    bool keep = false;
    const fs::path folder = runFolder(argv[0], &keep);
    std::error_code ec;
    const fs::path home = fs::current_path(ec);
    if (folder.empty() || ::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "no private working folder for the tests\n");
        return 2;
    }
    if (!keep) ::setenv("KV_TEST_RUN_FOLDER", folder.c_str(), 1);
    const int result = RUN_ALL_TESTS();
    if (::chdir(home.c_str()) != 0) (void)::chdir("/");
    if (!keep) fs::remove_all(folder, ec);
    return result;
}
