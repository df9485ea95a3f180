// Lifting a sheet sub-view into a window of its own and putting it back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/messages.h"
#include "kvtest/viewwindow.h"
#include "view/resize.h"
#include "view/switch.h"
#include "view/windowophooks.h"
#include "shell/api.h"

namespace viewresize_test {

using kv::view::table;

// The tests run the size check, the lift and the put-back of a sub-view on a window table filled
// by the fixture, then read the results from that table and from the globals here. SetUp installs
// hooks that record into these globals, so a test can see which errors, undo steps and restore
// records its calls produced. A lift (awBeginSubViewResize) has to precede a put-back (awsdcls),
// and in between awResizeWin and awResizeSheet hold the view and its sheet. Window n has index n -
// 1 in the table.
std::vector<int32_t> gErrors;
int gBegins = 0, gEnds = 0, gAborts = 0;
std::vector<int32_t> gRestore;
void showError(const char*, int32_t code, int32_t) { gErrors.push_back(code); }
// Window n gets the made-up handle 0x2000 + n, 0x2005 for window 5. No real window stands behind
// it, so it serves for comparison only.
int32_t setupWin(int32_t n)
{
    table().frameWnd[n - 1] = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x2000 + n));
    return 0;
}
int32_t undoBegin(const char* caption)
{
    EXPECT_STREQ(caption, "シート - ビューリサイズ");
    ++gBegins;
    return 0;
}
int32_t undoEnd() { return ++gEnds, 0; }
int32_t undoAbort() { return ++gAborts, 0; }
int32_t restoreRecord(const int32_t* words, int32_t count)
{
    gRestore.assign(words, words + count);
    return 0;
}

class Resize : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        gErrors.clear();
        gBegins = gEnds = gAborts = 0;
        gRestore.clear();
        ViewServices s{};
        azmSetErrorSink(showError);
        // Starting from the current table and replacing three entries leaves the other shell
        // functions as they were.
        ShellApi undoSteps = kv::shell::api();
        undoSteps.undoBegin = undoBegin;
        undoSteps.undoEnd = undoEnd;
        undoSteps.undoAbort = undoAbort;
        s.undoRestoreRecord = restoreRecord;
        kv::lateTable<ShellApi>().install(&undoSteps);
        awSetViewServices(&s);
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.setupWin = setupWin;
        kv::view::setWindowOpHooks(&windows);
    }
    // Sheet 1 of 400 x 300 pixels (view x -200..200, y -150..150) with
    // sub-view 5 in its top-left 100 x 100 pixels.
    void sheet(bool real = false)
    {
        // A failed ASSERT returns from this helper only; the calling test runs on. Real windows
        // are needed where a test changes the show state.
        if (real) ASSERT_EQ(open(1, 1, 12, 400, 300), 1);
        else ASSERT_EQ(fake(1, 1, 12, 400, 300), 1);
        ASSERT_EQ(fake(5, 3, 1, 100, 100, 1), 5);
        table().subViewPlacement[4] = kPlaced;
        // This number comes back as the second word of the undo record.
        table().viewRecord[4] = 7;
        awCurWin = 1;
    }
    // The order is left, bottom, right, top in view units, here one unit to the pixel.
    static constexpr std::array<double, 4> kPlaced = {-200, 50, -100, 150};
};

TEST_F(Resize, CheckRefusesSmallAndOutsideViews)
{
    sheet();
    struct Case {
        std::array<double, 4> placement;
        int32_t result, code;
    };
    const Case cases[] = {
        {{-200, 50, -151, 150}, 2, 21020},   // 49 pixels wide
        {{-200, 50, -150, 150}, 0, 0},       // 50
        {{-200, 101, -100, 150}, 2, 21020},  // 49 high
        {{-300, -200, 300, 200}, 1, 21019},  // beyond every edge
    };
    for (const Case& c : cases) {
        gErrors.clear();
        table().subViewPlacement[4] = c.placement;
        EXPECT_EQ(awsdchk(5), c.result) << c.placement[2];
        EXPECT_EQ(gErrors, c.code ? std::vector<int32_t>{c.code} : std::vector<int32_t>{});
    }
    EXPECT_EQ(awsdchk(1), 0);  // no sub-view
    EXPECT_EQ(awsdchk(0), 0);
}

TEST_F(Resize, MaximisedSheetIsRefusedBeforeAnySizeTest)
{
    // The placement below would give 2 and 21020 by itself, so 3 with the single code 21021 proves
    // the order of the tests.
    sheet(true);
    kvui::showWindow(table().frameWnd[0], kvui::SW_SHOWMAXIMIZED);
    ASSERT_TRUE(kvui::isZoomed(table().frameWnd[0]));
    table().subViewPlacement[4] = {-200, 50, -151, 150};  // also too small
    EXPECT_EQ(awsdchk(5), 3);
    EXPECT_EQ(gErrors, std::vector<int32_t>{21021});
}

TEST_F(Resize, LiftingMovesTheViewOutAndBackUnchanged)
{
    sheet();
    // With nothing lifted the put-back gives 2, and window 1, being no sub-view, cannot be lifted.
    // A second lift while one is out gives 3.
    EXPECT_EQ(awsdcls(0), 2);
    EXPECT_EQ(awBeginSubViewResize(1), 1);
    ASSERT_EQ(awBeginSubViewResize(5), 0);
    EXPECT_EQ(awResizeWin, 5);
    EXPECT_EQ(awResizeSheet, 1);
    EXPECT_EQ(table().parentWin[4], 0);
    EXPECT_EQ(awCurWin, 5);
    EXPECT_EQ(awBeginSubViewResize(5), 3);
    EXPECT_EQ(awsdcls(1), 0);
    EXPECT_EQ(awResizeWin, 0);
    EXPECT_EQ(table().parentWin[4], 1);
    EXPECT_EQ(table().frameWnd[4], table().frameWnd[0]);
    // Client pixels count downwards: the view's top, y 150, is pixel 0 and its bottom, y 50, is
    // pixel 100.
    EXPECT_EQ(table().clientRect[4], (std::array<int32_t, 4>{0, 100, 100, 0}));
    EXPECT_EQ(gBegins, 0);  // nothing changed: no undo step
    EXPECT_EQ(table().subViewPlacement[4], kPlaced);
}

TEST_F(Resize, ResizedViewIsOneUndoStepThatRestoresThePlacement)
{
    sheet();
    ASSERT_EQ(awBeginSubViewResize(5), 0);
    // Element 2 is the right edge. At 150 pixels from the sheet's left edge, -200, it becomes -200
    // + 150 = -50 in the new placement.
    table().clientRect[4][2] = 150;  // 50 pixels wider
    EXPECT_EQ(awsdcls(0), 0);
    EXPECT_EQ(gBegins, 1);
    EXPECT_EQ(gEnds, 1);
    EXPECT_EQ(gAborts, 0);
    const std::array<double, 4> placed = {-200, 50, -50, 150};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(table().subViewPlacement[4][k], placed[k], 1e-9);
    EXPECT_EQ(awCurWin, 1);  // stay 0: the sheet window is current
    ASSERT_EQ(gRestore.size(), 12u);
    EXPECT_EQ(gRestore[0], 3);
    EXPECT_EQ(gRestore[1], 7);
    // Replaying the record brings back the placement from before the resize; a record one word
    // short is refused with 2.
    EXPECT_EQ(awRestorePlacement(gRestore.data(), 12), 0);
    EXPECT_EQ(table().subViewPlacement[4], kPlaced);
    EXPECT_EQ(awRestorePlacement(gRestore.data(), 11), 2);
}

TEST_F(Resize, SwitchingWindowsPutsTheViewBackWithoutTheSheet)
{
    sheet();
    fake(2, 3, 1);
    ASSERT_EQ(awBeginSubViewResize(5), 0);
    // Unlike awsdcls(0), which makes the sheet current, this path must leave the newly activated
    // window 2 current.
    awActivateWin(2);
    EXPECT_EQ(awResizeWin, 0);
    EXPECT_EQ(table().parentWin[4], 1);
    EXPECT_EQ(awCurWin, 2);
}

}  // namespace viewresize_test
