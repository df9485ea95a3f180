// Work-file save: what a save writes, and that the work file alone brings
// back exactly the last saved state, also after the process is killed at any
// later moment or a save fails half way.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "store_fixture.h"

namespace storetest {
namespace {

constexpr int32_t kRecords = 20000;
constexpr int32_t kWords = 40;   // two cells of 32 words

// Round s rewrites about a tenth of the records; round 0 creates them all.
bool touched(int32_t record, int32_t round) {
    return round == 0 || (uint32_t(record) * 2654435761u ^ uint32_t(round) * 40503u) % 10 == 0;
}
int32_t wordValue(int32_t record, int32_t word, int32_t round) { return record * 100 + word + round * 10000000; }
int32_t lastRound(int32_t record, int32_t round) {
    while (!touched(record, round)) --round;
    return round;
}
int32_t recordCell(int32_t record) { return 2 * record + 1; }

void writeRound(int32_t round) {
    std::vector<int32_t> words(kWords);
    for (int32_t r = 0; r < kRecords; ++r) {
        if (!touched(r, round)) continue;
        int32_t cell = recordCell(r);
        if (round == 0) {
            EXPECT_EQ(m_a2ga(&cell), 0);
        }
        for (int32_t w = 0; w < kWords; ++w) words[size_t(w)] = wordValue(r, w, round);
        EXPECT_EQ(m_a2putn(cell, 1, kWords, words.data()), 0);
    }
}

// True when every record holds what round s left in it.
bool holdsRound(int32_t round) {
    std::vector<int32_t> words(kWords);
    for (int32_t r = 0; r < kRecords; ++r) {
        int32_t got = 0;
        m_a2getn(recordCell(r), 1, kWords, words.data(), &got);
        if (got != kWords) return false;
        const int32_t last = lastRound(r, round);
        for (int32_t w = 0; w < kWords; ++w)
            if (words[size_t(w)] != wordValue(r, w, last)) return false;
    }
    return true;
}

TEST_F(StoreTest, WorkFileReopensTheSavedStateAfterAKillAtAnyMoment) {
    std::mt19937 rng(20261216);
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        const std::string stem = "crash" + std::to_string(trial);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Files f = openFiles(stem);
            int32_t id = openDb(f);
            // Rounds are bounded so that the work file stays small; a child
            // that runs out of rounds waits for the kill.
            for (int32_t round = 0; round < 100; ++round) {
                writeRound(round);
                if (m_a2wsav(id) != 0) _exit(3);
                if (write(fds[1], &round, sizeof round) != sizeof round) _exit(4);
            }
            for (;;) pause();
        }
        close(fds[1]);
        int32_t round = -1, saved = -1;
        ASSERT_EQ(read(fds[0], &saved, sizeof saved), ssize_t(sizeof saved));
        // Anywhere from just after the first save to a few saves later.
        usleep(rng() % 300000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(fds[0], &round, sizeof round) == ssize_t(sizeof round)) saved = round;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed with " << WEXITSTATUS(status);

        Files f = openFiles(stem);
        EXPECT_EQ(kvtest::readFile(f.masterPath).size(), 0u);
        int32_t id = makeDb(f);
        ASSERT_EQ(m_a2open(id, "W", 0), 0);
        select(id);
        EXPECT_EQ(m_a2qpcn(), 2 * kRecords);
        // The save under way when the kill came may have reached its page 1.
        const bool ok = holdsRound(saved) || holdsRound(saved + 1);
        EXPECT_TRUE(ok) << "last completed save " << saved;
        EXPECT_EQ(a2FreeListCheck(), 0);
        ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
        closeFiles(f);
    }
}

TEST_F(StoreTest, SavesWithoutChangesAddOnlyARootAndAHeader) {
    Files f = openFiles("twice");
    int32_t id = openDb(f);
    for (int32_t i = 0; i < 100; ++i) makeRecord(30, i);
    ASSERT_EQ(m_a2wsav(id), 0);
    const int32_t pages = pagesOnDisk(f.workPath);
    // 2 cell pages, level-1, level-2, root and header after page 1.
    EXPECT_EQ(pages, 7);
    ASSERT_EQ(m_a2wsav(id), 0);
    EXPECT_EQ(pagesOnDisk(f.workPath), pages + 2);
    const auto page1 = pageOnDisk(f.workPath, 1);
    EXPECT_EQ(page1[15], pages + 2);      // the new header
    EXPECT_EQ(page1[9], pages + 3);       // pool block 6: next work page
    const auto header = pageOnDisk(f.workPath, pages + 2);
    EXPECT_EQ(header[7], pages + 1);      // the new root (control-block word 6)
    EXPECT_EQ(header[59], -1);            // never saved to the master
    int32_t now = 0;
    EXPECT_EQ(m_a2qvcb(&now), id);
    EXPECT_EQ(m_a2wsav(0), 1);
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    EXPECT_EQ(m_a2wsav(id), 1);   // not open
}

TEST_F(StoreTest, FailedSaveKeepsThePreviousSavedState) {
    Files f = openFiles("fail");
    int32_t id = openDb(f);
    for (int32_t i = 0; i < 500; ++i) makeRecord(30, i);
    ASSERT_EQ(m_a2wsav(id), 0);
    const std::string before = kvtest::readFile(f.workPath);
    for (int32_t i = 0; i < 500; ++i) ASSERT_EQ(m_a2put(1 + i, 1, -i), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = before.size() + 8192;   // one new page fits, the next fails
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    azerr = 0;
    const int32_t st = m_a2wsav(id);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(st, 9);
    EXPECT_EQ(azerr, 9);
    // Nothing the saved header names was overwritten.
    const std::string after = kvtest::readFile(f.workPath);
    EXPECT_EQ(after.compare(0, before.size(), before), 0);
    ASSERT_EQ(m_a2clos(id, "CANCEL", nullptr, 0, nullptr), 0);
    ASSERT_EQ(m_a2open(id, "W", 0), 0);
    select(id);
    EXPECT_EQ(readRecord(1 + 499, 1)[0], 499000);
    EXPECT_EQ(m_a2qpcn(), 500);
}

TEST_F(StoreTest, WorkOpenRefusesFilesThatHoldNoSave) {
    Files f = openFiles("nosave");
    int32_t id = makeDb(f);
    EXPECT_EQ(m_a2open(id, "W", 0), -1000 + 9);   // an empty work file
    kvtest::writeFile(f.workPath, std::string(8192, 'x'));
    EXPECT_EQ(m_a2open(id, "W", 0), 11);
    EXPECT_EQ(cbWord(slotOf(id), 3), 0);
}

}  // namespace
}  // namespace storetest
