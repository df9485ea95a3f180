// What the view core's and the shell's starts bind of the renderer's words,
// through the callers: the view core binding a window hands the renderer its
// words, the background colour pass records the colour lists the renderer's
// colour records call, the settings item changes the renderer's mark-list
// switch, and a window switch requests the menus' command mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "graphics/render.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewwindow.h"
#include "menus/menuwin.h"
#include "db/altsets.h"
#include "hlwa4/record.h"
#include "shell/config.h"
#include "shell/screenblocks.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/toolcmds.h"
#include "shell/undo.h"
#include "shell/start.h"
#include "view/start.h"
#include "viewshell.h"
#include "view/checks.h"
#include "view/glbind.h"
#include "view/inputloop.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "window/glstate.h"

namespace klv_renderwords_test {
namespace {

class ViewAndShellStartedWithTheirPair : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        ajResetState();
        kv::view::start();
        kv::shell::start();
        klvstart::bindViewShell();
    }
    void TearDown() override
    {
        setShellServices(nullptr);
        ajResetState();
        kvtest::ViewWindows::TearDown();
    }
    static kv::view::WindowTable& T() { return kv::view::table(); }
};

// Binding a window stores its dimension, sheet mode, style byte, kind-4 flag,
// draw state and scale pair where the renderer reads them; a minimised window
// is bound with draw state 3 (the list call mode in which no display list is
// called).
TEST_F(ViewAndShellStartedWithTheirPair, BindingAWindowHandsTheRendererItsWords)
{
    struct Case {
        int32_t kind, dimension, sheetFlag, style, drawMode, minimised;
        int32_t variant, drawState;
    };
    constexpr Case kCases[] = {
        {4, 3, 0, 5, 1, 0, 1, 1},
        {3, 2, 3, 0, 0, 0, 0, 0},
        {3, 3, 1, 2, 1, 1, 0, 3},  // minimised: draw state 3 whatever its draw mode
    };
    ASSERT_EQ(open(1, 3, 1, 160, 120), 1);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind * 100 + c.dimension * 10 + c.minimised);
        T().kind[0] = c.kind;
        T().viewOptions[0][1] = c.dimension;
        T().sheetFlag[0] = c.sheetFlag;
        T().styleByte[0] = static_cast<uint8_t>(c.style);
        T().awWinDrawMode[0] = c.drawMode;
        T().minimised[0] = c.minimised;
        T().drawScaleRatio[0] = 0.02;
        awSelectGL(0, 0);
        awSelectGL(1, 0);
        const GlWrapperWords& w = ajwGlWords();
        EXPECT_EQ(w.displayDimension, c.dimension);
        EXPECT_EQ(ajwGetSheetMode(), c.sheetFlag);
        EXPECT_EQ(w.styleByte, c.style);
        EXPECT_EQ(w.variantFlag, c.variant);
        EXPECT_EQ(w.listCallMode, c.drawState);
        EXPECT_DOUBLE_EQ(ajState()->LineWidthReference, 0.02);
        EXPECT_EQ(ajState()->LineWidthCurrent, 0.0) << "no sheet window: the display scale";
    }
}

// A sheet sub-view's pair is the sheet's paper scale and the sheet window's
// view scale, so that widths that follow the zoom follow the sheet's.
TEST_F(ViewAndShellStartedWithTheirPair, ASubViewCarriesTheSheetWindowsScale)
{
    ASSERT_EQ(open(1, 1, 12, 200, 150), 1);
    ASSERT_EQ(open(2, 3, 9, 80, 60, 1), 2);
    T().awWinScaleDen[0] = 50;
    T().viewScale[0] = 4.0;
    awSelectGL(2, 2);
    EXPECT_DOUBLE_EQ(ajState()->LineWidthReference, 1.0 / 50);
    EXPECT_DOUBLE_EQ(ajState()->LineWidthCurrent, 4.0);
}

// The colour pass records the background list (called by a colour record of
// number 0) and the foreground list (the foreground colour's number): white
// and black when the colour table has neither colour.
TEST_F(ViewAndShellStartedWithTheirPair, TheBackgroundPassRecordsTheListsColourRecordsCall)
{
    ASSERT_EQ(open(1, 3, 1, 160, 120), 1);
    awApplyBackColour(1);
    awSelectGL(1, 0);
    struct Case {
        int32_t number;
        float red;
    };
    constexpr Case kCases[] = {{0, 1.0f}, {103, 0.0f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.number);
        const int32_t record[6] = {74, 2, 1, c.number, 0, 0};
        glColor3f(0.5f, 0.5f, 0.5f);
        ajSetMaterialColour(record);
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0], c.red);
        EXPECT_EQ(colour[1], c.red);
        EXPECT_EQ(colour[2], c.red);
    }
}

// Item 12 of the settings changes the renderer's switch, with the update
// switch set only for the redraw; an unchanged value redraws nothing.
TEST_F(ViewAndShellStartedWithTheirPair, TheMarkListSettingReachesTheRenderer)
{
    EXPECT_EQ(ajGetMarkListSwitch(), 0);
    for (const int32_t value : {10, -1, 0}) {
        ASSERT_EQ(b1SetEnvItem(12, value), 0);
        EXPECT_EQ(ajGetMarkListSwitch(), value);
        EXPECT_EQ(ajGetUpdateSwitch(), 0);
    }
    EXPECT_EQ(b1SetEnvItem(11, 10), 0) << "no other item is in use";
    EXPECT_EQ(ajGetMarkListSwitch(), 0);
}

// A switch requests the folded kind of the new current window as the mode
// the menus' next refresh cycle applies (a kind-4 model view counts as 3).
TEST_F(ViewAndShellStartedWithTheirPair, AWindowSwitchRequestsTheMenusCommandMode)
{
    ASSERT_EQ(fake(1, 2, 13), 1);
    ASSERT_EQ(fake(2, 4, 1), 2);
    for (const auto& [window, mode] : {std::pair{1, 2}, std::pair{2, 3}}) {
        awCurWin = window;
        awRefreshWinState();
        EXPECT_EQ(bnRequestedMode(), mode) << window;
    }
}

// An operation that ran since a command marked the journal ends the view
// core's input loop with event 33 before it reads an event.
TEST_F(ViewAndShellStartedWithTheirPair, TheInputLoopStopsWhenTheJournalMovedPastTheMark)
{
    kvtest::ScratchDatabases dbs;
    const std::string temp = dbs.dir().file("TMP") + "/";
    std::filesystem::create_directory(dbs.dir().file("TMP"));
    b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
    const auto drawing = dbs.open("drawing");
    b1SlotTable().slotCount = 1;
    b1SetSlotDb(1, drawing.id);
    b1SlotTable().currentSlot = 1;
    ViewServices view = awViewServices();
    kv::view::HostHooks host = kv::view::hostHooks();
    host.hostPush = [](int32_t) { return int32_t{0}; };
    awSetViewServices(&view);
    kv::view::setHostHooks(&host);
    ASSERT_EQ(undo_open(), 0);
    ASSERT_EQ(undo_begin("a"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    undo_watch_mark(1);
    ASSERT_EQ(undo_begin("b"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    int32_t source = -1, event = -1;
    double point[3] = {};
    EXPECT_EQ(awinp1(&source, &event, point), 0);
    EXPECT_EQ(source, 0);
    EXPECT_EQ(event, 33);
    undo_watch_mark(0);
    undo_off();
    b1ResetSlots();
    undo_on();
    undo_release_state_blocks();
}

// The screen save records the ranged-lookup mode (a named contents block
// for mode 0) and the screen restore sets it again.
TEST_F(ViewAndShellStartedWithTheirPair, TheScreenSaveAndRestoreCarryTheRangedMode)
{
    kvtest::ScratchDatabases dbs;
    dbs.open("drawing");
    int32_t root = 0;
    ASSERT_EQ(m_a4ck(&root), 0);
    for (const int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        b4SetRangedMode(mode);
        ASSERT_EQ(b1hszv(root), 0);
        b4SetRangedMode(1 - mode);
        ASSERT_EQ(B1HRST(root), 0);
        EXPECT_EQ(b4GetRangedMode(), mode);
    }
}

}  // namespace
}  // namespace klv_renderwords_test
