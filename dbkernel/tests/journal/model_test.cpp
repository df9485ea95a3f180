// Seeded random changes in steps, undone and redone against a model of the
// records: after every undo and redo each live record holds exactly what it
// held at that step boundary, under the same id, and deleted records read as
// not in use.
#include <algorithm>
#include <random>

#include "journal_fixture.h"

namespace journaltest {
namespace {

using Model = std::map<int32_t, std::vector<int32_t>>;

// The state at a step boundary: the model and every live record's chain.
struct Boundary {
    Model model;
    // Compared besides the model because a chain also holds the slack words after the record's
    // contents, which the model does not know.
    std::map<int32_t, std::vector<int32_t>> chains;
    std::vector<int32_t> gone;   // ids deleted so far and not alive
};

// The model member moves together with the database: change applies an operation to both, capture
// freezes the pair and expectAt compares the database with a frozen pair. Undo and redo touch only
// the database, so a test that goes on changing records afterwards must first set model back to
// the matching boundary.
class RandomChanges : public JournalTest {
protected:
    // Chains are read from the current database, so this has to run right at the boundary. An id
    // deleted and later handed out again is in the model and therefore not listed as gone, even if
    // everCreated holds it twice.
    Boundary capture(const std::vector<int32_t>& everCreated) {
        Boundary b;
        b.model = model;
        for (const auto& [id, words] : model) b.chains[id] = chain(id);
        for (int32_t id : everCreated)
            if (!model.count(id)) b.gone.push_back(id);
        return b;
    }
    // A failed ASSERT here leaves only this function, which is why the loops calling it test
    // HasFatalFailure themselves.
    void expectAt(const Boundary& b, const char* when, int32_t step) {
        SCOPED_TRACE(std::string(when) + " step " + std::to_string(step));
        for (const auto& [id, words] : b.model) {
            // Word 2 of a cell is negative while its record is alive and 0 once it is deleted; raw
            // can read it in both states.
            ASSERT_LT(raw(id, 2), 0) << "record " << id << " is not alive";
            EXPECT_EQ(read(id, int32_t(words.size())), words) << "record " << id;
            EXPECT_EQ(chain(id), b.chains.at(id)) << "chain of record " << id;
        }
        for (int32_t id : b.gone) EXPECT_EQ(raw(id, 2), 0) << "deleted record " << id << " looks alive";
    }

    // One random change, applied to the database and the model.
    void change(std::mt19937& rng, std::vector<int32_t>& everCreated) {
        auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
        // Below five records a create is forced, so live never picks from an empty model and a
        // delete leaves at least four. Otherwise 0 and 1 create, 2 to 5 write, 6 deletes, 7 cuts,
        // and 8 and 9 move words.
        const int32_t what = model.size() < 5 ? 0 : pick(0, 9);
        auto live = [&]() {
            auto it = model.begin();
            std::advance(it, pick(0, int32_t(model.size()) - 1));
            return it;
        };
        if (what <= 1) {   // create
            std::vector<int32_t> words(size_t(pick(1, 90)));
            // Values start at 1, so a word wrongly left at zero cannot pass for a written one.
            for (auto& w : words) w = pick(1, 1 << 30);
            const int32_t id = create(words);
            model[id] = words;
            everCreated.push_back(id);
        } else if (what <= 5) {   // write, extending at most to the end + n
            auto it = live();
            auto& words = it->second;
            // Both ends count: a record of 10 words may be written from word 11 on, which appends
            // without a gap. With 70 values it grows to 80 words.
            const int32_t pos = pick(1, int32_t(words.size()) + 1);
            std::vector<int32_t> values(size_t(pick(1, 70)));
            for (auto& w : values) w = pick(1, 1 << 30);
            ASSERT_EQ(m_a2putn(it->first, pos, int32_t(values.size()), values.data()), 0);
            // Only growth is mirrored; a write that ends inside the record keeps the words behind
            // it.
            if (words.size() < size_t(pos - 1) + values.size()) words.resize(size_t(pos - 1) + values.size());
            std::copy(values.begin(), values.end(), words.begin() + (pos - 1));
        } else if (what == 6) {   // delete
            auto it = live();
            m_a2fa(it->first);
            model.erase(it);
        } else if (what == 7) {   // cut
            auto it = live();
            auto& words = it->second;
            // A record too short for a cut is left alone, so a step may hold fewer than its ten
            // changes.
            if (words.size() < 3) return;
            // Cutting at pos drops that word and the rest. Since pos is at least 2, one word or
            // more stays: pos 4 of 10 keeps 3.
            const int32_t pos = pick(2, int32_t(words.size()));
            m_a2cut(it->first, pos);
            words.resize(size_t(pos - 1));
        } else {   // move words down inside the record
            auto it = live();
            auto& words = it->second;
            if (words.size() < 3) return;
            const int32_t pos = pick(2, int32_t(words.size()));
            const int32_t count = pick(1, int32_t(words.size()) - pos + 1);
            // The distance is negative and reaches word 1 at the furthest: from pos 5 it lies
            // between -4 and -1.
            const int32_t distance = -pick(1, pos - 1);
            m_a2mv(it->first, pos, count, distance);
            // A forward copy is right for overlapping ranges because the target starts before the
            // source. Words not overwritten keep their values: moving 2 words from pos 3 by -1
            // turns a b c d e into a c d d e.
            std::copy(words.begin() + (pos - 1), words.begin() + (pos - 1 + count),
                      words.begin() + (pos - 1 + distance));
        }
    }

    Model model;
};

TEST_F(RandomChanges, ThousandChangesUndoneAndRedoneToIdenticalRecords) {
    journal();
    std::mt19937 rng(20261216);
    std::vector<int32_t> everCreated;
    // Records that exist before journaling starts.
    ASSERT_EQ(m_a2usvcb(jdb), 2);
    // These eight records, 10 to 59 words long, are made outside a step, so the undo loop must
    // come back to them and not to an empty database.
    for (int i = 0; i < 8; ++i) {
        std::vector<int32_t> words(size_t(10 + 7 * i), 100 + i);
        const int32_t id = create(words);
        model[id] = words;
        everCreated.push_back(id);
    }
    constexpr int kSteps = 100;
    constexpr int kChangesPerStep = 10;
    // Entry s is the state after s steps and entry 0 the start, so undoing step s is checked
    // against s - 1 and redoing it against s.
    std::vector<Boundary> boundaries{capture(everCreated)};
    for (int s = 0; s < kSteps; ++s) {
        ASSERT_EQ(m_a2ustart(), 0);
        for (int c = 0; c < kChangesPerStep; ++c) change(rng, everCreated);
        ASSERT_EQ(m_a2uend(), 0) << "step " << s;
        boundaries.push_back(capture(everCreated));
    }
    for (int s = kSteps; s >= 1; --s) {
        ASSERT_EQ(m_a2uundo(), 0) << "undo of step " << s;
        expectAt(boundaries[size_t(s - 1)], "after undo of", s);
        if (HasFatalFailure()) return;
    }
    // With no step left, undo answers -1 instead of 0; redo does the same at the other end.
    EXPECT_EQ(m_a2uundo(), -1);
    EXPECT_LT(W(4), 0) << "every step undone leaves the current step negative";
    EXPECT_EQ(W(9), 0) << "list A keeps cells after everything was undone";
    for (int s = 1; s <= kSteps; ++s) {
        ASSERT_EQ(m_a2uredo(), 0) << "redo of step " << s;
        expectAt(boundaries[size_t(s)], "after redo of", s);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(m_a2uredo(), -1);
    EXPECT_EQ(W(15), 0) << "list B keeps cells after everything was redone";
    // The counts agree with the lists.
    EXPECT_EQ(listLength(W(8)), W(9));
    // Words 8 and 14 hold the list heads, negated, and words 9 and 15 the cell counts; listLength
    // walks the links to check them.
    EXPECT_EQ(listLength(W(14)), W(15));
}

TEST_F(RandomChanges, NewStepAfterPartialUndoDiscardsRedoChainAndFreesItsCells) {
    journal();
    std::mt19937 rng(7);
    std::vector<int32_t> everCreated;
    std::vector<Boundary> boundaries{capture(everCreated)};
    for (int s = 0; s < 20; ++s) {
        ASSERT_EQ(m_a2ustart(), 0);
        for (int c = 0; c < 10; ++c) change(rng, everCreated);
        ASSERT_EQ(m_a2uend(), 0);
        boundaries.push_back(capture(everCreated));
    }
    // Steps 20 down to 13 are undone, eight in all, and remain available for redo until a new step
    // starts.
    for (int s = 20; s > 12; --s) ASSERT_EQ(m_a2uundo(), 0);
    // The model goes back to the boundary after step 12 and a new step follows.
    model = boundaries[12].model;
    const int32_t freeBefore = pool(1, 3);
    // The undone steps must have parked cells; without any, the later check for an empty list B
    // would prove nothing.
    ASSERT_GT(W(15), 0);
    ASSERT_EQ(m_a2ustart(), 0);
    for (int c = 0; c < 10; ++c) change(rng, everCreated);
    ASSERT_EQ(m_a2uend(), 0);
    EXPECT_EQ(W(15), 0) << "cells parked by the discarded steps stay parked";
    EXPECT_GT(pool(1, 3), freeBefore) << "discarded cells went back to the free list";
    const Boundary newest = capture(everCreated);
    // The eight undone steps can no longer be redone once the new step has taken their place.
    EXPECT_EQ(m_a2uredo(), -1);
    ASSERT_EQ(m_a2uundo(), 0);
    // The new step is now number 13, so its undo must arrive at the old boundary 12.
    expectAt(boundaries[12], "after undo of the new", 13);
    ASSERT_EQ(m_a2uredo(), 0);
    expectAt(newest, "after redo of the new", 13);
    for (int s = 12; s >= 1; --s) ASSERT_EQ(m_a2uundo(), 0);
    expectAt(boundaries[0], "after undo of", 1);
}

}  // namespace
}  // namespace journaltest
