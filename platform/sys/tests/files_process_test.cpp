/*
 * Runs the folder, copy and process calls against the real file system and a real child process.
 * The file tests each build their entries in a temporary folder and check the outcome through
 * std::filesystem, POSIX calls and the kvtest helpers, so that kvsys is not its own witness. The
 * exit test runs its body in a child, because the call under test ends the process it is made in.
 */
#include "kvsys/files.h"
#include "kvsys/process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "kvtest/tempdir.h"

namespace fs = std::filesystem;

TEST(Files, KindsAndListing) {
    kvtest::TempDir dir;
    kvtest::writeFile(dir.file("a.txt"), "a");
    ASSERT_TRUE(kvsys::createFolder(dir.file("sub")));
    EXPECT_FALSE(kvsys::createFolder(dir.file("sub")));       // already there
    EXPECT_FALSE(kvsys::createFolder(dir.file("no/deeper")));  // parent missing
    fs::create_symlink(dir.file("sub"), dir.file("link"));
    fs::create_symlink(dir.file("gone"), dir.file("dangling"));

    EXPECT_EQ(kvsys::entryKind(dir.file("a.txt")), kvsys::EntryKind::File);
    EXPECT_EQ(kvsys::entryKind(dir.file("sub")), kvsys::EntryKind::Folder);
    EXPECT_EQ(kvsys::entryKind(dir.file("link")), kvsys::EntryKind::Folder);
    // The link itself exists although its target does not, so the answer is Other and not Missing.
    EXPECT_EQ(kvsys::entryKind(dir.file("dangling")), kvsys::EntryKind::Other);
    EXPECT_EQ(kvsys::entryKind(dir.file("none")), kvsys::EntryKind::Missing);

    auto entries = kvsys::listFolder(dir.path().string());
    ASSERT_TRUE(entries.has_value());
    // A directory is read in no particular order, so the entries are sorted before they are
    // compared by index.
    std::sort(entries->begin(), entries->end(), [](auto& x, auto& y) { return x.name < y.name; });
    ASSERT_EQ(entries->size(), 4u);
    // The listing describes the entry itself: "link" is no folder here, while entryKind above
    // follows it to "sub" and answers Folder.
    const std::pair<const char*, bool> expected[] = {{"a.txt", false}, {"dangling", false}, {"link", false}, {"sub", true}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*entries)[i].name, expected[i].first);
        EXPECT_EQ((*entries)[i].isFolder, expected[i].second) << expected[i].first;
    }
    // A folder that cannot be listed gives no value, while an empty one gives an empty list;
    // callers can tell the two apart.
    EXPECT_FALSE(kvsys::listFolder(dir.file("none")).has_value());
    EXPECT_TRUE(kvsys::listFolder(dir.file("sub"))->empty());
}

TEST(Files, CopyReplacesOnlyWhenAllowedAndKeepsModeAndTime) {
    kvtest::TempDir dir;
    const std::string src = dir.file("src.bin");
    // The length is given because the text holds a zero byte: 3 + 1 + 7 = 11. A copy that stopped
    // at the zero would lose "content".
    kvtest::writeFile(src, std::string("new\0content", 11));
    ::chmod(src.c_str(), 0640);
    // Access and modification time are set far in the past, so a copy stamped with the current
    // time would be noticed.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), old, 0), 0);

    // In after, "new" stands for the whole source with its mode and time, checked separately
    // below; another value is the literal text expected.
    struct Case { const char* existing; bool failIfExists; bool ok; const char* after; };
    const Case kCases[] = {
        {nullptr, true, true, "new"},
        {nullptr, false, true, "new"},
        {"old", true, false, "old"},
        {"old", false, true, "new"},
    };
    for (const auto& c : kCases) {
        const std::string dst = dir.file("dst.bin");
        // Clears the previous case's result, so that existing alone decides whether a destination
        // is there.
        std::remove(dst.c_str());
        if (c.existing) kvtest::writeFile(dst, c.existing);
        EXPECT_EQ(kvsys::copyFile(src, dst, c.failIfExists), c.ok);
        const std::string got = kvtest::readFile(dst);
        if (std::string(c.after) == "new") {
            EXPECT_EQ(got, std::string("new\0content", 11));
            struct stat st;
            ASSERT_EQ(::stat(dst.c_str(), &st), 0);
            // The mask drops the file type bits and keeps the permission bits.
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
        } else {
            EXPECT_EQ(got, c.after);
        }
    }
    // Nothing is left beside the destination, whatever happened.
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file();
    // The two are src.bin and the last case's dst.bin.
    EXPECT_EQ(files, 2u);
}

TEST(Files, CopyRefusals) {
    kvtest::TempDir dir;
    const std::string src = dir.file("src");
    kvtest::writeFile(src, "data");
    fs::create_directory(dir.file("folder"));
    const std::string readOnly = dir.file("ro");
    kvtest::writeFile(readOnly, "keep");
    ::chmod(readOnly.c_str(), 0444);

    EXPECT_FALSE(kvsys::copyFile(dir.file("none"), dir.file("x"), false));        // no source
    EXPECT_FALSE(kvsys::copyFile(dir.file("folder"), dir.file("x"), false));      // source is a folder
    EXPECT_FALSE(kvsys::copyFile(src, dir.file("folder"), false));                // destination is a folder
    EXPECT_FALSE(kvsys::copyFile(src, dir.file("no/such/place"), false));         // no destination folder
    EXPECT_FALSE(kvsys::copyFile(src, src, false));                               // onto itself
    EXPECT_EQ(kvtest::readFile(src), "data");
    // Renaming over a file needs write permission on its folder, not on the file, so this refusal
    // has to come from looking at the destination itself.
    EXPECT_FALSE(kvsys::copyFile(src, readOnly, false));
    EXPECT_EQ(kvtest::readFile(readOnly), "keep");
    EXPECT_FALSE(fs::exists(dir.file("x")));
}

TEST(ProcessDeathTest, ExitEndsAtOnceWithTheCodeAfterFlushing) {
    // The matcher reads the child's stderr. The pattern is anchored at both ends, so a line from
    // the atexit handler would break the match: exitProcess must not run such handlers.
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("atexit ran\n", stderr); });
            std::fputs("buffered", stderr);
            std::printf("out");
            kvsys::exitProcess(7);
        },
        testing::ExitedWithCode(7), "^buffered$");
    EXPECT_GT(kvsys::processId(), 0);
    EXPECT_EQ(kvsys::processId(), static_cast<int>(::getpid()));
}
