// Two-ended work stacks with levels.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hlwa4/area.h"
#include "hlwaz/status.h"

using std::vector;

namespace {

using Work = std::array<int32_t, 8>;

// Words 1-5 and 8 of the work area.
vector<int32_t> state(const Work& w) { return {w[0], w[1], w[2], w[3], w[4], w[7]}; }

}  // namespace

TEST(AreaWorkStack, LowSideBlocksAreAlignedToTheirUnit)
{
    Work work{};
    m_a0win(work.data(), 10);
    EXPECT_EQ(state(work), (vector<int32_t>{1, 11, 10, 0, 0, 0}));
    struct Take { int32_t unit; int32_t n; int32_t status; int32_t index; int32_t last; };
    const Take takes[] = {
        {1, 3, 0, 0, 3},
        {2, 1, 0, 2, 6},    // word 4 skipped: the 8-byte unit starts at word 5
        {1, 0, 0, 6, 6},
        {2, 2, 0, 3, 10},
        {1, 1, 1, 10, 10},  // full: index still set, nothing taken
    };
    for (const auto& t : takes) {
        int32_t index = -1;
        azerr = 0;
        EXPECT_EQ(m_a0wgcl(work.data(), t.unit, t.n, &index), t.status);
        EXPECT_EQ(azerr, t.status);
        EXPECT_EQ(index, t.index);
        EXPECT_EQ(work[3], t.last);
        EXPECT_EQ(work[0], t.last + 1);
    }
}

TEST(AreaWorkStack, HighSideBlocksStartOnOddWordsForEightByteUnits)
{
    Work work{};
    m_a0win(work.data(), 10);
    struct Take { int32_t unit; int32_t n; int32_t status; int32_t index; int32_t highFirst; };
    const Take takes[] = {
        {2, 1, 0, 4, 9},    // words 9-10
        {1, 1, 0, 7, 8},    // word 8
        {2, 1, 0, 2, 5},    // words 5-6: word 7 skipped, first word odd
        {1, 4, 0, 0, 1},    // words 1-4
        {1, 1, 1, -1, 1},   // nothing left
    };
    for (const auto& t : takes) {
        int32_t index = -9;
        EXPECT_EQ(m_a0wgcc(work.data(), t.unit, t.n, &index), t.status);
        EXPECT_EQ(index, t.index);
        EXPECT_EQ(work[1], t.highFirst);
        EXPECT_EQ(work[2], t.highFirst - 1);
        if (t.unit == 2 && t.status == 0) { EXPECT_EQ(work[1] % 2, 1); }
    }
    // Both names are one routine.
    Work other{};
    m_a0win(other.data(), 10);
    int32_t index = 0;
    EXPECT_EQ(m_a0wgnc(other.data(), 2, 1, &index), 0);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(m_a0wgnl(other.data(), 2, 1, &index), 0);
    EXPECT_EQ(index, 0);
}

TEST(AreaWorkStack, TheLowSideMeetsTheHighSide)
{
    Work work{};
    m_a0win(work.data(), 8);
    int32_t index = 0;
    ASSERT_EQ(m_a0wgcc(work.data(), 1, 3, &index), 0);   // words 6-8
    EXPECT_EQ(m_a0wgcl(work.data(), 1, 6, &index), 1);
    ASSERT_EQ(m_a0wgcl(work.data(), 1, 5, &index), 0);
    const Work full = work;
    EXPECT_EQ(m_a0wgcc(work.data(), 1, 1, &index), 1);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(work, full);
}

TEST(AreaWorkStack, LevelsWithMarksInTheArrayNestAndSkipToOddStarts)
{
    Work work{};
    vector<int32_t> array(12, 0);
    m_a0win(work.data(), 12);
    int32_t index = 0;
    m_a0wgcl(work.data(), 1, 3, &index);
    ASSERT_EQ(m_a0won(work.data(), array.data()), 0);   // low top 3 is odd: mark at 4
    EXPECT_EQ(array[3], -1);
    EXPECT_EQ(state(work), (vector<int32_t>{5, 13, 12, 4, 5, 0}));
    m_a0wgcl(work.data(), 1, 1, &index);                 // word 5
    ASSERT_EQ(m_a0won(work.data(), array.data()), 0);   // low top 5 is odd: mark at 6
    EXPECT_EQ(array[5], 4);
    EXPECT_EQ(state(work), (vector<int32_t>{7, 13, 12, 6, 7, 0}));
    m_a0wgcl(work.data(), 1, 1, &index);                 // word 7, low top 7
    m_a0wgcl(work.data(), 1, 1, &index);                 // word 8, low top 8 (even)
    ASSERT_EQ(m_a0won(work.data(), array.data()), 0);   // word 9 skipped, mark at 10
    EXPECT_EQ(array[9], 6);
    EXPECT_EQ(state(work), (vector<int32_t>{11, 13, 12, 10, 11, 0}));

    m_a0wcn(work.data(), array.data());                 // back to the word of the mark
    EXPECT_EQ(state(work), (vector<int32_t>{10, 13, 12, 9, 7, 0}));
    m_a0wcn(work.data(), array.data());
    EXPECT_EQ(state(work), (vector<int32_t>{6, 13, 12, 5, 5, 0}));
    m_a0wcn(work.data(), array.data());
    EXPECT_EQ(state(work), (vector<int32_t>{4, 13, 12, 3, 0, 0}));
    m_a0wcn(work.data(), array.data());                 // no level: nothing
    EXPECT_EQ(state(work), (vector<int32_t>{4, 13, 12, 3, 0, 0}));
}

TEST(AreaWorkStack, AMarkNeverLandsBeyondTheLowSide)
{
    struct Case { int32_t n; int32_t taken; int32_t status; };
    const Case cases[] = {
        {6, 3, 0},    // mark at 4, level starts at 5
        {6, 4, 0},    // 5 skipped, mark at 6: an empty level
        {5, 4, 1},    // the mark would be word 6 of a 5-word array
        {6, 5, 0},    // mark at 6, an empty level from 7
        {6, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n * 10 + c.taken);
        Work work{};
        vector<int32_t> array(static_cast<size_t>(c.n) + 1, 99);   // one guard word
        m_a0win(work.data(), c.n);
        int32_t index = 0;
        ASSERT_EQ(m_a0wgcl(work.data(), 1, c.taken, &index), 0);
        const Work before = work;
        azerr = 0;
        EXPECT_EQ(m_a0won(work.data(), array.data()), c.status);
        EXPECT_EQ(azerr, c.status);
        if (c.status != 0) { EXPECT_EQ(work, before); }
        EXPECT_EQ(array[static_cast<size_t>(c.n)], 99);
    }
}

TEST(AreaWorkStack, LevelsInATableNestUpToItsCapacity)
{
    Work work{};
    std::array<int32_t, 2> levels{};
    m_a0wic(work.data(), 10);
    work[6] = 2;
    int32_t index = 0;
    m_a0wgcl(work.data(), 1, 2, &index);
    ASSERT_EQ(m_a0woc(work.data(), levels.data()), 0);
    EXPECT_EQ(levels[0], 3);
    m_a0wgcl(work.data(), 1, 3, &index);
    ASSERT_EQ(m_a0woc(work.data(), levels.data()), 0);
    EXPECT_EQ(levels[1], 6);
    EXPECT_EQ(state(work), (vector<int32_t>{6, 11, 10, 5, 6, 2}));
    azerr = 0;
    EXPECT_EQ(m_a0woc(work.data(), levels.data()), 2);
    EXPECT_EQ(azerr, 2);

    m_a0wgcl(work.data(), 1, 4, &index);
    m_a0wcc(work.data(), levels.data());
    EXPECT_EQ(state(work), (vector<int32_t>{6, 11, 10, 5, 3, 1}));
    m_a0wcc(work.data(), levels.data());
    EXPECT_EQ(state(work), (vector<int32_t>{3, 11, 10, 2, 3, 0}));   // the last start stays
    m_a0wcc(work.data(), levels.data());
    EXPECT_EQ(state(work), (vector<int32_t>{3, 11, 10, 2, 3, 0}));

    // A full low side cannot open a level.
    m_a0wgcl(work.data(), 1, 8, &index);
    EXPECT_EQ(m_a0woc(work.data(), levels.data()), 1);
}
