// A link list of hundreds of partners grown and shrunk at its end in
// journaled steps (the record layer's tail cursor at work): every undo and
// redo brings back the owner's list word for word, chain included, and the
// next step after them goes on from the restored list.
#include <algorithm>
#include <random>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "journal_fixture.h"

namespace journaltest {
namespace {

struct Snapshot {
    int32_t list = 0;
    std::vector<int32_t> words;
};

class LongListJournal : public JournalTest {
protected:
    static Snapshot snapshot(int32_t owner) {
        Snapshot s;
        s.list = m_a4gd(owner, 1);
        if (s.list > 0 && m_a4gcc(s.list) == 4) s.words = chain(s.list);
        return s;
    }
};

TEST_F(LongListJournal, StepsUndoAndRedoWordForWord) {
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);
    int32_t owner = 0;
    ASSERT_EQ(m_a4cinf(2, &owner), 0);
    std::vector<int32_t> members(400);
    for (auto& m : members) ASSERT_EQ(m_a4cinf(2, &m), 0);
    journal();
    std::mt19937 rng(61);
    std::vector<int32_t> linked, free = members;
    std::vector<Snapshot> boundaries{snapshot(owner)};
    // Grow, shrink, grow, shrink: sizes 300, 150, 250, 10.
    for (const size_t target : {300u, 150u, 250u, 10u}) {
        ASSERT_EQ(m_a2ustart(), 0);
        while (linked.size() < target) {
            const size_t i = rng() % free.size();
            m_a4l(owner, 1, free[i], 2);
            linked.push_back(free[i]);
            free.erase(free.begin() + long(i));
        }
        while (linked.size() > target) {
            const size_t i = rng() % linked.size();
            m_a4d(owner, 1, linked[i], 2);
            free.push_back(linked[i]);
            linked.erase(linked.begin() + long(i));
        }
        ASSERT_EQ(m_a2uend(), 0);
        boundaries.push_back(snapshot(owner));
        ASSERT_EQ(m_a4sfn(owner, 1), int32_t(target));
    }
    for (size_t s = boundaries.size() - 1; s >= 2; --s) {
        ASSERT_EQ(m_a2uundo(), 0);
        const Snapshot now = snapshot(owner);
        EXPECT_EQ(now.list, boundaries[s - 1].list) << "after undo of step " << s;
        EXPECT_EQ(now.words, boundaries[s - 1].words) << "after undo of step " << s;
    }
    for (size_t s = 2; s < boundaries.size(); ++s) {
        ASSERT_EQ(m_a2uredo(), 0);
        const Snapshot now = snapshot(owner);
        EXPECT_EQ(now.words, boundaries[s].words) << "after redo of step " << s;
    }
    // Going on from the restored list: every remaining partner comes off.
    ASSERT_EQ(m_a2ustart(), 0);
    for (int32_t m : linked) m_a4d(owner, 1, m, 2);
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_EQ(m_a4sfn(owner, 1), 0);
    for (int32_t m : members) EXPECT_EQ(m_a4gd(m, 2), 0);
}

}  // namespace
}  // namespace journaltest
