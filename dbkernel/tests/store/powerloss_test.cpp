// A close into the master under a power loss: wherever the power goes, the
// master opens with the generation as it was before the close or as the
// close wrote it, whole, and once the close has succeeded, only as written.
#include <filesystem>
#include <set>

#include "kvsys/filefault.h"

#include "kvtest/powerloss.h"
#include "store_fixture.h"

namespace storetest_powerloss {
namespace {

using namespace storetest;
using kvtest::PowerLoss;

constexpr int32_t kRecords = 1280;  // one 30-word record a cell: 20 cell pages

class PowerLossTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        files = openFiles("db");
    }
    // The seed that every record of the master's latest generation was
    // written with (record r in cell r + 1, word i = (seed + r) * 1000 + i);
    // -1 when the records disagree, -2 when the master does not open or a
    // record is missing.
    int32_t stateOnDisk()
    {
        closeFiles(files);
        files = openFiles("db");
        int32_t id = 0;
        if (m_a2init(&id, files.master, files.work) != 0) return -3;
        struct Term {
            int32_t id;
            ~Term() { m_a2term(id); }
        } term{id};
        if (m_a2open(id, "M", 0) != 0) return -2;
        select(id);
        std::set<int32_t> seeds;
        for (int32_t r = 0; r < kRecords && !seeds.count(-2); ++r) {
            const std::vector<int32_t> words = readRecord(r + 1, 30);
            if (words.size() != 30) {
                seeds.insert(-2);
                continue;
            }
            const int32_t seed = words[0] / 1000 - r;
            for (int32_t i = 0; i < 30; ++i)
                if (words[size_t(i)] != (seed + r) * 1000 + i) seeds.insert(-1);
            seeds.insert(seed);
        }
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        if (seeds.count(-2)) return -2;
        return seeds.size() == 1 ? *seeds.begin() : -1;
    }
    // Writes every record with the seed, in the order given by `stride`
    // (records 0, stride, 2 stride, ..., then 1, 1 + stride, ...).
    static void write(int32_t seed, int32_t stride)
    {
        for (int32_t first = 0; first < stride; ++first)
            for (int32_t r = first; r < kRecords; r += stride) {
                std::vector<int32_t> words(30);
                for (int32_t i = 0; i < 30; ++i) words[size_t(i)] = (seed + r) * 1000 + i;
                ASSERT_EQ(m_a2putn(r + 1, 1, 30, words.data()), 0);
            }
    }
    Files files;
};

TEST_F(PowerLossTest, EveryLossDuringAMergeOpensAsBeforeOrAfterIt)
{
    // Generation 1, written whole, then rewritten by an OVER: the master has
    // free pages, which the closes below write into.
    int32_t id = openDb(files);
    for (int32_t r = 0; r < kRecords; ++r) {
        int32_t cell = 0;
        ASSERT_EQ(m_a2ga(&cell), 0);
        ASSERT_EQ(cell, r + 1);
    }
    write(1, 1);
    int32_t g = 0;
    ASSERT_EQ(m_a2clos(id, "OVER", nullptr, 0, &g), 0);
    id = openDb(files);
    write(2, 1);
    ASSERT_EQ(m_a2clos(id, "OVER", nullptr, 0, &g), 0);
    ASSERT_EQ(stateOnDisk(), 2);

    for (const char* mode : {"OVER", "TO"}) {
        SCOPED_TRACE(mode);
        const int32_t before = stateOnDisk();
        ASSERT_GT(before, 0);
        const int32_t seed = before + 1;
        id = openDb(files);
        write(seed, 3);
        PowerLoss disk({dir.path()});
        ASSERT_EQ(m_a2clos(id, mode, nullptr, 0, &g), 0);
        disk.stop();
        const size_t n = disk.operations();
        ASSERT_GT(n, 0u);
        const PowerLoss::Disk done = disk.after(n, PowerLoss::Keep::Everything);
        EXPECT_EQ(done.at(files.masterPath), kvtest::readFile(files.masterPath)) << "the record of the writes";
        for (size_t k = 0; k <= n; ++k)
            for (uint64_t trial = 0; trial < 4; ++trial) {
                const auto keep = trial == 0 ? PowerLoss::Keep::Nothing : PowerLoss::Keep::Random;
                disk.restore(disk.after(k, keep, k * 16 + trial));
                const int32_t state = stateOnDisk();
                EXPECT_TRUE(state == before || state == seed)
                    << "power lost after operation " << k << " of " << n << ": " << state;
                if (k == n) {
                    EXPECT_EQ(state, seed) << "the close had succeeded";
                }
            }
        disk.restore(done);
        ASSERT_EQ(stateOnDisk(), seed);
    }
}

// Data kept behind the pages (m_a2strl): bytes of save s are s + i % 7
// at byte i; the write fails while `failing`.
struct Behind {
    std::string bytes;
    int64_t at = -1;
    bool failing = false;
};
Behind& behind()
{
    static Behind b;
    return b;
}
std::string pattern(int32_t save, size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(save + i % 7);
    return s;
}
int64_t behindSize() { return static_cast<int64_t>(behind().bytes.size()); }
int32_t behindWrite(int32_t file, int64_t at)
{
    if (behind().failing) return 1;
    behind().at = at;
    const std::string& b = behind().bytes;
    const int fd = static_cast<int>(m_aicGetFileHandle(file));
    return kvsys::fileWriteAt(fd, b.data(), b.size(), at) == static_cast<ssize_t>(b.size()) ? 0 : 1;
}
constexpr a2Trailer kBehind = {behindSize, behindWrite};

// Where page 1 of a master's bytes says its pages end.
int64_t pagesEnd(const std::string& master)
{
    if (master.size() < 8192) return -1;
    int32_t next = 0;
    std::memcpy(&next, master.data() + 36, 4);
    return int64_t{next - 1} * 8192;
}

// The data behind the pages goes in with the pages it belongs to: a loss
// anywhere in a close finds the old pages with the old data or the new with
// the new; a failed write fails the close and changes nothing; and a master
// saved again and again does not grow with its data.
TEST_F(PowerLossTest, DataBehindThePagesGoesInWithThePages)
{
    int32_t id = openDb(files);
    for (int32_t r = 0; r < kRecords; ++r) {
        int32_t cell = 0;
        ASSERT_EQ(m_a2ga(&cell), 0);
    }
    write(1, 1);
    constexpr size_t kBytes = 3 * 8192 + 100;
    m_a2strl(&kBehind);
    behind() = Behind{pattern(1, kBytes)};
    int32_t g = 0;
    ASSERT_EQ(m_a2clos(id, "OVER", nullptr, 0, &g), 0);
    struct Unset {
        ~Unset() { m_a2strl(nullptr); }
    } unset;
    std::vector<int64_t> sizes;
    for (int32_t save = 2; save <= 9; ++save) {
        SCOPED_TRACE(save);
        const std::string before = kvtest::readFile(files.masterPath);
        ASSERT_TRUE(before.substr(size_t(pagesEnd(before)), kBytes) == pattern(save - 1, kBytes))
            << "the data behind the pages at " << pagesEnd(before) << " of " << before.size();
        id = openDb(files);
        write(save, save % 3 + 1);
        // A failed write of the data fails the close: nothing changed.
        behind() = Behind{pattern(save, kBytes), -1, true};
        EXPECT_EQ(m_a2clos(id, "OVER", nullptr, 0, &g), 6);
        {
            // Written into free pages at most: page 1, the size and the
            // data behind the pages are as they were.
            const std::string failed = kvtest::readFile(files.masterPath);
            EXPECT_EQ(failed.size(), before.size());
            EXPECT_TRUE(failed.compare(0, 8192, before, 0, 8192) == 0);
            EXPECT_TRUE(failed.compare(size_t(pagesEnd(before)), kBytes, before, size_t(pagesEnd(before)), kBytes) ==
                        0);
        }
        behind().failing = false;
        PowerLoss disk({dir.path()});
        ASSERT_EQ(m_a2clos(id, "OVER", nullptr, 0, &g), 0);
        disk.stop();
        const std::string after = kvtest::readFile(files.masterPath);
        EXPECT_EQ(behind().at, pagesEnd(after));
        for (size_t k = 0; k <= disk.operations(); ++k)
            for (uint64_t trial = 0; trial < 3; ++trial) {
                const auto keep = trial == 0 ? PowerLoss::Keep::Nothing : PowerLoss::Keep::Random;
                const PowerLoss::Disk lost = disk.after(k, keep, k * 8 + trial);
                const std::string& master = lost.at(files.masterPath);
                const int64_t end = pagesEnd(master);
                ASSERT_GE(end, 0);
                const std::string data = master.substr(size_t(end), kBytes);
                const bool old = data == pattern(save - 1, kBytes), fresh = data == pattern(save, kBytes);
                EXPECT_TRUE(old || fresh) << "power lost after operation " << k;
                disk.restore(lost);
                const int32_t state = stateOnDisk();
                EXPECT_EQ(state, fresh ? save : save - 1) << "power lost after operation " << k;
            }
        disk.restore(disk.after(disk.operations(), PowerLoss::Keep::Everything));
        // What the application does once the close is in: the file ends
        // behind the new data.
        std::filesystem::resize_file(files.masterPath, static_cast<uintmax_t>(pagesEnd(after)) + kBytes);
        sizes.push_back(static_cast<int64_t>(std::filesystem::file_size(files.masterPath)));
        ASSERT_EQ(stateOnDisk(), save);  // and the files opened on what was put back
    }
    // Two places take turns; the file keeps its size.
    EXPECT_LE(sizes.back(), sizes[1] + 2 * 8192) << sizes.front();
}

}  // namespace
}  // namespace storetest_powerloss
