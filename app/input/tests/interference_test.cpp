// The pairs of the interference check from display-list entries and the
// overlap check, both faked through the point input's services.
#include <cstring>
#include <vector>

#include "input/interference.h"
#include "input/pickhooks.h"
#include "input/services.h"
#include "kvtest/viewwindow.h"

namespace {

// Display-list entries (11 words) per target key: element key, box floats.
std::vector<int32_t> entry(int32_t key, float minX, float maxX)
{
    // Words left unset stay 0, so the boxes differ in x alone and coincide in y and z.
    std::vector<int32_t> e(11, 0);
    e[0] = key;
    std::memcpy(&e[1], &minX, 4);
    std::memcpy(&e[4], &maxX, 4);
    return e;
}

class Interference : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kv::input::InputPickHooks picks = kv::input::pickHooks();
        picks.aoElemEntries = [](int32_t, int32_t key, int32_t* out, int32_t capacity, int32_t* count) {
            std::vector<int32_t> all;
            if (key == 10) all = entry(-101, 0, 10);
            else if (key == 20) all = entry(-201, 9, 20);   // touches -101's box
            else if (key == 30) all = entry(-301, 50, 60);  // apart
            else return *count = 0, int32_t{1};
            *count = static_cast<int32_t>(all.size() / 11);
            // The count is stored before the room is checked, so a caller answered 2 still learns
            // how many entries there are.
            if (*count > capacity) return int32_t{2};
            std::copy(all.begin(), all.end(), out);
            return int32_t{0};
        };
        // Temporary elements stand for themselves (no database): every
        // candidate handed over overlaps.
        picks.bgpchkDefault = [](int32_t, const int32_t*, int32_t n, int32_t* results) {
            // Set, not added up: after several calls it holds the size of the last batch.
            gChecked = n;
            for (int32_t i = 0; i < n; ++i) results[i] = 1;
            return int32_t{0};
        };
        kv::input::setPickHooks(&picks);
        gChecked = 0;
    }
    void TearDown() override
    {
        kv::input::setPickHooks(nullptr);
        // The current window is a global; left at 1 it would spoil a later check that expects
        // none.
        awCurWin = 0;
        ViewWindows::TearDown();
    }
    static inline int32_t gChecked = 0;
};

TEST_F(Interference, PairsOfTheSelectedTargetAgainstTheOthersSwitchedOn)
{
    int32_t mine[4], others[4], pairs = -1;
    const int32_t targets[3] = {10, 20, 30};
    EXPECT_EQ(bgChek(targets, 3, 0, mine, others, 4, &pairs), 4) << "no current window";
    ASSERT_EQ(fake(1, 2, 1), 1);
    awCurWin = 1;
    ASSERT_EQ(bgChek(targets, 3, 0, mine, others, 4, &pairs), 0);
    // Target 10 is selected by index 0. Its entry -101 spans x 0..10; -201 starts at 9, inside it,
    // while -301 starts at 50 and is dropped before the overlap check, which therefore sees one
    // candidate.
    EXPECT_EQ(pairs, 1) << "only the candidate whose box starts within -101's";
    EXPECT_EQ(gChecked, 1);
    EXPECT_EQ(mine[0], -101);
    EXPECT_EQ(others[0], -201);

    // A negative key means switched off. Without 20 the one other target is 30, whose box lies
    // apart, so no pair is left.
    const int32_t off[3] = {10, -20, 30};
    ASSERT_EQ(bgChek(off, 3, 0, mine, others, 4, &pairs), 0);
    EXPECT_EQ(pairs, 0) << "a target switched off is not tested";

    // The fake has no entries for 40 and answers 1; the check still succeeds, with no pairs.
    const int32_t hidden[2] = {40, 20};
    ASSERT_EQ(bgChek(hidden, 2, 0, mine, others, 4, &pairs), 0);
    EXPECT_EQ(pairs, 0) << "a selected target not displayed";

    // Index 1 selects target 20, whose box 9..20 meets 0..10 of target 10; with room for 0 pairs
    // the call answers 1.
    ASSERT_EQ(bgChek(targets, 3, 1, mine, others, 0, &pairs), 1) << "more pairs than room";
}

}  // namespace
