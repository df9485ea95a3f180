// Files by name: delete by pattern, sizes, dates, rename, copy, merge and
// the outside archiver.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "file_fixture.h"
#include "kvsys/clock.h"
#include "kvsys/dynlib.h"

namespace filetest {
namespace {

namespace fs = std::filesystem;

// Gives the bare names of the folder's direct entries, subfolders among them. The set makes
// comparisons independent of the order in which the directory lists them.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// The folder f is built anew for each pattern, because a delete that works changes what the next
// pattern would find. Status 0 means that something was deleted, 1 that nothing matched, and azerr
// must hold the same value.
TEST_F(FileLayer, DeleteByPatternRemovesEveryMatchingFileOfTheFolder) {
    // The name on disk is UTF-8, while the pattern below is a plain literal in Shift-JIS, so the
    // layer has to convert. In Shift-JIS the second byte of this character is 0x5C, the backslash:
    // a byte-wise search for the last separator would cut it in two.
    const std::string hyo = reinterpret_cast<const char*>(u8"表");
    struct Case {
        std::string pattern;  // below the test folder, program form
        int32_t status;
        std::set<std::string> left;
    };
    // klv2.tmp tests matching without regard to case, KLV3.TMPX that a pattern must cover the name
    // to its end, and "a" that *.* also takes names without a dot.
    const std::set<std::string> all = {"KLV1.TMP", "klv2.tmp", "KLV3.TMPX", "other.txt", "KLVdir.TMP", hyo + ".txt", "a"};
    const Case cases[] = {
        {"\\KLV*.TMP", 0, {"KLV3.TMPX", "other.txt", "KLVdir.TMP", hyo + ".txt", "a"}},  // folders stay
        {"/KLV?.TMP", 0, {"KLV3.TMPX", "other.txt", "KLVdir.TMP", hyo + ".txt", "a"}},
        {"\\nothing*", 1, all},
        {"\\OTHER.TXT", 0, {"KLV1.TMP", "klv2.tmp", "KLV3.TMPX", "KLVdir.TMP", hyo + ".txt", "a"}},
        {"\\*.*", 0, {"KLVdir.TMP"}},
        {"\\表*", 0, {"KLV1.TMP", "klv2.tmp", "KLV3.TMPX", "other.txt", "KLVdir.TMP", "a"}},
        {"\\?.txt", 0, {"KLV1.TMP", "klv2.tmp", "KLV3.TMPX", "other.txt", "KLVdir.TMP", "a"}},  // 表 is one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        fs::remove_all(dir.path() / "f");
        fs::create_directories(dir.path() / "f" / "KLVdir.TMP");
        for (const std::string& name : all)
            if (name != "KLVdir.TMP") kvtest::writeFile((dir.path() / "f" / name).string(), "x");
        // The case without a match leaves 1 in azerr, which must not be mistaken for the result of
        // the next delete.
        azerr = 0;
        std::string pattern = dir.file("f") + c.pattern;
        int32_t rc = m_aicdel(pattern.c_str());
        EXPECT_EQ(rc, c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(filesIn(dir.path() / "f"), c.left);
    }
}

// m_aiqfsz gives the size as one signed 32-bit number and stops at 0x7FFFFFFF for larger files,
// while m_aiqfsz2 splits it into two unsigned words. Both also take a pattern; f*.dat fits
// five.dat alone.
TEST_F(FileLayer, SizesOfNamedFiles) {
    write("five.dat", "12345");
    int fd = ::open(path("huge.dat").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // 5 * 2^30 is 2^32 + 2^30, hence high word 1 and low word 1,073,741,824 in the table. The LL
    // matters, as 5 << 30 does not fit an int.
    ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // 5 GiB, sparse
    ::close(fd);
    struct Case {
        const char* name;
        int32_t size;
        uint32_t high, low;
    } cases[] = {
        {"five.dat", 5, 0, 5},
        {"FIVE.DAT", 5, 0, 5},
        {"f*.dat", 5, 0, 5},
        {"huge.dat", 0x7FFFFFFF, 1, 1073741824},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_aiqfsz(path(c.name).c_str()), c.size);
        uint32_t high = 9, low = 9;
        EXPECT_EQ(m_aiqfsz2(path(c.name).c_str(), &high, &low), 0);
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(low, c.low);
    }
    azerr = 0;
    EXPECT_EQ(m_aiqfsz(path("missing.dat").c_str()), -1);
    EXPECT_EQ(azerr, -1);
    uint32_t high = 0, low = 0;
    EXPECT_EQ(m_aiqfsz2(path("missing.dat").c_str(), &high, &low), -1);
}

TEST_F(FileLayer, FileDatesAreLocalDatesOfTheLastWrite) {
    // 2021-03-02 20:00:00 UTC: 18,688 days and 20 hours after 1970-01-01.
    const int64_t written = 18688LL * 86400 + 20 * 3600;
    write("dated.txt", "x");
    struct timespec times[2] = {{written, 0}, {written, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("dated.txt").c_str(), times, 0), 0);
    struct Case {
        int offsetHours;
        int32_t year, month, day;
    } cases[] = {{9, 2021, 3, 3}, {-5, 2021, 3, 2}, {4, 2021, 3, 3}, {3, 2021, 3, 2}};
    // Local time is 20:00 plus the offset: +9 gives 05:00 on the 3rd, -5 gives 15:00 on the 2nd,
    // +4 is exactly midnight and so already the 3rd, and +3 is 23:00, still the 2nd.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetHours);
        kvsys::setClockOverride(kvsys::ClockOverride{written, 0, c.offsetHours * 3600});
        int32_t date[3] = {};
        EXPECT_EQ(m_aidate(path("dated.txt").c_str(), date), 0);
        EXPECT_EQ(date[0], c.year);
        EXPECT_EQ(date[1], c.month);
        EXPECT_EQ(date[2], c.day);
    }
    kvsys::setClockOverride(std::nullopt);
    int32_t date[3];
    EXPECT_EQ(m_aidate(path("none.txt").c_str(), date), -1);
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0(path("dated.txt").c_str(), "I", "TO", &n), 0);
    EXPECT_EQ(m_aidate(path("dated.txt").c_str(), date), -1);  // opened without sharing
}

TEST_F(FileLayer, RenameReplacesTheTargetInOneStep) {
    write("old.txt", "new content");
    write("target.txt", "old content");
    EXPECT_EQ(m_aifren(path("old.txt").c_str(), path("target.txt").c_str()), 0);
    EXPECT_EQ(read("target.txt"), "new content");
    EXPECT_FALSE(fs::exists(path("old.txt")));
    azerr = 0;
    // old.txt went away with the first rename, so this one has a missing source.
    EXPECT_EQ(m_aifren(path("old.txt").c_str(), path("x.txt").c_str()), -1);
    EXPECT_EQ(azerr, -1);
}

TEST_F(FileLayer, CopyKeepsContentAndDateAndRefusesWhenAsked) {
    write("src.dat", pattern(100000));
    struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    utimensat(AT_FDCWD, path("src.dat").c_str(), times, 0);
    write("dst.dat", "older");
    struct Case {
        const char* from;
        int32_t failIfExists;
        int32_t status;
        bool copied;
    } cases[] = {
        {"src.dat", 1, 1080, false},  // exists
        {"missing.dat", 0, 1002, false},
        {"src.dat", 0, 0, true},
    };
    // The two refused copies come first and must leave "older" in dst.dat; the copy that succeeds
    // comes last because it replaces that content.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(m_aifcpy(path(c.from).c_str(), path("dst.dat").c_str(), c.failIfExists), c.status);
        EXPECT_EQ(read("dst.dat"), c.copied ? pattern(100000) : "older");
    }
    struct stat st;
    ASSERT_EQ(stat(path("dst.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(m_aifcpy(path("src.dat").c_str(), path("fresh.dat").c_str(), 1), 0);
    EXPECT_EQ(read("fresh.dat"), pattern(100000));
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"src.dat", "dst.dat", "fresh.dat"}));  // no leftovers
}

// Status 1 stands for a target that cannot be opened, 2 for a source that cannot. A target missing
// from an existing folder is created.
TEST_F(FileLayer, MergeAppendsTheSourceToTheTarget) {
    write("target.txt", "head:");
    write("source.txt", pattern(10000));
    EXPECT_EQ(m_aimerge(path("target.txt").c_str(), path("source.txt").c_str()), 0);
    EXPECT_EQ(read("target.txt"), "head:" + pattern(10000));
    EXPECT_EQ(read("source.txt"), pattern(10000));
    EXPECT_EQ(m_aimerge(path("new.txt").c_str(), path("source.txt").c_str()), 0);
    EXPECT_EQ(read("new.txt"), pattern(10000));
    azerr = 0;
    EXPECT_EQ(m_aimerge(path("target.txt").c_str(), path("missing.txt").c_str()), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(m_aimerge(path("no/such/target.txt").c_str(), path("source.txt").c_str()), 1);
    EXPECT_EQ(m_aimerge(path("target.txt").c_str(), path("target.txt").c_str()), 2);  // cannot share itself
    // The failed merges that had this file as their target added nothing to it.
    EXPECT_EQ(read("target.txt"), "head:" + pattern(10000));
    for (int32_t n = 1; n < 100; ++n) EXPECT_EQ(m_aicGetFileHandle(n), -1);  // everything closed
}

TEST_F(FileLayer, ArchiverIsNotAvailableWithoutItsLibrary) {
    // The test's own folder holds no library, so there is nothing to load. The previous folder is
    // kept and put back at the end, as later tests may need it.
    std::string saved = kvsys::setLibraryFolder(dir.path().string());
    azerr = 0;
    EXPECT_EQ(m_aiunlha(nullptr, "x test.lzh"), -10);
    EXPECT_EQ(azerr, -10);
    kvsys::setLibraryFolder(saved);
}

TEST_F(FileLayer, ArchiverWaitsUntilItsLibraryIsFreeAndRunsTheCommand) {
    std::string saved = kvsys::setLibraryFolder(KV_UNLHA_FIXTURE_DIR);
    // Busy for three polls, then run with a 1,000-byte output area.
    EXPECT_EQ(m_aiunlha(reinterpret_cast<void*>(0x1234), "x archive.lzh"), 4 * 10000 + 1000);
    // The result is a count times 10,000 plus the output size. The first call ends at 4, three
    // busy polls and a free one; this one ends at 5, so the count goes on from call to call.
    EXPECT_EQ(m_aiunlha(reinterpret_cast<void*>(0x1234), "x archive.lzh"), 5 * 10000 + 1000);
    EXPECT_EQ(m_aiunlha(reinterpret_cast<void*>(0x1234), "other"), -1);  // the library's own result
    kvsys::setLibraryFolder(saved);
}

}  // namespace
}  // namespace filetest

namespace filetest {
namespace {

// Result 0 is plain ASCII or an empty file, 1 Shift-JIS, 2 UTF-8 with its byte order mark, and -1
// bytes that fit none of these: 0x82 begins a two-byte Shift-JIS character whose second byte is
// not there.
TEST_F(FileLayer, FileEncodingClassifiesTheWholeFile) {
    struct Case {
        std::string bytes;
        int32_t encoding;
    } cases[] = {
        {"plain ascii\r\n", 0},
        {"\xEF\xBB\xBF" + std::string(reinterpret_cast<const char*>(u8"日本語のテキスト")), 2},
        {"日本語のテキスト", 1},  // Shift-JIS: the sources' execution character set
        {"", 0},
        {"\x82", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        write("enc.txt", c.bytes);
        std::string name = path("enc.txt");
        EXPECT_EQ(m_aiGetFileEncoding(name.c_str(), -1), c.encoding);
        // A length of -1 takes the name up to its NUL; otherwise just that many bytes count, so
        // the appended "garbage" is not part of the name.
        EXPECT_EQ(m_aiGetFileEncoding((name + "garbage").c_str(), static_cast<int32_t>(name.size())), c.encoding);
    }
    azerr = 0;
    EXPECT_EQ(m_aiGetFileEncoding(path("missing.txt").c_str(), -1), -10);
    EXPECT_EQ(azerr, -10);
    std::string tooLong(260, 'n');
    EXPECT_EQ(m_aiGetFileEncoding(tooLong.c_str(), -1), -10);
    for (int32_t n = 1; n < 100; ++n) EXPECT_EQ(m_aicGetFileHandle(n), -1);
}

}  // namespace
}  // namespace filetest
