// Saves into the master that do not grow it: an OVER that changes nothing
// writes nothing, and the pages a generation no longer names go to the free
// list and take the next save's pages. Every state a save commits reopens
// whole, also when a save on reused pages fails half way or the process is
// killed during one, and a free list that does not fit the drawing is
// never handed out.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/freepages.h"
#include "store_fixture.h"

namespace storetest {
namespace {

// Pool block 5 as page 1 of a master holds it: words 3, 6 and 7.
struct Allocator {
    int32_t count, next, head;
};
Allocator allocatorOf(const std::vector<int32_t>& page1) { return {page1[6], page1[9], page1[10]}; }

class FreePagesTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        files = openFiles("db");
    }
    int32_t reopen() { return openDb(files); }
    // Closes with a mode and gives the id back; the generation written.
    int32_t close(int32_t id, const char* mode) {
        int32_t g = -1;
        EXPECT_EQ(m_a2clos(id, mode, nullptr, 0, &g), 0) << mode;
        m_a2term(id);
        ids.erase(std::find(ids.begin(), ids.end(), id));
        return g;
    }
    int32_t over(int32_t id) { return close(id, "OVER"); }
    void cancel(int32_t id) { close(id, "CANCEL"); }
    int32_t pages() const { return pagesOnDisk(files.masterPath); }
    // The free pages page 1 lists, read as the next close reads them.
    std::set<int32_t> freeList() const {
        const auto page1 = pageOnDisk(files.masterPath, 1);
        FreePages list;
        EXPECT_FALSE(list.read(files.master, &page1[4], pages()));
        std::set<int32_t> out;
        for (int32_t p = list.draw(); p < allocatorOf(page1).next; p = list.draw()) out.insert(p);
        const auto rest = list.leftover();
        out.insert(rest.begin(), rest.end());
        return out;
    }
    Files files;
};

// Records of 30 words (one cell each), record i in cell i + 1.
constexpr int32_t kRecords = 1000;   // 16 cell pages
int32_t valueOf(int32_t record, int32_t round) { return record * 10 + round; }
void writeRound(int32_t round, bool create = false) {
    for (int32_t r = 0; r < kRecords; ++r) {
        if (create) {
            int32_t cell = 0;
            ASSERT_EQ(m_a2ga(&cell), 0);
        }
        ASSERT_EQ(m_a2put(r + 1, 1, valueOf(r, round)), 0);
    }
}
bool holdsRound(int32_t round) {
    for (int32_t r = 0; r < kRecords; ++r) {
        int32_t v = 0, got = 0;
        m_a2get(r + 1, 1, &v, &got);
        if (got != 1 || v != valueOf(r, round)) return false;
    }
    return true;
}

// Twenty saves of a drawing that only went through the cache: its pages are
// written over with the words they hold (as a save's own records are), and
// the master keeps every byte.
TEST_F(FreePagesTest, AnOverThatChangesNothingWritesNothing) {
    int32_t id = reopen();
    writeRound(0, true);
    ASSERT_EQ(over(id), 1);
    const std::string saved = kvtest::readFile(files.masterPath);
    for (int32_t save = 0; save < 20; ++save) {
        SCOPED_TRACE(save);
        id = reopen();
        if (save % 2 == 0) writeRound(0);   // every cell page rewritten, the same words
        ASSERT_EQ(over(id), 1);
        ASSERT_TRUE(kvtest::readFile(files.masterPath) == saved);
    }
    id = reopen();
    EXPECT_TRUE(holdsRound(0));
    // One changed word writes its cell page, the index pages above it and a
    // header; the old ones are the free list's, in one list page.
    ASSERT_EQ(m_a2put(kRecords, 1, -1), 0);
    ASSERT_EQ(over(id), 1);
    EXPECT_EQ(pages(), int32_t(saved.size() / kPageBytes) + 6);
    EXPECT_EQ(freeList().size(), 6u);
}

// Each save changes every cell page: the file settles at twice the pages of
// a generation and a few more, where every save used to add a whole copy.
TEST_F(FreePagesTest, ChangedSavesReuseThePagesOfTheGenerationTheyReplace) {
    int32_t id = reopen();
    writeRound(0, true);
    ASSERT_EQ(over(id), 1);
    const int32_t generation = pages() - 1;   // 16 cell pages, 3 index pages, header
    ASSERT_EQ(generation, 20);
    for (int32_t round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        id = reopen();
        ASSERT_TRUE(holdsRound(round - 1));
        writeRound(round);
        ASSERT_EQ(over(id), 1);
        // Page 1, the generation, the one it replaced, the list page and one
        // page the list page kept from the save before.
        EXPECT_LE(pages(), 1 + 2 * generation + 2);
        const auto page1 = pageOnDisk(files.masterPath, 1);
        const Allocator a = allocatorOf(page1);
        EXPECT_EQ(a.next, pages() + 1);
        EXPECT_EQ(a.count, pages() - 1 - generation);
        EXPECT_EQ(int32_t(freeList().size()), a.count);
    }
    id = reopen();
    EXPECT_TRUE(holdsRound(20));
}

// Records made, rewritten, grown and freed at random between saves, with a
// TO half way: each save reopens as the model says, the generation the TO
// left behind too, and no page is both free and in use.
TEST_F(FreePagesTest, EditsAndDeletesReopenAfterEverySave) {
    std::mt19937 rng(20261217);
    std::map<int32_t, std::vector<int32_t>> model, first;
    for (int32_t save = 0; save < 30; ++save) {
        SCOPED_TRACE(save);
        if (save == 15) first = model;   // what the TO leaves in generation 1
        int32_t id = reopen();
        for (int32_t op = 0; op < 60; ++op) {
            const uint32_t what = rng() % 4;
            if (what == 0 || model.empty()) {
                const int32_t n = 1 + int32_t(rng() % 200);   // up to 7 cells
                const int32_t cell = makeRecord(n, save * 100 + op);
                model[cell] = readRecord(cell, n);
            } else {
                auto it = std::next(model.begin(), std::ptrdiff_t(rng() % model.size()));
                if (what == 1) {
                    m_a2fa(it->first);
                    model.erase(it);
                } else {
                    const int32_t word = 1 + int32_t(rng() % (it->second.size() + 40));
                    ASSERT_EQ(m_a2put(it->first, word, save * 7 + op), 0);
                    if (size_t(word) > it->second.size()) it->second.resize(size_t(word), 0);
                    it->second[size_t(word - 1)] = save * 7 + op;
                }
            }
        }
        close(id, save == 15 ? "TO" : "OVER");
        id = reopen();
        for (const auto& [cell, words] : model)
            ASSERT_EQ(readRecord(cell, int32_t(words.size())), words) << "cell " << cell;
        EXPECT_EQ(a2FreeListCheck(), 0);
        cancel(id);
        const auto free = freeList();
        const auto page1 = pageOnDisk(files.masterPath, 1);
        for (int32_t gen = 1; gen <= page1[14]; ++gen) EXPECT_EQ(free.count(page1[14 + gen]), 0u);
    }
    EXPECT_EQ(pageOnDisk(files.masterPath, 1)[14], 2);
    openDb(files, 2);   // the generation the TO wrote, then overwritten in place
    for (const auto& [cell, words] : model) ASSERT_EQ(readRecord(cell, int32_t(words.size())), words);
    openDb(files, 1);
    for (const auto& [cell, words] : first) ASSERT_EQ(readRecord(cell, int32_t(words.size())), words);
}

// A process killed at any moment of its saves leaves a master that opens
// with the last save it finished or the one under way, whose free pages
// the next save takes.
TEST_F(FreePagesTest, AKillDuringSavesOnReusedPagesLeavesACommittedState) {
    std::mt19937 rng(20261218);
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        const std::string stem = "kill" + std::to_string(trial);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            files = openFiles(stem);
            for (int32_t round = 0; round < 400; ++round) {
                const int32_t id = reopen();
                writeRound(round, round == 0);
                if (over(id) != 1) _exit(3);
                if (write(fds[1], &round, sizeof round) != sizeof round) _exit(4);
            }
            for (;;) pause();
        }
        ::close(fds[1]);
        int32_t round = -1, saved = -1;
        ASSERT_EQ(read(fds[0], &saved, sizeof saved), ssize_t(sizeof saved));
        usleep(rng() % 200000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(fds[0], &round, sizeof round) == ssize_t(sizeof round)) saved = round;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed with " << WEXITSTATUS(status);

        closeFiles(files);
        files = openFiles(stem);
        int32_t id = reopen();
        const bool last = holdsRound(saved), next = holdsRound(saved + 1);
        EXPECT_TRUE(last || next) << "last completed save " << saved;
        writeRound(saved + 2);
        ASSERT_EQ(over(id), 1);
        id = reopen();
        EXPECT_TRUE(holdsRound(saved + 2));
        cancel(id);
    }
}

// A save that runs out of disk after it wrote into free pages leaves the
// committed generation and its free list as they were; the retry succeeds.
TEST_F(FreePagesTest, AFailedSaveOnReusedPagesLeavesTheSavedDrawing) {
    int32_t id = reopen();
    writeRound(0, true);
    ASSERT_EQ(over(id), 1);
    id = reopen();
    writeRound(1);
    ASSERT_EQ(over(id), 1);   // the first generation's pages are free now
    const std::string before = kvtest::readFile(files.masterPath);
    const auto free = freeList();
    ASSERT_EQ(free.size(), 21u);
    id = reopen();
    writeRound(2);
    for (int32_t i = 0; i < 300; ++i) makeRecord(30, i);   // more pages than are free
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = before.size();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int32_t g = 0;
    const int32_t st = m_a2clos(id, "OVER", nullptr, 0, &g);
    setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_EQ(st, 6);
    const std::string after = kvtest::readFile(files.masterPath);
    ASSERT_EQ(after.size(), before.size());
    // Only free pages were written.
    for (int32_t page = 1; page <= int32_t(before.size() / kPageBytes); ++page) {
        if (free.count(page)) continue;
        EXPECT_EQ(after.compare(size_t(page - 1) * kPageBytes, kPageBytes, before, size_t(page - 1) * kPageBytes,
                                kPageBytes),
                  0)
            << "page " << page;
    }
    cancel(id);
    id = reopen();
    EXPECT_TRUE(holdsRound(1));
    EXPECT_EQ(freeList(), free);
    writeRound(3);
    ASSERT_EQ(over(id), 1);
    id = reopen();
    EXPECT_TRUE(holdsRound(3));
}

// Page 1's free list changed by damage: a list that does not hold together,
// or names pages of the drawing, hands nothing out; the save writes after
// the end, the drawing reopens whole and the next list is sound.
TEST_F(FreePagesTest, ADamagedFreeListIsNeverHandedOut) {
    int32_t id = reopen();
    writeRound(0, true);
    ASSERT_EQ(over(id), 1);
    id = reopen();
    writeRound(1);
    ASSERT_EQ(over(id), 1);
    cancel(reopen());
    closeFiles(files);
    const std::string good = kvtest::readFile(files.masterPath);
    const auto page1 = pageOnDisk(files.masterPath, 1);
    const Allocator a = allocatorOf(page1);
    const int32_t header = page1[15];
    const int32_t root = pageOnDisk(files.masterPath, header)[genheader::kRoot];
    ASSERT_NE(a.head, 0);
    auto word = [](int32_t page, int32_t k) { return size_t(page - 1) * kPageBytes + size_t(k - 1) * 4; };
    struct Case {
        const char* name;
        size_t at;
        int32_t value;
    };
    const Case cases[] = {
        {"count one more", word(1, 7), a.count + 1},
        {"count past the file", word(1, 7), a.next},
        {"head past the file", word(1, 11), a.next + 3},
        {"head on page 1", word(1, 11), 1},
        {"list page not its own first entry", word(a.head, 3), a.head + 1 == a.next ? 2 : a.head + 1},
        {"list page chained to itself", word(a.head, 1), a.head},
        {"entry repeated", word(a.head, 4), a.head},
        {"entry is the drawing's root", word(a.head, 4), root},
        {"entry is the drawing's header", word(a.head, 4), header},
        {"allocator beyond the file", word(1, 10), a.next + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        std::memcpy(&bytes[c.at], &c.value, 4);
        kvtest::writeFile(files.masterPath, bytes);
        files = openFiles("db");
        id = reopen();
        ASSERT_TRUE(holdsRound(1));
        writeRound(2);
        ASSERT_EQ(over(id), 1);
        id = reopen();
        EXPECT_TRUE(holdsRound(2));
        cancel(id);
        // Written after the end: no page of the file before it changed but page 1.
        const std::string after = kvtest::readFile(files.masterPath);
        EXPECT_TRUE(after.compare(kPageBytes, good.size() - kPageBytes, bytes, kPageBytes, good.size() - kPageBytes) == 0);
        const auto now = pageOnDisk(files.masterPath, 1);
        FreePages list;
        ASSERT_FALSE(list.read(files.master, &now[4], pages()));
        EXPECT_EQ(int32_t(list.leftover().size()), allocatorOf(now).count);
        closeFiles(files);
    }
    files = openFiles("db");
}

}  // namespace
}  // namespace storetest
