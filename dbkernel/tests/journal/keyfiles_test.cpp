// Key files of a journaled database follow its steps: entries put and deleted
// in a step disappear and reappear with undo and redo.
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "journal_fixture.h"

namespace journaltest {
namespace {

class JournaledKeyFile : public JournalTest {
protected:
    // The base set-up runs first, because it opens and selects the databases that the key file
    // calls then work on.
    void SetUp() override {
        JournalTest::SetUp();
        m_k4init();
    }
    // Key files are released while their databases are still open; the base tear-down closes and
    // ends those.
    void TearDown() override {
        m_k4free(0);
        JournalTest::TearDown();
    }
    // The entry's last two words derive from the key, so has can recompute them: key 7 stores {0,
    // 14, 21}.
    static int32_t put(int32_t id, int32_t key) {
        int32_t e[3] = {0, key * 2, key * 3};
        return m_k4fput(id, &key, 1, e, "TO");
    }
    // A key found with the wrong words counts as missing, so a garbled entry shows up as a gap in
    // contents.
    static bool has(int32_t id, int32_t key) {
        int32_t e[3] = {0, 0, 0};
        return m_k4fget(id, &key, 1, e) == 0 && e[1] == key * 2 && e[2] == key * 3;
    }
    // Which of keys 1 to 300 the key file holds, and its entry count.
    static std::pair<std::vector<int32_t>, int32_t> contents(int32_t id) {
        std::vector<int32_t> keys;
        for (int32_t k = 1; k <= 300; ++k)
            if (has(id, k)) keys.push_back(k);
        // The key file's own count is compared too, which exposes an entry outside 1 to 300 that
        // the loop above cannot see.
        int32_t count = 0;
        m_k4qrn(id, &count);
        return {keys, count};
    }
    static std::vector<int32_t> range(int32_t from, int32_t to) {
        std::vector<int32_t> v;
        for (int32_t k = from; k <= to; ++k) v.push_back(k);
        return v;
    }
};

TEST_F(JournaledKeyFile, PutsAndDeletesFollowUndoAndRedo) {
    journal();
    int32_t rec = 0;
    // The record and the key file are made before the first step opens, so undoing both steps
    // empties the file but leaves id usable.
    ASSERT_EQ(m_a4ckcb(&rec), 0);
    int32_t id = 0;
    ASSERT_EQ(m_k4open(&id, rec, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 3, 9), 0);

    ASSERT_EQ(m_a2ustart(), 0);
    for (int32_t k = 1; k <= 200; ++k) ASSERT_EQ(put(id, k), 0);
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(m_a2ustart(), 0);
    for (int32_t k = 201; k <= 260; ++k) ASSERT_EQ(put(id, k), 0);
    // These keys came from the first step, so undoing the second must put 1 to 50 back as well as
    // take 201 to 260 out.
    for (int32_t k = 1; k <= 50; ++k) {
        int32_t e[3] = {};
        ASSERT_EQ(m_k4fdel(id, &k, 1, e), 0);
    }
    ASSERT_EQ(m_a2uend(), 0);

    using Contents = std::pair<std::vector<int32_t>, int32_t>;
    const Contents afterFirst{range(1, 200), 200};
    // 200 entries plus 60 put minus 50 deleted leaves 210, the keys 51 to 260.
    const Contents afterSecond{range(51, 260), 210};
    const Contents empty{{}, 0};
    ASSERT_EQ(contents(id), afterSecond);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(contents(id), afterFirst);
    ASSERT_EQ(m_a2uundo(), 0);
    EXPECT_EQ(contents(id), empty);
    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(contents(id), afterFirst);
    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(contents(id), afterSecond);
}

}  // namespace
}  // namespace journaltest
