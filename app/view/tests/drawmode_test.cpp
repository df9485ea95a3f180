// Draw modes, damage boxes, deferred lists, the cull test and redraws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kvtest/viewwindow.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/overlayhooks.h"
#include "window/modal.h"

namespace viewdrawmode_test {

using kv::view::table;

// Drives draw-mode brackets, damage boxes, deferred lists and the cull test on fake view windows,
// and reads the outcome from the getters, the window table and two call logs. The fixture installs
// hooks that append a window number to these vectors, so a test can tell which window was
// repainted or had its overlays taken off, and how often. Both vectors outlive a test, so SetUp
// empties them each time. Window n sits at index n - 1 of every table column used here.
std::vector<int32_t> gRepaints, gOverlaysOff;
void spyRepaint(int32_t w) { gRepaints.push_back(w); }
void spyOverlaysOff(int32_t w) { gOverlaysOff.push_back(w); }

// A damage record: list id and a box from (x0, y0) to (x1, y1).
std::vector<int32_t> record(int32_t list, float x0, float y0, float x1, float y1)
{
    // Word 0 holds the list id and words 1 to 6 the box as raw float bits, with z left at 0. The
    // callers pass the length in words, so one record counts 7 and two count 14.
    std::vector<int32_t> r(7);
    const float box[6] = {x0, y0, 0, x1, y1, 0};
    r[0] = list;
    std::memcpy(&r[1], box, sizeof box);
    return r;
}

class DrawModes : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        gRepaints.clear();
        gOverlaysOff.clear();
        ViewServices s{};
        kv::view::OverlayHooks overlayDoubles{};
        overlayDoubles.overlaysOffScreen = spyOverlaysOff;
        kv::view::DisplayListHooks lists{};
        lists.repaint = spyRepaint;
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
        kv::view::setOverlayHooks(&overlayDoubles);
    }
    // awDamageState returns the number of floats held, four per box, or -1 when the whole window
    // is damaged. Zero and -1 both come back from here as an empty vector, so a test that has to
    // tell them apart calls awDamageState itself.
    std::vector<float> boxes(int32_t n)
    {
        const float* b = nullptr;
        const int32_t state = awDamageState(n, &b);
        return state > 0 ? std::vector<float>(b, b + state) : std::vector<float>{};
    }
};

TEST_F(DrawModes, DamageBoxesMergeWithEarlierCallsOnly)
{
    fake(1, 3, 1);
    std::vector<int32_t> both = record(0, 0, 0, 10, 10), second = record(0, 5, 5, 20, 20);
    both.insert(both.end(), second.begin(), second.end());
    awAddDamageBoxes(1, 0, both.data(), 14);
    EXPECT_EQ(awDamageState(1, nullptr), 8);  // same call: not merged
    // The box 5..20 overlaps the stored box 0..10, which grows to 0..20 in both directions. The
    // stored copy of 5..20 stays a box of its own, so there are still eight floats.
    awAddDamageBoxes(1, 0, second.data(), 7);
    EXPECT_EQ(boxes(1), (std::vector<float>{0, 0, 20, 20, 5, 5, 20, 20}));
    const std::vector<int32_t> touching = record(0, 20, 0, 30, 5);  // shares the edge x = 20
    // Touching counts as overlap: the first box ends at x = 20 where this one starts, so it grows
    // to x = 30, while its y range 0..20 already covers 0..5.
    awAddDamageBoxes(1, 0, touching.data(), 7);
    EXPECT_EQ(boxes(1), (std::vector<float>{0, 0, 30, 20, 5, 5, 20, 20}));
}

TEST_F(DrawModes, HundredBoxesThenWhole)
{
    fake(1, 3, 1);
    std::vector<int32_t> all;
    for (int k = 0; k < 100; ++k) {
        // Box k spans x from 100k to 100k + 10, which leaves gaps of 90, so no two boxes can merge
        // and the count is exact.
        const std::vector<int32_t> r = record(0, 100.0f * k, 0, 100.0f * k + 10, 10);
        all.insert(all.end(), r.begin(), r.end());
    }
    awAddDamageBoxes(1, 0, all.data(), static_cast<int32_t>(all.size()));
    EXPECT_EQ(awDamageState(1, nullptr), 400);
    const std::vector<int32_t> extra = record(0, 20000, 0, 20010, 10);
    // Box 101 does not fit, and the state turns from 400 floats to -1, the whole window.
    awAddDamageBoxes(1, 0, extra.data(), 7);
    EXPECT_EQ(awDamageState(1, nullptr), -1);
    awAddDamageBoxes(1, 0, extra.data(), 7);
    EXPECT_EQ(awDamageState(1, nullptr), -1);  // ignored while whole
    // A null list of length 0 clears the damage, even the whole-window state, after which boxes
    // are collected again.
    awAddDamageBoxes(1, 0, nullptr, 0);
    EXPECT_EQ(awDamageState(1, nullptr), 0);
    awAddDamageBoxes(1, 0, extra.data(), 7);
    EXPECT_EQ(awDamageState(1, nullptr), 4);
}

TEST_F(DrawModes, EndWithoutPresenting)
{
    fake(1, 3, 1);
    // Mode -1 closes the bracket like mode 0, as the mode read back shows, but neither repaints
    // nor touches the overlays. The window is left marked as wholly damaged.
    EXPECT_EQ(awSetDrawMode(1, -1), 0);
    int32_t mode = 9;
    awGetDrawMode(1, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(awDamageState(1, nullptr), -1);
    EXPECT_TRUE(gRepaints.empty());
    EXPECT_TRUE(gOverlaysOff.empty());
}

TEST_F(DrawModes, DeferredModeRepaintsOnceAtItsEnd)
{
    fake(1, 3, 1);
    awSetDrawMode(1, 3);
    awSetDrawMode(1, 0);
    EXPECT_EQ(gRepaints, (std::vector<int32_t>{1}));
    // A redraw in mode 3 repaints once, at the end of the mode, and reopens it.
    gRepaints.clear();
    awSetDrawMode(1, 3);
    awRedrawWin(1);
    EXPECT_EQ(gRepaints, (std::vector<int32_t>{1}));
    int32_t mode = 0;
    awGetDrawMode(1, &mode);
    EXPECT_EQ(mode, 3);
}

TEST_F(DrawModes, RedrawKeepsTheCallersBracketOpen)
{
    fake(1, 3, 1);
    awSetDrawMode(1, 1);
    awRedrawWin(1);
    int32_t mode = 0;
    awGetDrawMode(1, &mode);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(gRepaints, (std::vector<int32_t>{1}));
    EXPECT_EQ(table().redrawCount[0], 1);
    // Ending mode 1 presents without repainting unless a repaint was marked.
    awSetDrawMode(1, 0);
    EXPECT_EQ(gRepaints.size(), 1u);
    awSetDrawMode(1, 1);
    // The bracket of mode 1 is open here, so the request is kept as a mark, and ending the mode
    // brings the log to its second repaint.
    awRedrawOrMark(1);
    awSetDrawMode(1, 0);
    EXPECT_EQ(gRepaints.size(), 2u);
}

TEST_F(DrawModes, SubViewsFollowTheirSheet)
{
    // The sheet window 1 is set up before 2 and 3, which name it as their parent in the last
    // argument. Window 4 has no parent and serves as the current window.
    fake(1, 1, 12);
    fake(2, 3, 9, 100, 100, 1);
    fake(3, 3, 1, 100, 100, 1);
    fake(4, 3, 1);
    awCurWin = 4;
    // Opening the mode on one sub-view opens it for the sheet and its other sub-view as well, but
    // not for window 4.
    awSetDrawMode(2, 1);
    for (int32_t w : {1, 2, 3}) EXPECT_EQ(table().awWinDrawMode[w - 1], 1) << w;
    EXPECT_EQ(table().awWinDrawMode[3], 0);
    // Both sub-views are in the current set: their sheet window is ended once.
    awSetDrawModeCur(0);
    EXPECT_EQ(gOverlaysOff, (std::vector<int32_t>{1, 4}));
    for (int32_t w : {1, 2, 3}) EXPECT_EQ(table().awWinDrawMode[w - 1], 0) << w;
    // Redrawing a sub-view is counted on its sheet, so the count of window 3 itself stays at 0.
    awRedrawWin(3);
    EXPECT_EQ(table().redrawCount[0], 1);
    EXPECT_EQ(table().redrawCount[2], 0);
}

TEST_F(DrawModes, DeferredListsWhileMinimised)
{
    fake(1, 3, 1);
    awDeferList(1, 55, 1);
    EXPECT_EQ(awDeferredLists(1, nullptr), 0);  // not minimised: ignored
    table().minimised[0] = 1;
    // The same list deferred twice is held once. The count returned is in integers, two per list,
    // so lists 55 and 66 give 4.
    awDeferList(1, 55, 1);
    awDeferList(1, 55, 1);
    awDeferList(1, 66, 2);
    const int32_t* pairs = nullptr;
    ASSERT_EQ(awDeferredLists(1, &pairs), 4);
    EXPECT_EQ(pairs[0], 55);
    EXPECT_EQ(pairs[2], 66);
    EXPECT_EQ(awDeferListRemove(1, 55), 0);
    ASSERT_EQ(awDeferredLists(1, &pairs), 2);
    EXPECT_EQ(pairs[0], 66);
    // Cleared first, so that the 1 read below can only come from removing a list that is no longer
    // held.
    azerr = 0;
    EXPECT_EQ(awDeferListRemove(1, 55), 1);
    EXPECT_EQ(azerr, 1);
    // A damage record with the flag takes its list out instead of adding a box.
    const std::vector<int32_t> r = record(66, 0, 0, 1, 1);
    awAddDamageBoxes(1, 1, r.data(), 7);
    EXPECT_EQ(awDamageState(1, nullptr), 0);
    EXPECT_EQ(awDeferredLists(1, nullptr), 0);
    // A full list turns into a whole repaint.
    for (int32_t k = 1; k <= 101; ++k) awDeferList(1, k, 1);
    EXPECT_EQ(awDeferredLists(1, nullptr), 200);
    EXPECT_EQ(awDamageState(1, nullptr), -1);
}

TEST_F(DrawModes, CullBits)
{
    fake(1, 3, 1, 200, 100);  // extents -100..100 x -50..50
    table().selectKeys[0] = {0, 0, 0};
    // One row of the cull table. In the expected bits, 1 means the box lies outside the extents
    // and 4 means no key falls into low..high; the last row fails both tests and gives 5.
    struct Case {
        std::array<int32_t, 3> keys;
        int32_t low, high;
        float x0, y0, x1, y1;
        int32_t bits;
    };
    const Case cases[] = {
        {{1, 3, 0}, 5, 5, 0, 0, 1, 1, 0},          // range 5..5: never culled by keys
        {{1, 3, 0}, 4, 9, 0, 0, 1, 1, 4},          // key 3 below 4..9
        {{2, 3, 8}, 4, 9, 0, 0, 1, 1, 0},          // keys 3 and 8: 8 lies in 4..9
        {{0, 0, 0}, 4, 9, 100, 50, 120, 60, 0},    // touches the extents at a corner
        {{0, 0, 0}, 4, 9, 100.5f, 0, 120, 1, 1},   // just outside
        {{1, 30, 0}, 4, 9, 200, 0, 300, 1, 5},     // both
    };
    for (const Case& c : cases) {
        table().selectKeys[0] = c.keys;
        int32_t rec[10] = {};
        const float box[6] = {c.x0, c.y0, 0, c.x1, c.y1, 0};
        std::memcpy(&rec[1], box, sizeof box);
        // The key range follows the box in words 8 and 9, which is why these records have ten
        // words and not the seven of a damage record.
        rec[8] = c.low;
        rec[9] = c.high;
        float out[6];
        EXPECT_EQ(awCullBox(1 | 4, 1, rec, out), c.bits) << c.low << " " << c.x0;
    }
    // Without a projection the box cannot be had.
    kv::view::ElementHooks unprojected{};
    // A box hook that reports failure makes awCullBoxView answer 8, a bit apart from the two cull
    // results. It is installed after the loop because the rows above need a working projection.
    unprojected.elemViewBox = [](int32_t, const int32_t*, float*) -> int32_t { return 1; };
    kv::view::setElementHooks(&unprojected);
    int32_t rec[10] = {};
    float out[6];
    EXPECT_EQ(awCullBoxView(1, rec, out), 8);
}

TEST_F(DrawModes, CullAgainstTheClipRectangle)
{
    fake(1, 3, 1, 200, 100);
    table().clipMode[0] = 1;
    table().clipRect[0] = {0, 0, 50, 50};
    int32_t rec[10] = {};
    // Both boxes lie within the window's extents of -100..100 by -50..50, so only the clip
    // rectangle can cull the second one.
    const float inside[6] = {10, 10, 0, 20, 20, 0}, outside[6] = {-80, -40, 0, -60, -30, 0};
    float out[6];
    std::memcpy(&rec[1], inside, sizeof inside);
    EXPECT_EQ(awCullBox(1, 1, rec, out), 0);
    std::memcpy(&rec[1], outside, sizeof outside);
    EXPECT_EQ(awCullBox(1, 1, rec, out), 1);
}

TEST_F(DrawModes, SetRedrawWithNoWindowRestoresTheCursor)
{
    mySetCursorShape(0);
    awRedrawAllC();
    int32_t shape = -1;
    myGetCursorShape(&shape);
    EXPECT_EQ(shape, 0);
    EXPECT_TRUE(gRepaints.empty());
}


TEST_F(DrawModes, CullOfASubViewInSheetCoordinates)
{
    fake(1, 1, 12, 400, 200);
    fake(2, 3, 9, 200, 100, 1);  // extents -100..100 x -50..50
    table().subViewPlacement[1] = {0, 0, 200, 100};
    // Area and placement are both 200 by 100, so the sub-view maps onto the sheet unscaled, with
    // its corner (-50, -25) at the sheet's (0, 0). The test box, 10 units wide from that corner,
    // therefore becomes 0..10 in x and y.
    table().subViewArea[1] = {-50, -25, 150, 75};
    int32_t rec[10] = {};
    const float box[6] = {-50, -25, 3, -40, -15, 4};
    std::memcpy(&rec[1], box, sizeof box);
    float out[6];
    // A negative window number asks for the box in the sheet's coordinates, where z is flattened
    // to 0.
    EXPECT_EQ(awCullBox(1, -2, rec, out), 0);
    EXPECT_EQ((std::vector<float>(out, out + 6)), (std::vector<float>{0, 0, 0, 10, 10, 0}));
    EXPECT_EQ(awCullBox(1, 2, rec, out), 0);
    EXPECT_EQ(out[2], 3);  // kept in the sub-view's coordinates
    // The sheet's clip rectangle, carried into the sub-view, leaves the box out.
    table().clipMode[0] = 1;
    table().clipRect[0] = {300, 150, 400, 200};
    EXPECT_EQ(awCullBox(1, 2, rec, out), 1);
    // Carried into the sub-view this rectangle is -50..-30 by -25..-5, which contains the box.
    table().clipRect[0] = {0, 0, 20, 20};
    EXPECT_EQ(awCullBox(1, 2, rec, out), 0);
}

}  // namespace viewdrawmode_test
