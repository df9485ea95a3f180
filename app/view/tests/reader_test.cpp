// The view event reader, fed from a scripted event queue.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewevents.h"
#include "queued_texts.h"
#include "kvtest/viewwindow.h"
#include "view/gesture.h"
#include "view/reader.h"
#include "view/windowophooks.h"
#include "view/toolkithooks.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "view/winhooks.h"

namespace viewreader_test {

using kv::view::table;

using Event = kvtest::ScriptedEvent;
// Feeds scripted events to the reader and checks what it returns and what it does on the way:
// texts queued, zooms, shortcut lookups, a change of current window, popups. A test fills the
// queue, calls read() once and looks at the result and at the globals the fakes write to, most of
// which SetUp() clears. In these tests event 999 comes back when the reader has dealt with an
// event itself. The 1300 at the end of many scripts is an event it hands on, which ends a read
// that skipped everything before it.
auto& gEvents = kvtest::ScriptedEvents::queue;
kvview_test::QueuedTexts gQueued;
std::vector<double> gZooms;
int gShortcuts = 0;

struct Zoom {
    int32_t window, x, y;
};
std::vector<Zoom> gZoomedAt;
void zoomAt(int32_t n, double factor, int32_t x, int32_t y)
{
    gZooms.push_back(factor);
    gZoomedAt.push_back({n, x, y});
}
// Every window is view 1's drawing pane, unless a pane is named: then only
// that one is (a window inside it, the GL canvas, is none).
kvui::Hwnd gPane = nullptr;
void paneRecord(kvui::Hwnd w, int32_t* sub, int32_t* pane)
{
    // With gPane null no handle is compared, so most tests need no real window.
    const bool known = gPane == nullptr || w == gPane;
    *sub = known ? 401 : 0;
    *pane = known ? 2 : 0;
}
// Counts the lookups and answers 1, no shortcut for this key, so the reader hands the key back to
// its caller.
int32_t shortcut(int32_t, int32_t) { return ++gShortcuts, 1; }

// Sources 401 and 402 in the scripts belong to windows 1 and 2; events the reader passes on from
// them come back with source -1 and -2. Window 1 is current when a test starts.
class Reader : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvtest::ScriptedEvents::reset();
        gQueued.clear();
        gZooms.clear();
        gZoomedAt.clear();
        gPane = nullptr;
        gShortcuts = 0;
        ViewServices s{};
        kvtest::ScriptedEvents::install(s);
        s.shortcutKey = shortcut;
        awSetViewServices(&s);
        // Starts from the hooks in force, so only zoomAt is replaced.
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.zoomAt = zoomAt;
        kv::view::setWindowOpHooks(&windows);
        const kv::view::PaneHooks panes{paneRecord};
        kv::view::setPaneHooks(&panes);
        fake(1, 3, 1, 200, 100, 0, 1);
        fake(2, 3, 1, 200, 100, 0, 2);  // another drawing
        awCurWin = 1;
    }
    // One read: source and event.
    std::pair<int32_t, int32_t> read(int32_t setOnly = 1)
    {
        int32_t source = 0, event = 0, a = 0, b = 0, c = 0;
        double point[3];
        // setOnly decides what a press in another drawing does: with 1 the reader makes that
        // window current and returns 999, with 0 it returns the event and leaves awCurWin alone.
        awReadEvent(0, setOnly, &source, &event, point, &a, &b, &c);
        return {source, event};
    }
};

// A menu database whose "ファイル" holds "終了" with a script of three code words.
struct CloseItemMenu {
    // As a member it outlives the destructor's body, so the menu database is closed before its
    // scratch database goes.
    kvtest::ScratchDatabases dbs;
    const int32_t code[3] = {7, 8, 9};
    CloseItemMenu()
    {
        acResetLevels();
        EXPECT_EQ(bnOpenMenuDb(dbs.open("menu").id), 0);
        int32_t menu = 0, page = 0, item = 0;
        EXPECT_EQ(bnRegisterName("ファイル", 8, &menu), 0);
        bnSetKind(menu, 2);
        EXPECT_EQ(bnAddPage(menu, 1, &page), 0);
        EXPECT_EQ(bnAddNamedItem(page, "終了", 4, &item), 0);
        EXPECT_EQ(bnWriteItemCode(item, 1, code, 3), 0);
    }
    ~CloseItemMenu()
    {
        bnCloseMenuDb();
        acResetLevels();
    }
    // The code words queued for the command language, if any.
    static std::vector<int32_t> queued()
    {
        int32_t kind = -1, length = 0;
        int32_t words[16] = {};
        // Kind 0 is a level of code words, while command texts have kind 1. A failed read or a
        // text on top therefore gives an empty list.
        if (acCurrentLevelText(&kind, reinterpret_cast<char*>(words), sizeof words, &length) != 0 || kind != 0)
            return {};
        // The length counts bytes, four to a word: 12 gives the three words of the script.
        return std::vector<int32_t>(words, words + length / 4);
    }
};

TEST_F(Reader, DroppedFilesAndTheMainCloseButton)
{
    const CloseItemMenu menus;
    gEvents = {{151, 20}};
    EXPECT_EQ(read().second, 999);
    EXPECT_EQ(gQueued, std::vector<std::string>{"FDROP;"});
    // "FDROP;" is still queued here, as reading gQueued puts it back, but it is a text and
    // queued() takes only code words.
    EXPECT_TRUE(CloseItemMenu::queued().empty());
    gEvents = {{151, 15}};
    EXPECT_EQ(read().second, 999);
    EXPECT_EQ(CloseItemMenu::queued(), std::vector<int32_t>(menus.code, menus.code + 3)) << "the close item's script";
    gEvents = {{151, 13}, {151, 1300}};
    EXPECT_EQ(read(), (std::pair<int32_t, int32_t>{151, 1300}));  // 13 is read past
}

TEST_F(Reader, ArrowKeysQueueOneStepEach)
{
    // The held state is set apart from the scripted events, because the reader checks it before it
    // acts on a repeat. The up arrow is 0x26 here and 432 in the events.
    kvui::headless::keyDown(0x26);  // up, held
    gEvents = {{401, 30, 0, 0, 432}};
    EXPECT_EQ(read().second, 999);
    ASSERT_EQ(gQueued.size(), 1u);
    // Each index reads the queue afresh and returns a copy, whose life the reference extends, so
    // this text stays valid while more steps are queued below.
    const std::string& text = gQueued[0];
    EXPECT_EQ(text.substr(0, 10), "AWSCR2 1, ");
    EXPECT_DOUBLE_EQ(std::stod(text.substr(10)), 0.02);
    EXPECT_EQ(text.substr(10), "0.020;");
    // Bit 30 marks a key that was already down, which makes this event a repeat and not a new
    // press.
    gEvents = {{401, 30, 0, 0, 432, 1 << 30}};
    read();
    EXPECT_EQ(gQueued.size(), 2u);  // a repeat while held: one more step
    kvui::headless::keyUp(0x26);
    gEvents = {{401, 30, 0, 0, 432, 1 << 30}, {401, 30, 0, 0, 432, 1 << 30}, {151, 1300}};
    EXPECT_EQ(read().second, 1300);  // released: the queued repeats are dropped
    EXPECT_EQ(gQueued.size(), 2u);
}

TEST_F(Reader, KeysAndTheShortcutSwitch)
{
    struct Case {
        int32_t switchOn, source, key;
        std::pair<int32_t, int32_t> result;
        int shortcuts;
    };
    // The last column counts shortcut lookups: 27, 64 and 13 cause none even with the switch on,
    // while 65 causes one. In the last row the key is dropped, so the read runs on to the closing
    // 1300.
    const Case cases[] = {
        {1, 401, 27, {-1, 30}, 0},  // never a shortcut: to the caller as -n
        {1, 401, 64, {-1, 30}, 0},  {1, 401, 13, {-1, 30}, 0},
        {1, 151, 65, {151, 30}, 1},  // no shortcut: returned
        {0, 151, 65, {151, 30}, 0},  // switch off: as it came
        {0, 401, 65, {151, 1300}, 0},  // switch off, at a window frame: dropped
    };
    for (const Case& c : cases) {
        gShortcuts = 0;
        awSetKeyinFlag(c.switchOn);
        // Assigning replaces the whole queue, so a 1300 left unread by one row cannot reach the
        // next.
        gEvents = {{c.source, 30, 0, 0, c.key}, {151, 1300}};
        EXPECT_EQ(read(), c.result) << c.switchOn << " " << c.source << " " << c.key;
        EXPECT_EQ(gShortcuts, c.shortcuts);
    }
    EXPECT_EQ(awGetKeyinFlag(), 0);
}

TEST_F(Reader, WheelZoomsByNotches)
{
    struct Case {
        int32_t rotation;
        double factor;
    };
    // The factor is 1.2 to the power of the notches, 120 to a notch: 360 gives 1.728 and -240
    // gives 1 / 1.44. A turn of 30, less than a notch, still counts as a whole one.
    const Case cases[] = {{120, 1.2}, {360, 1.2 * 1.2 * 1.2}, {30, 1.2}, {-240, 1 / 1.44}};
    for (const Case& c : cases) {
        gZooms.clear();
        gEvents = {{401, 21, 5, 5, 0, 0, c.rotation << 16}, {151, 1300}};
        read();
        ASSERT_EQ(gZooms.size(), 1u);
        EXPECT_NEAR(gZooms[0], c.factor, 1e-12);
    }
    partnerMaster = 1;  // the wheel over the partner master does nothing
    gZooms.clear();
    gEvents = {{401, 21, 5, 5, 0, 0, 120 << 16}, {151, 1300}};
    read();
    EXPECT_TRUE(gZooms.empty());
}

// On a display the wheel comes from the window under the cursor, the GL
// canvas inside the view's pane: the view zooms all the same, about the
// cursor's point in its drawing area.
TEST_F(Reader, TheWheelOverTheCanvasInsideAPaneZoomsAboutTheCursor)
{
    kvui::WndClass c;
    c.className = "ReaderWheelWindow";
    c.wndProc = kvui::defWindowProc;
    kvui::registerClass(c);
    // Naming the pane makes paneRecord() deny the canvas, so the reader has to get from the canvas
    // to the window around it to find the view.
    gPane = kvui::createWindowEx(0, "ReaderWheelWindow", "", kvui::WS_POPUP | kvui::WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 0, 0, nullptr);
    kvui::Hwnd canvas = kvui::createWindowEx(0, "ReaderWheelWindow", "", kvui::WS_CHILD | kvui::WS_VISIBLE, 0, 0, 200,
                                             100, gPane, 0, 0, nullptr);
    ASSERT_NE(canvas, nullptr);
    gEvents = {{401, 21, 0, 0, 0, 0, 120 << 16}, {151, 1300}};
    myEventState().window = canvas;
    // x is in the low 16 bits and y in the high ones. The scripted event holds only zeros for its
    // place, so the 40 and 30 expected below must come from here; the canvas fills the pane from
    // its corner, so no offset is added.
    myEventState().position = 40 | (30 << 16);
    read();
    ASSERT_EQ(gZoomedAt.size(), 1u) << "the wheel over the canvas is lost";
    EXPECT_EQ(gZoomedAt[0].window, 1);
    EXPECT_EQ(gZoomedAt[0].x, 40);
    EXPECT_EQ(gZoomedAt[0].y, 30);
    kvui::destroyWindow(canvas);
    kvui::destroyWindow(gPane);
    gPane = nullptr;
}

TEST_F(Reader, ClicksInAnotherDrawing)
{
    gEvents = {{402, 10, 5, 5}, {402, 1, 5, 5}};
    EXPECT_EQ(read(1).second, 999);  // the move is ignored, the press switches
    EXPECT_EQ(awCurWin, 2);
    awCurWin = 1;
    gEvents = {{402, 4, 5, 5}};
    EXPECT_EQ(read(0), (std::pair<int32_t, int32_t>{-2, 4}));
    EXPECT_EQ(awCurWin, 1);
}

TEST_F(Reader, OtherSetAndLookUps)
{
    fake(3, 4, 5);
    fake(4, 1, 12);
    EXPECT_EQ(awIsOtherSet(3), 0);  // kinds 3 and 4 as one
    EXPECT_EQ(awIsOtherSet(2), 1);  // another drawing
    EXPECT_EQ(awIsOtherSet(4), 1);
    // The answer depends on the current window: window 4 was another set while 1 was current, and
    // now 1 is. With no current window, below, window 1 counts as another set too.
    awCurWin = 4;
    EXPECT_EQ(awIsOtherSet(4), 0);
    EXPECT_EQ(awIsOtherSet(1), 1);
    awCurWin = 0;
    EXPECT_EQ(awIsOtherSet(1), 1);
    EXPECT_EQ(awIsPlanFunc(1) + awIsPlanFunc(13), 2);
    EXPECT_EQ(awIsPlanFunc(2) + awIsPlanFunc(14) + awIsPlanFunc(0), 0);
    EXPECT_EQ(awIsPlanWin(1), 1);
    EXPECT_EQ(awFuncDefaultDimension(4), 2);
    EXPECT_EQ(awFuncDefaultDimension(1), 3);
    EXPECT_EQ(awGetDimensionB(3), 3);
    EXPECT_EQ(awGetDimensionB(50), 0);
}

// Each pair is a window number and a button number.
std::vector<std::pair<int32_t, int32_t>> gPopups, gMarks;

TEST_F(Reader, StripPressShowsThePopupOfTheButtonUnderTheCursor)
{
    ViewServices s = awViewServices();
    kv::view::StripPopupHooks popups = kv::view::stripPopupHooks();
    {
        kv::view::StripHooks strip = kv::view::stripHooks();
        strip.stripButtonAt = [](int32_t, int32_t x, int32_t, int32_t* button) -> int32_t {
            if (x < 50) return 1;  // between buttons
            *button = 3;
            return 0;
        };
        kv::view::setStripHooks(&strip);
    }
    popups.popupMenu = [](int32_t n, int32_t button) -> int32_t { return gPopups.emplace_back(n, button), 1; };
    {
        // This second copy is taken after the first was installed, so it carries stripButtonAt
        // along; an empty table would not name it.
        kv::view::StripHooks strip = kv::view::stripHooks();
        strip.markStripButton = [](int32_t n, int32_t button) { gMarks.emplace_back(n, button); };
        kv::view::setStripHooks(&strip);
    }
    awSetViewServices(&s);
    kv::view::setStripPopupHooks(&popups);
    gPopups.clear();
    gMarks.clear();
    kvui::headless::mouseMove(10, 10);
    auto strip = [](int32_t source, int32_t code) {
        Event e{source, code};
        e.x = 5;
        return e;
    };
    gEvents = {strip(401, 1), {151, 1300}};  // the strip is no drawing area: pane 1 below
    // Copied from the services in force to keep the scripted event source; only the position is
    // replaced.
    ViewServices p = awViewServices();
    p.eventPos = [](int32_t, int32_t* pane, int32_t* x, int32_t* y) { *pane = 1, *x = *y = 0; };
    awSetViewServices(&p);
    EXPECT_EQ(read().second, 1300);  // between buttons: nothing
    EXPECT_TRUE(gPopups.empty());
    // The scripted x stays 5 in every strip event, so it is the move of the real cursor from 10 to
    // 80 that turns a miss into button 3.
    kvui::headless::mouseMove(80, 10);
    gEvents = {strip(401, 1)};
    EXPECT_EQ(read().second, 999);
    EXPECT_EQ(gPopups, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
    EXPECT_EQ(gMarks, (std::vector<std::pair<int32_t, int32_t>>{{1, 3}}));
    EXPECT_EQ(popupAtCursor, 0);
    gEvents = {strip(401, 19)};  // a toolbar button bound to the strip
    EXPECT_EQ(read().second, 999);
    // The flag tells the two ways in apart: the press on the strip left it 0, and event 19 sets it
    // to 1.
    EXPECT_EQ(popupAtCursor, 1);
}

}  // namespace viewreader_test
