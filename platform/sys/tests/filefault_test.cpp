// The file layer's one fault point: which operations fail, where, and when.
#include "kvsys/filefault.h"
#include "kvsys/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kvtest/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Opens the file for reading and writing, creating it when absent, and closes it at the end of the
// scope. The tests build it before they set a fault or a watch.
struct Descriptor {
    int fd;
    explicit Descriptor(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    ~Descriptor() { ::close(fd); }
};

// The defaults give a lasting fault: with nth 0 every matching operation fails until the fault is
// cleared, and without a folder the path does not matter. A positive nth fails just that one
// match, counted from 1.
kvsys::FileFault failing(unsigned operations, int32_t nth = 0, std::string folder = {}, int error = ENOSPC)
{
    kvsys::FileFault f;
    f.operations = operations;
    f.nth = nth;
    f.folder = std::move(folder);
    f.error = error;
    return f;
}

}  // namespace

TEST(FileFault, TheNthMatchingOperationFailsOnceWithTheError)
{
    kvtest::TempDir dir;
    Descriptor f(dir.file("a"));
    kvsys::ScopedFileFault fault(failing(kvsys::kFileWrite, 2, {}, EIO));
    // The sync comes first to show that it is not counted: if it were, "ab" would be the second
    // operation and would fail in place of "cd".
    EXPECT_EQ(kvsys::fileSync(f.fd), 0) << "a sync is not a write";
    EXPECT_EQ(kvsys::fileWrite(f.fd, "ab", 2), 2);
    // A successful call need not reset errno, so it is cleared here to prove that EIO comes from
    // the call below.
    errno = 0;
    EXPECT_EQ(kvsys::fileWriteAt(f.fd, "cd", 2, 2), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(kvsys::fileWrite(f.fd, "ef", 2), 2) << "the fault is spent";
    EXPECT_EQ(fs::file_size(dir.file("a")), 4u) << "the failed write wrote nothing";
}

TEST(FileFault, AFolderFaultFailsEveryOperationUnderItUntilCleared)
{
    kvtest::TempDir dir;
    fs::create_directory(dir.file("full"));
    // Both files are opened before the fault is set. The write and sync calls below pass only a
    // descriptor, so the fault has to be matched by the file behind it.
    Descriptor inside(dir.file("full/a")), outside(dir.file("b"));
    {
        kvsys::ScopedFileFault fault(
            failing(kvsys::kFileWrite | kvsys::kFileSync | kvsys::kFileRename, 0, dir.file("full")));
        // Three rounds show that a fault with nth 0 is not spent by its first failure.
        for (int k = 0; k < 3; ++k) {
            errno = 0;
            EXPECT_EQ(kvsys::fileWrite(inside.fd, "x", 1), -1);
            EXPECT_EQ(errno, ENOSPC);
        }
        EXPECT_EQ(kvsys::fileSync(inside.fd), -1);
        EXPECT_EQ(kvsys::fileWrite(outside.fd, "x", 1), 1);
        EXPECT_EQ(kvsys::fileSync(outside.fd), 0);
        // Into or out of the folder: either name counts.
        EXPECT_EQ(kvsys::fileRename(dir.file("b").c_str(), dir.file("full/b").c_str()), -1);
        EXPECT_EQ(kvsys::fileRename(dir.file("full/a").c_str(), dir.file("c").c_str()), -1);
        // Both sources are still in place, so a refused rename moved nothing. The rename of "b"
        // after the scope relies on that.
        EXPECT_TRUE(fs::exists(dir.file("b")));
        EXPECT_TRUE(fs::exists(dir.file("full/a")));
    }
    // The scope's end has cleared the fault, and the same descriptor works again without being
    // reopened.
    EXPECT_EQ(kvsys::fileWrite(inside.fd, "x", 1), 1);
    EXPECT_EQ(kvsys::fileRename(dir.file("b").c_str(), dir.file("full/b").c_str()), 0);
}

// A copy that fails at any of its steps leaves the destination as it was and
// no temporary file beside it.
TEST(FileFault, AFailedCopyLeavesTheDestination)
{
    // Each round breaks one step of the copy in a fresh folder, so the entry count below starts
    // from the same two files each time.
    for (const unsigned op : {kvsys::kFileWrite, kvsys::kFileSync, kvsys::kFileRename}) {
        SCOPED_TRACE(op);
        kvtest::TempDir dir;
        kvtest::writeFile(dir.file("from"), "new text");
        kvtest::writeFile(dir.file("to"), "old");
        {
            kvsys::ScopedFileFault fault(failing(op));
            // The first copy would replace an existing file, the second would create one. "fresh"
            // does not exist, so failIfExists cannot be the reason for its refusal.
            EXPECT_FALSE(kvsys::copyFile(dir.file("from"), dir.file("to"), false));
            EXPECT_FALSE(kvsys::copyFile(dir.file("from"), dir.file("fresh"), true));
        }
        EXPECT_EQ(kvtest::readFile(dir.file("to")), "old");
        EXPECT_FALSE(fs::exists(dir.file("fresh")));
        size_t entries = 0;
        // Only "from" and "to" may be there; a temporary file left behind would make three.
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
        EXPECT_EQ(entries, 2u);
        // The same copy now succeeds, which shows that the fault alone made it fail before.
        EXPECT_TRUE(kvsys::copyFile(dir.file("from"), dir.file("to"), false));
        EXPECT_EQ(kvtest::readFile(dir.file("to")), "new text");
    }
}

// The watch hears every operation that succeeded, in order, with where a
// write landed; a failed one it does not hear. A folder's sync fails under
// a sync fault on that folder.
TEST(FileFault, TheWatchHearsWhatSucceededInOrder)
{
    // Turns each callback into one line of text, so that a single comparison checks order and
    // arguments. Paths are cut to their last component to keep the temporary folder's location out
    // of the expected lines.
    struct Log : kvsys::FileWatch {
        std::vector<std::string> heard;
        void wrote(int, int64_t offset, const void* data, size_t size) override
        {
            heard.push_back("write " + std::to_string(offset) + " " +
                            std::string(static_cast<const char*>(data), size));
        }
        void truncated(int, int64_t size) override { heard.push_back("truncate " + std::to_string(size)); }
        void synced(int) override { heard.push_back("sync"); }
        void renamed(const char* from, const char* to) override
        {
            heard.push_back("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
        }
        void folderSynced(const std::string& folder) override
        {
            heard.push_back("folder " + fs::path(folder).filename().string());
        }
    } log;
    kvtest::TempDir dir;
    fs::create_directory(dir.file("sub"));
    {
        Descriptor f(dir.file("sub/a"));
        kvsys::setFileWatch(&log);
        EXPECT_EQ(kvsys::fileWrite(f.fd, "abc", 3), 3);
        EXPECT_EQ(kvsys::fileWrite(f.fd, "de", 2), 2);
        EXPECT_EQ(kvsys::fileWriteAt(f.fd, "X", 1, 1), 1);
        {
            kvsys::ScopedFileFault fault(failing(kvsys::kFileWrite));
            EXPECT_EQ(kvsys::fileWrite(f.fd, "lost", 4), -1);
            EXPECT_EQ(kvsys::fileTruncate(f.fd, 0), -1) << "a truncation fails as a write";
        }
        // The file holds "abcde" after two writes and "aXcde" after the positioned one; cutting it
        // to 4 leaves the "aXcd" read back below.
        EXPECT_EQ(kvsys::fileTruncate(f.fd, 4), 0);
        EXPECT_EQ(kvsys::fileSync(f.fd), 0);
    }
    EXPECT_EQ(kvsys::fileRename(dir.file("sub/a").c_str(), dir.file("sub/b").c_str()), 0);
    // Takes the path of a file and syncs the folder that holds it, so "sub/b" is heard as "folder
    // sub".
    EXPECT_EQ(kvsys::fileSyncFolderOf(dir.file("sub/b").c_str()), 0);
    {
        kvsys::ScopedFileFault fault(failing(kvsys::kFileSync, 0, dir.file("sub")));
        errno = 0;
        EXPECT_EQ(kvsys::fileSyncFolderOf(dir.file("sub/b").c_str()), -1);
        EXPECT_EQ(errno, ENOSPC);
        // No file "b" exists here; only its folder counts, the temporary folder itself, which lies
        // above the faulted "sub". This is the last line the watch hears.
        EXPECT_EQ(kvsys::fileSyncFolderOf(dir.file("b").c_str()), 0) << "another folder";
    }
    // The watch points at a local, so it must be detached before log goes out of scope.
    kvsys::setFileWatch(nullptr);
    EXPECT_EQ(kvtest::readFile(dir.file("sub/b")), "aXcd");
    const std::string folder = fs::path(dir.path()).filename().string();
    EXPECT_EQ(log.heard, (std::vector<std::string>{"write 0 abc", "write 3 de", "write 1 X", "truncate 4", "sync",
                                                   "rename a b", "folder sub", "folder " + folder}));
}
