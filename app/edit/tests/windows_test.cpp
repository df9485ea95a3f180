// Window registration helpers on the layer drawing: display modes and the
// cell listing.
#include <gtest/gtest.h>

#include <vector>

#include "edit/register.h"
#include "edit/windows.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"

namespace {

// Checks three areas of the window registration helpers: the pure conversion between cell display
// flags and modes, the listing of model cells, and registration when no view window shows the
// cells. The first needs no drawing; the others run on the layer fixture and look up cells by
// layer and group ids. Failures are read from both the returned status and the global azerr.
TEST(CellDispMode, FlagsAndModesRoundTrip)
{
    struct Case {
        int32_t flags, mode;
    };
    constexpr Case kCases[] = {{1 | 2 | 4, 2}, {1 | 2 | 4 | 8, 5}, {2 | 4, 6}, {2 | 4 | 8, 7}, {2, 1},
                               {2 | 8, 4},     {8, 3},             {0, 0},     {1, 0},         {4 | 8, 3}};
    for (const Case& c : kCases) EXPECT_EQ(b0CellDispMode(c.flags), c.mode) << c.flags;
    // Round trip starts from the mode because flags are not unique: 8 and 4 | 8 both give mode 3.
    for (int32_t mode = 0; mode < 8; ++mode) EXPECT_EQ(b0CellDispMode(b0CellDispFlags(mode)), mode) << mode;
    EXPECT_EQ(b0CellDispFlags(8), 0);
    EXPECT_EQ(b0CellDispFlags(-1), 0);
}

class CellListing : public kvtest::LayerDrawing {};

TEST_F(CellListing, ModelCellsInLayerThenGroupOrderAndAShortCapacity)
{
    // Cells as the fixture files them (layer, group): (2,2), (2,3), (3,2),
    // (4,4), (5,3).
    std::vector<int32_t> expected;
    for (int32_t layer = 1; layer <= 5; ++layer)
        for (int32_t group = 1; group <= 4; ++group) {
            // Reset on each pass, so a layer and group pair without a cell is skipped instead of
            // repeating the previous one.
            int32_t cell = 0;
            b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
            if (cell > 0) expected.push_back(cell);
        }
    ASSERT_GE(expected.size(), 5u);
    std::vector<int32_t> out(20, 0);
    int32_t count = -1;
    EXPECT_EQ(b0ListModelCells(out.data(), 20, &count), 0);
    out.resize(static_cast<size_t>(count));
    EXPECT_EQ(out, expected);

    std::vector<int32_t> shortList(2, 0);
    // Cleared first, so the 1 below can only come from the short listing.
    azerr = 0;
    EXPECT_EQ(B0XLGLA(3, shortList.data(), 2, &count), 1);
    EXPECT_EQ(azerr, 1);
    // The count is the cells written, not the number a full listing needs.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(shortList[0], expected[0]);
    EXPECT_EQ(shortList[1], expected[1]);
}

TEST_F(CellListing, SettingsStartAtTheirDefaults)
{
    EXPECT_EQ(b0GetNewWinScope(), 1);
    EXPECT_EQ(b0GetLayerDispScope(), 1);
    b0SetNewWinScope(2);
    EXPECT_EQ(b0GetNewWinScope(), 2);
    // A copy from no source window does nothing.
    const int32_t target = 3;
    b0whrs(0, &target, 1);
}

}  // namespace

namespace {

// No view window shows the cells: nothing registers, and that is no failure.
TEST_F(CellListing, NewElementsOfCellsShownNowhereRegisterNothing)
{
    std::vector<int32_t> keys;
    // Layer 2 comes twice, so its element key is a duplicate in the list.
    for (int32_t layer : {2, 4, 2}) {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, layer == 2 ? 2 : 4), &cell);
        int32_t ids[4] = {}, n = 0, cursor = 0;
        m_a4sfh(cell, 4, ids, 4, 1, &n, &cursor);
        ASSERT_GT(n, 0);
        keys.push_back(ids[0]);
    }
    keys.push_back(0);
    keys.push_back(-7);
    int32_t result = -1;
    b0hcre0(keys.data(), static_cast<int32_t>(keys.size()), &result);
    EXPECT_EQ(result, 0);
    int32_t failed[4] = {}, failedCount = -1;
    EXPECT_EQ(b0hcre(1, keys.data(), static_cast<int32_t>(keys.size()), failed, &failedCount), 0);
    EXPECT_EQ(failedCount, 0);
}

}  // namespace
