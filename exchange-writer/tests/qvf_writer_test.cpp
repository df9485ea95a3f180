// The writer's sinks: choosing a sink by name, the memory block's room, the
// binary buffer's blocks and order, failed writes, the writer parameter.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hlwaz/status.h"
#include "hlwcn/qvf.h"
#include "kvtest/tempdir.h"

namespace {

int32_t start(const std::string& path) { return m_cdoini1(path.c_str(), static_cast<int32_t>(path.size())); }

long fileSize(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// The file an unfinished output is being written to: the one beside target
// whose name continues target's.
std::string inProgress(const std::string& target)
{
    const std::filesystem::path t(target);
    for (const auto& e : std::filesystem::directory_iterator(t.parent_path()))
        if (e.path().filename().string().rfind(t.filename().string() + ".~", 0) == 0) return e.path().string();
    return {};
}

// Writes past a size fail (EFBIG) while this lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

// n words, each a record of count 0 whose code is its index.
std::vector<uint64_t> headRecords(size_t n, uint32_t first = 0)
{
    std::vector<uint64_t> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = first + i;
    return w;
}

TEST(QvfWriter, NameChoosesSinkOrIsRefused)
{
    struct Case {
        const char* name;
        int32_t result;
    };
    const Case cases[] = {
        {"a.QvT", 0}, {"b.qvb", 0}, {"c.QVB", 0}, {".qvt", 0},
        {"a.dxf", 1}, {"a.qv", 1}, {"qvb", 1}, {"a.qvbx", 1},
    };
    kvtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        azerr = 0;
        EXPECT_EQ(start(path), c.result);
        EXPECT_EQ(azerr, c.result);
        if (c.result == 0) {
            EXPECT_EQ(m_cdotrm1(), 0);
        }
        EXPECT_EQ(std::filesystem::exists(path), c.result == 0);
    }
    // Length limits: 260 bytes and a negative length are refused before the
    // file system is touched; 259 bytes are accepted as a name.
    std::string longName = dir.file("");
    longName += std::string(260 - longName.size() - 4, 'x') + ".qvb";
    const auto entries = [&] { return std::distance(std::filesystem::directory_iterator(dir.path()), {}); };
    const auto before = entries();
    EXPECT_EQ(m_cdoini1(longName.c_str(), 260), 1);
    EXPECT_EQ(m_cdoini1(longName.c_str(), -1), 1);
    EXPECT_EQ(m_cdoini1("a.qvb", 3), 1);
    EXPECT_EQ(entries(), before);
    // Program paths: either separator.
    for (const char* name : {"\\win.qvb", "\\win.qvt"}) {
        const std::string path = dir.path().string() + name;
        EXPECT_EQ(start(path), 0) << name;
        EXPECT_EQ(m_cdotrm1(), 0);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / (name + 1))) << name;
    }
    const std::string missing = dir.file("no/such/folder/a.qvb");
    EXPECT_EQ(start(missing), 2);
    EXPECT_EQ(azerr, 2);
}

TEST(QvfWriter, MemoryBlockTakesWhatFits)
{
    std::vector<uint64_t> block(10, 0xAAAAAAAAAAAAAAAAull);
    const auto six = headRecords(6, 100), four = headRecords(4, 200), one = headRecords(1, 300);
    ASSERT_EQ(m_cdoini2(block.data(), 10), 0);
    EXPECT_EQ(m_cdoout(six.data(), 6), 0);
    EXPECT_EQ(m_cdoout(nullptr, 0), 0);  // changes nothing in memory
    EXPECT_EQ(m_cdoout(four.data(), 4), 0);
    azerr = 0;
    EXPECT_EQ(m_cdoout(one.data(), 1), -9);
    EXPECT_EQ(azerr, -9);
    int32_t count = 0;
    EXPECT_EQ(m_cdotrm2(&count), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(block[0], 100u);
    EXPECT_EQ(block[6], 200u);
    EXPECT_EQ(block[9], 203u);
    // Ending memory output as a file leaves the block and its count alone.
    EXPECT_EQ(m_cdotrm1(), -1);
    EXPECT_EQ(m_cdotrm2(&count), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(block[9], 203u);
    EXPECT_EQ(m_cdoini2(block.data(), 0), 1);
}

TEST(QvfWriter, BinaryBufferWritesBlocksInCallOrder)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("big.qvb");
    ASSERT_EQ(start(path), 0);
    const auto words = headRecords(10000);
    for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(m_cdoout(&words[i], 1), 0);
    const std::string temp = inProgress(path);
    ASSERT_FALSE(temp.empty());
    EXPECT_FALSE(std::filesystem::exists(path));  // appears when the output ends
    EXPECT_EQ(fileSize(temp), 0);  // all 10,000 words still buffered
    const uint64_t next = 10000;
    ASSERT_EQ(m_cdoout(&next, 1), 0);
    EXPECT_EQ(fileSize(temp), 80000);  // one block; the new word buffered

    // A record larger than the buffer goes out directly after what is buffered.
    const auto big = headRecords(12000, 20000);
    const auto few = headRecords(4, 10001);
    ASSERT_EQ(m_cdoout(few.data(), 4), 0);
    ASSERT_EQ(m_cdoout(big.data(), 12000), 0);
    EXPECT_EQ(fileSize(temp), 80000 + 5 * 8 + 12000 * 8);
    // A count of 0 flushes at once.
    ASSERT_EQ(m_cdoout(&next, 1), 0);
    ASSERT_EQ(m_cdoout(nullptr, 0), 0);
    EXPECT_EQ(fileSize(temp), 80000 + 5 * 8 + 12001 * 8);
    EXPECT_EQ(m_cdotrm1(), 0);
    EXPECT_FALSE(std::filesystem::exists(temp));

    const std::string bytes = kvtest::readFile(path);
    ASSERT_EQ(bytes.size(), 80000u + 5 * 8 + 12001 * 8);
    std::vector<uint64_t> got(bytes.size() / 8);
    std::memcpy(got.data(), bytes.data(), bytes.size());
    for (size_t i = 0; i <= 10004; ++i) ASSERT_EQ(got[i], i) << i;
    for (size_t i = 0; i < 12000; ++i) ASSERT_EQ(got[10005 + i], 20000 + i) << i;
    EXPECT_EQ(got.back(), 10000u);
}

TEST(QvfWriter, EmptyStreamIsAnEmptyFileAndRestartDropsStaleWords)
{
    kvtest::TempDir dir;
    const std::string first = dir.file("first.qvb"), second = dir.file("second.qvb");
    ASSERT_EQ(start(first), 0);
    const auto stale = headRecords(3, 70);
    ASSERT_EQ(m_cdoout(stale.data(), 3), 0);
    // Started again without an end: the stale words go nowhere.
    ASSERT_EQ(start(second), 0);
    EXPECT_EQ(m_cdotrm1(), 0);
    EXPECT_FALSE(std::filesystem::exists(first));  // never finished, never written
    EXPECT_TRUE(inProgress(first).empty());
    EXPECT_EQ(fileSize(second), 0);
    // Memory output started over an unended file output drops it.
    ASSERT_EQ(start(first), 0);
    ASSERT_EQ(m_cdoout(stale.data(), 3), 0);
    uint64_t block[4];
    ASSERT_EQ(m_cdoini2(block, 4), 0);
    EXPECT_TRUE(inProgress(first).empty());
    EXPECT_FALSE(std::filesystem::exists(first));
    // After the end nothing reaches a file.
    ASSERT_EQ(start(second), 0);
    ASSERT_EQ(m_cdotrm1(), 0);
    azerr = 0;
    EXPECT_EQ(m_cdoout(stale.data(), 3), -9);
    EXPECT_EQ(azerr, -9);
    EXPECT_EQ(m_cdotrm1(), -1);
}

TEST(QvfWriter, OutputBeforeAnyStartIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no output ever started
    EXPECT_EXIT(
        {
            const uint64_t word = 30006;
            const int32_t rc = m_cdoout(&word, 1);
            std::_Exit(rc == -9 && azerr == -9 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(QvfWriter, FinishedFileReplacesTheOldOneAndKeepsALink)
{
    kvtest::TempDir dir;
    const std::string real = dir.file("real.qvb"), link = dir.file("link.qvb");
    kvtest::writeFile(real, "old");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    ASSERT_EQ(start(link), 0);
    const auto words = headRecords(2);
    ASSERT_EQ(m_cdoout(words.data(), 2), 0);
    ASSERT_EQ(m_cdoout(nullptr, 0), 0);
    EXPECT_EQ(kvtest::readFile(real), "old");  // untouched until the end
    ASSERT_EQ(m_cdotrm1(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(fileSize(real), 16);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(QvfWriter, FailedBinaryWriteIsReportedAndStopsTheOutput)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("out.qvb");
    kvtest::writeFile(path, "old");
    FileSizeLimit limit(40000);
    ASSERT_EQ(start(path), 0);
    const auto words = headRecords(10000);
    ASSERT_EQ(m_cdoout(words.data(), 10000), 0);  // buffered
    azerr = 0;
    EXPECT_EQ(m_cdoout(words.data(), 1), -9);     // the block's write fails
    EXPECT_EQ(azerr, -9);
    EXPECT_EQ(m_cdoout(words.data(), 1), -9);     // nothing more is written
    EXPECT_EQ(m_cdotrm1(), -9);
    EXPECT_EQ(m_cdotrm1(), -1);                   // already ended
    EXPECT_EQ(kvtest::readFile(path), "old");     // the old file stays
    EXPECT_TRUE(inProgress(path).empty());
}

TEST(QvfWriter, FailedFinalFlushFailsTheEnd)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("out.qvb");
    FileSizeLimit limit(16);
    ASSERT_EQ(start(path), 0);
    const auto words = headRecords(3);
    ASSERT_EQ(m_cdoout(words.data(), 3), 0);
    azerr = 0;
    EXPECT_EQ(m_cdotrm1(), -9);
    EXPECT_EQ(azerr, -9);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(QvfWriter, FailedTextWriteIsReportedAndStopsTheOutput)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("out.qvt");
    kvtest::writeFile(path, "old");
    FileSizeLimit limit(100);
    ASSERT_EQ(start(path), 0);
    // Enough lines to pass the stream's buffer.
    std::vector<uint64_t> records;
    for (int i = 0; i < 2000; ++i) records.push_back(static_cast<uint64_t>(30006) | (1ull << 32)), records.push_back(7);
    int32_t rc = 0;
    for (int i = 0; i < 20 && rc == 0; ++i) rc = m_cdoout(records.data(), static_cast<int32_t>(records.size()));
    EXPECT_EQ(rc, -9);
    EXPECT_EQ(m_cdoout(records.data(), 2), -9);
    EXPECT_EQ(m_cdotrm1(), -9);
    EXPECT_EQ(kvtest::readFile(path), "old");
    // A failure only at the last flush is reported by the end.
    ASSERT_EQ(start(path), 0);
    EXPECT_EQ(m_cdoout(records.data(), 20), 0);  // 10 short blocks stay in the stream's buffer
    EXPECT_EQ(m_cdotrm1(), -9);
    EXPECT_EQ(kvtest::readFile(path), "old");
}

// A record the text form cannot hold, a text of 4,096 bytes or one cut
// short, is left out whole: the records around it reach the file and the
// output ends well.
TEST(QvfWriter, ARecordTheTextFormRefusesIsLeftOutAndTheFileWritten)
{
    kvtest::TempDir dir;
    const std::string path = dir.file("out.qvt");
    const uint64_t layer = static_cast<uint64_t>(30006) | (1ull << 32);
    const std::vector<uint64_t> before = {layer, 7}, after = {layer, 8};
    std::vector<uint64_t> text(2 + 512, 0x2020202020202020ull);  // 43: a font id and 4,096 blanks
    text[0] = static_cast<uint64_t>(43) | (static_cast<uint64_t>(text.size() - 1) << 32);
    text[1] = static_cast<uint64_t>(4096) << 32;
    const std::vector<uint64_t> cut = {layer | (5ull << 32), 9};
    ASSERT_EQ(start(path), 0);
    EXPECT_EQ(m_cdoout(before.data(), 2), 0);
    azerr = 0;
    EXPECT_EQ(m_cdoout(text.data(), static_cast<int32_t>(text.size())), -8);
    EXPECT_EQ(azerr, -8);
    EXPECT_EQ(m_cdoout(cut.data(), 2), -8);
    EXPECT_EQ(m_cdoout(after.data(), 2), 0);
    EXPECT_EQ(m_cdotrm1(), 0);
    const std::string layerRecord = "PMT 30006{\t/*レイヤカレント設定*/\r\n\tID ";
    EXPECT_EQ(kvtest::readFile(path), layerRecord + "7\r\n}\r\n" + layerRecord + "8\r\n}\r\n");
}

TEST(QvfWriter, ParameterOneIsTheOnlyParameter)
{
    m_cdosparam(2, 1);
    EXPECT_EQ(m_cdogparam(2), 0);
    EXPECT_EQ(m_cdogparam(1), 0);
    m_cdosparam(1, 1);
    EXPECT_EQ(m_cdogparam(1), 1);
    EXPECT_EQ(m_cdogparam(0), 0);
    m_cdosparam(1, 0);
    EXPECT_EQ(m_cdogparam(1), 0);
}

}  // namespace
