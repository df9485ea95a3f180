// What the start binds, through the callers: a function change in place
// takes away the cursor figure filed in the window and makes the strip's
// tips again; lifting a sheet sub-view brings its automatic limit box up to
// date first and putting it back makes its tips again; the program end
// releases the native menu table; the figure settings reach the renderer's
// mode word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "figset/services.h"
#include "graphics/render.h"
#include "kvtest/viewwindow.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "figset/start.h"
#include "shell/start.h"
#include "view/cursor.h"
#include "view/checks.h"
#include "view/fitzoom.h"
#include "view/hooks.h"
#include "view/limits.h"
#include "view/function.h"
#include "view/overlayhooks.h"
#include "view/resize.h"
#include "view/strip2.h"
#include "view/transform.h"
#include "view/windowophooks.h"

#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include "forms/services.h"
#include "menus/native.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shipped_menus.h"
#endif

namespace klv_tips_and_program_end_test {
namespace {

using kv::view::table;

struct Seen {
    std::vector<std::pair<int32_t, int32_t>> tips;  // (window, add)
    std::vector<int32_t> erased;
    int32_t nextId = 0;
};
Seen& seen()
{
    static Seen s;
    return s;
}

// The display-limit boxes of window n as stored, 7 words each.
std::vector<int32_t> limitBoxes(int32_t n)
{
    std::vector<int32_t> words(7 * 16);
    int32_t count = 0;
    EXPECT_EQ(awgboxx(1, n, words.data(), static_cast<int32_t>(words.size()), &count), 0);
    words.resize(7 * static_cast<size_t>(count));
    return words;
}

class OverlayDoublesOverViewWindows : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        seen() = Seen{};
        ViewServices s{};
        kv::view::OverlayHooks overlayDoubles{};
        overlayDoubles.overlayPut = [](int32_t, const void*, int32_t, int32_t, int32_t* id) {
            return *id = ++seen().nextId, 0;
        };
        overlayDoubles.overlayAddWin = [](int32_t, const double*, int32_t, int32_t* id) {
            return *id = ++seen().nextId, 0;
        };
        overlayDoubles.overlayErase = [](int32_t id) { seen().erased.push_back(id); };
        s.viewLimitOn = [] { return int32_t{1}; };
        awSetViewServices(&s);
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.setupWin = [](int32_t n) {
            table().frameWnd[n - 1] = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x2000 + n));
            return int32_t{0};
        };
        kv::view::setWindowOpHooks(&windows);
        kv::view::StripMenuHooks strips{};
        strips.popupTips = [](int32_t n, int32_t add) { seen().tips.push_back({n, add}); };
        kv::view::setStripMenuHooks(&strips);
        kv::view::setOverlayHooks(&overlayDoubles);
        kv::figset::start();
        kv::shell::start();
    }
    void TearDown() override
    {
        awCursorOverlayMode(0);
        setShellServices(nullptr);
        apSetFigSetServices(nullptr);
        ViewWindows::TearDown();
    }
    // A parallel window n of function 1 (plan), 480 x 360 pixels.
    void plan(int32_t n)
    {
        ASSERT_EQ(fake(n, 3, 1, 480, 360), n);
        table().viewExtents[n - 1] = {-24000, -18000, 24000, 18000};
        awBuildProjection(n);
    }
    static constexpr int32_t kCentre[2] = {240, 180};
};

TEST_F(OverlayDoublesOverViewWindows, AFunctionChangeInPlaceDropsTheWindowsCursorFigureAndRemakesItsTips)
{
    plan(1);
    plan(2);
    awCursorOverlayMode(1);

    // Filed in another window: left alone.
    ASSERT_EQ(awcus1(2, kCentre), 0);
    const int32_t other = kv::view::cursorFigureId();
    ASSERT_NE(other, 0);
    ASSERT_EQ(awcfid(1, 2, 0), 0);
    EXPECT_TRUE(seen().erased.empty());
    EXPECT_EQ(kv::view::cursorFigureId(), other);
    EXPECT_EQ(seen().tips, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 1}}));

    // Filed in the window whose view changes: erased, so the next move files afresh.
    seen().tips.clear();
    ASSERT_EQ(awcus1(1, kCentre), 0);
    const int32_t figure = kv::view::cursorFigureId();
    seen().erased.clear();
    ASSERT_EQ(awcfid(1, 1, 0), 0);
    EXPECT_NE(std::find(seen().erased.begin(), seen().erased.end(), figure), seen().erased.end());
    EXPECT_EQ(kv::view::cursorFigureId(), 0);
    EXPECT_EQ(kv::view::cursorLabelId(), 0);
    EXPECT_EQ(seen().tips, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {1, 1}}));
}

TEST_F(OverlayDoublesOverViewWindows, LiftingASubViewFirstBringsItsAutomaticBoxUpToDate)
{
    // Sheet 1 with sub-view 5 in its top-left 100 x 100 pixels, showing view record 7.
    ASSERT_EQ(fake(1, 1, 12, 400, 300), 1);
    ASSERT_EQ(fake(5, 3, 1, 100, 100, 1), 5);
    table().subViewPlacement[4] = {-200, 50, -100, 150};
    table().viewRecord[4] = 7;
    awCurWin = 1;
    double box[6];
    ASSERT_EQ(awLimitBoxOfView(7, box), 0);

    ASSERT_EQ(awBeginSubViewResize(5), 0);
    const std::vector<int32_t> added = limitBoxes(5);
    ASSERT_EQ(added.size(), 7u) << "one box";
    EXPECT_EQ(added[0], 2) << "the view record's box";
    for (int k = 0; k < 6; ++k) {
        float v = 0;
        std::memcpy(&v, &added[1 + k], 4);
        EXPECT_EQ(v, static_cast<float>(box[k])) << k;
    }
    EXPECT_TRUE(limitBoxes(1).empty());
    EXPECT_EQ(winJournalSuspend, 0);

    // Put back: the view's tips are made again for its strip.
    EXPECT_EQ(awsdcls(1), 0);
    EXPECT_EQ(seen().tips, (std::vector<std::pair<int32_t, int32_t>>{{5, 0}, {5, 1}}));

    // Put back drops the view record's box; a window showing no view record
    // has no box to prepare.
    EXPECT_TRUE(limitBoxes(5).empty());
    table().viewRecord[4] = 0;
    awPrepareLimitBox(5);
    EXPECT_TRUE(limitBoxes(5).empty());
}

TEST_F(OverlayDoublesOverViewWindows, TheRenderersModeWordIsSetReadAndResetToZero)
{
    ajRenderModeSet(4);
    EXPECT_EQ(ajState()->RenderMode, 4);
    EXPECT_EQ(ajRenderModeGet(), 4);
    ajResetState();
    EXPECT_EQ(ajRenderModeGet(), 0);
}

#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
class OverlayDoublesWithShippedMenus : public OverlayDoublesOverViewWindows {
protected:
    kvtest::ScratchDatabases dbs;
    void SetUp() override
    {
        OverlayDoublesOverViewWindows::SetUp();
        ASSERT_NO_FATAL_FAILURE(klvtest::loadShippedPrograms());
        bxSetFormsServices(nullptr);
        klvstart::start();
        // The program's frames, the toolkit's sub-windows, over the fixture's.
        kv::view::setFrameHooks(nullptr);
        kv::figset::start();
        kv::shell::start();
        ASSERT_NO_FATAL_FAILURE(klvtest::attachShippedMenus(dbs));
    }
    void TearDown() override
    {
        klvtest::releaseShippedMenus();
        bxSetFormsServices(nullptr);
        OverlayDoublesOverViewWindows::TearDown();
    }
};

TEST_F(OverlayDoublesWithShippedMenus, TheProgramEndReleasesTheNativeMenuTable)
{
    int32_t bar = 0;
    bnFindCommand("ウィンMENU", static_cast<int32_t>(std::strlen("ウィンMENU")), &bar);
    ASSERT_NE(bar, 0);
    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_NE(index, 0);
    ASSERT_EQ(bnBuildMenus(), 0);
    ASSERT_GT(bnMenuBarCount(), 0);
    B1TERM();
    EXPECT_EQ(bnMenuBarCount(), 0);
    EXPECT_EQ(bnToolBarWindow(), nullptr);
}

TEST_F(OverlayDoublesWithShippedMenus, ThePopupMenusPageFollowsTheFunctionOfTheWindowItServes)
{
    int32_t menu = 0, plan = 0, elevation = 0, page = 0;
    bnFindCommand("ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ", static_cast<int32_t>(std::strlen("ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ")), &menu);
    ASSERT_NE(menu, 0);
    bnFindPage(menu, 1, &plan);
    bnFindPage(menu, 2, &elevation);
    ASSERT_NE(plan, 0);
    ASSERT_NE(elevation, 0);
    ASSERT_NE(plan, elevation);

    OverlayDoublesOverViewWindows::plan(1);
    OverlayDoublesOverViewWindows::plan(2);
    ASSERT_EQ(awSelectStripMenu(1), 0);
    ASSERT_EQ(awcfid(1, 2, 0), 0);
    bnGetCurrentPage(menu, &page);
    EXPECT_EQ(page, elevation);

    // Another window's change leaves the page of the one the menu serves.
    ASSERT_EQ(awcfid(2, 2, 0), 0);
    ASSERT_EQ(awcfid(2, 1, 0), 0);
    bnGetCurrentPage(menu, &page);
    EXPECT_EQ(page, elevation);
    EXPECT_EQ(awMenuWin, 1);
}
#endif

}  // namespace
}  // namespace klv_tips_and_program_end_test
