// Clicks, panning and gestures in view windows, on the headless clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <tuple>
#include <vector>

#include "kvtest/viewevents.h"
#include "queued_texts.h"
#include "kvtest/viewwindow.h"
#include "view/displayhooks.h"
#include "view/gesture.h"
#include "view/reader.h"
#include "view/transform.h"
#include "view/windowophooks.h"
#include "view/winhooks.h"

namespace viewgesture_test {

using kv::view::table;
using kvui::MouseButton;

// These outlive the fixture object, so SetUp has to empty them or one test would see what the last
// one left. The stub hooks below fill the last three; the tests compare them with exact lists, so
// a stray entry fails a test.
kvview_test::QueuedTexts gQueued;
std::vector<std::pair<std::string, int32_t>> gVariables;
std::vector<std::pair<int32_t, int32_t>> gScrolls;
int gRepaints = 0;
// A reference, not a copy: assigning a list to it replaces the script the event readers draw from,
// including events an earlier call left unread.
auto& gEvents = kvtest::ScriptedEvents::queue;

int32_t setVariable(const char* name, int32_t value)
{
    gVariables.emplace_back(name, value);
    return 0;
}
// The window number is dropped, so the tests check amounts and order of scrolling but not which
// window was scrolled.
void scroll(int32_t, int32_t dx, int32_t dy) { gScrolls.emplace_back(dx, dy); }
void repaint(int32_t) { ++gRepaints; }
class Gestures : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        gQueued.clear();
        gVariables.clear();
        gScrolls.clear();
        gRepaints = 0;
        kvtest::ScriptedEvents::reset();
        ViewServices s{};
        // Starts empty, so repaint is the one display list hook set. The store, window and script
        // hooks below are instead copied from the current set with one entry replaced, which keeps
        // the others working.
        kv::view::DisplayListHooks lists{};
        lists.repaint = repaint;
        {
            kv::view::WinStoreHooks store = kv::view::winStoreHooks();
            store.setIntVariable = setVariable;
            kv::view::setWinStoreHooks(&store);
        }
        {
            kv::view::WindowHooks window = kv::view::windowHooks();
            window.scrollPixels = scroll;
            kv::view::setWindowHooks(&window);
        }
        // The queued text is taken by the command loop, which is not running.
        kv::view::ScriptHooks script = kv::view::scriptHooks();
        script.runMenuCommand = []() -> int32_t { return 0; };
        kv::view::setScriptHooks(&script);
        // Fills in s, so it must come before s is handed to awSetViewServices.
        kvtest::ScriptedEvents::install(s);
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
    }
    // Opens window 1 with a canvas of 200 x 100, whose centre (100, 50) the panning numbers depend
    // on. A failed ASSERT here leaves only this helper; the calling test runs on.
    void window()
    {
        ASSERT_EQ(open(1, 3, 1, 200, 100), 1);
        awCurWin = 1;
    }
    // Feeds event code at canvas pixel (x, y) of window 1 to the filter.
    int32_t feed(int32_t code, int32_t x, int32_t y, int32_t* outCode = nullptr, int32_t* outSource = nullptr)
    {
        // The code goes in and out: the filter may rewrite it, as when a right release (6) comes
        // back as 3. A result of 1 means the event was consumed, 0 that it is passed on with the
        // code in c.
        int32_t source = -1, c = code;
        const int32_t pixel[2] = {x, y};
        double point[3];
        // The filter takes view coordinates, so the pixel is converted first.
        awPixelsToView(1, pixel, 1, point);
        const int32_t r = awueww(&source, &c, point);
        if (outCode) *outCode = c;
        if (outSource) *outSource = source;
        return r;
    }
    // The headless mouse calls are given screen positions, while feed takes canvas pixels; both
    // must name the same spot.
    kvui::Point screen(int x, int y)
    {
        kvui::Point p{x, y};
        kvui::clientToScreen(table().canvasWnd[0], &p);
        return p;
    }
    // Sets the held buttons the filter sees, so call it before the feed it is meant for.
    void buttons(uint32_t keys) { myEventState().mouseKeys = keys; }
};

TEST_F(Gestures, DirectionsFromThePress)
{
    struct Case {
        int32_t dx, dy, direction;
    };
    // Directions run counter-clockwise from up (1) to up-right (8), with dy growing downwards. Up
    // to 10 pixels on both axes is no direction. An axis wins when it is more than three times the
    // other: 31 against 10 is right (7), but 30 against 10 is still up-right (8).
    const Case cases[] = {{0, -11, 1}, {10, 10, 0},  {-11, -11, 2}, {-30, 9, 3}, {-11, 11, 4},
                          {3, 20, 5},  {20, 20, 6},  {31, -10, 7}, {30, -10, 8},  {20, -20, 8}, {0, 11, 5}};
    for (const Case& c : cases) EXPECT_EQ(kv::view::gestureDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
    EXPECT_EQ(kv::view::gestureRow(6).length, 28);  // Shift-JIS bytes of the text
    // 14 ASCII characters and 7 two-byte ones make 28; the same text in UTF-8 would take 35 bytes.
    EXPECT_EQ(std::string(kv::view::gestureRow(6).text).size(), 28u);
    EXPECT_EQ(std::string(kv::view::gestureRow(1).text).size(), 32u);
}

TEST_F(Gestures, MiddleClickCentresAndDragsMarkMovement)
{
    window();
    EXPECT_EQ(feed(2, 50, 30), 1);
    EXPECT_EQ(panWin, 1);
    EXPECT_EQ(feed(5, 50, 30), 1);
    // The clicked pixel moves to the centre: (100 - 50, 50 - 30) = (50, 20).
    EXPECT_EQ(gScrolls, (std::vector<std::pair<int32_t, int32_t>>{{50, 20}}));
    EXPECT_EQ(gRepaints, 0);
    EXPECT_EQ(panWin, 0);

    gScrolls.clear();
    feed(2, 50, 30);
    buttons(kvui::MK_MBUTTON);
    // One pixel from the press does not count as movement, three pixels below do.
    feed(10, 51, 30);
    EXPECT_EQ(panMoved, 0);
    feed(10, 50, 33);
    EXPECT_EQ(panMoved, 1);
    buttons(0);
    feed(5, 50, 33);
    EXPECT_EQ(gRepaints, 1);  // moved: repainted, not centred
    // One scroll for each of the two moves, the small one included, and none on the release.
    EXPECT_EQ(gScrolls.size(), 2u);
}

TEST_F(Gestures, RightClickAndLongRightPress)
{
    window();
    const kvui::Point p = screen(60, 40);
    // The release is queued before the press is fed, because the filter decides between click and
    // long press while handling the press.
    kvui::headless::mouseUp(MouseButton::Right, p.x, p.y);
    int32_t code = 0;
    EXPECT_EQ(feed(3, 60, 40), 1);  // consumed: the release brings the menu
    EXPECT_EQ(feed(6, 60, 40, &code), 0);
    EXPECT_EQ(code, 3);
    kvui::Msg m;
    // Empties the message queue, so the next press finds no old release and waits its full time.
    while (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) {
    }

    const uint64_t before = kvui::headless::now();
    // With no release waiting, the press is held until the headless clock has advanced at least
    // 800, then passed on as code 23.
    EXPECT_EQ(feed(3, 60, 40, &code), 0);
    EXPECT_EQ(code, 23);
    EXPECT_GE(kvui::headless::now() - before, 800u);
    EXPECT_EQ(rightGesture, 0);
}

TEST_F(Gestures, RightDragsRunTheirDirections)
{
    struct Case {
        int32_t toX, toY;
        std::vector<std::string> queued;
    };
    // Offsets from the press at (100, 20): (0, 30) is direction 5, (20, 30) is 6 and (30, 0) is 7.
    const Case cases[] = {
        {100, 50, {"AWDPOP AWWID;", "AWDPOP AWWID;"}},  // down: on entering and on release
        {120, 50, {"BNMAV3 '表示', 'レイヤー表';"}},    // down-right: on release
        {130, 20, {}},                                   // right: switched off
    };
    window();
    for (const Case& c : cases) {
        gQueued.clear();
        gVariables.clear();
        const kvui::Point to = screen(c.toX, c.toY);
        // Button and pointer are set before the press is fed; a press with nothing else happening
        // would end as a long one, code 23.
        buttons(kvui::MK_RBUTTON);
        kvui::headless::mouseMove(to.x, to.y);
        EXPECT_EQ(feed(3, 100, 20), 1);
        EXPECT_EQ(feed(10, c.toX, c.toY), 1);
        buttons(0);
        int32_t code = 0;
        // The release is consumed even where the direction is switched off, so a drag does not end
        // in the popup a click brings.
        EXPECT_EQ(feed(6, c.toX, c.toY, &code), 1);
        EXPECT_EQ(gQueued, c.queued) << c.toX << "," << c.toY;
        // Each queued text names its window in AWWID first.
        EXPECT_EQ(gVariables.size(), c.queued.size()) << c.toX << "," << c.toY;
        for (const auto& v : gVariables) EXPECT_EQ(v, (std::pair<std::string, int32_t>{"AWWID", 401}));
        kvui::Msg m;
        while (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) {
        }
    }
}

TEST_F(Gestures, TheUndoAndRedoDirectionsFollowTheirButtons)
{
    window();
    // Drags from (100, 50) and returns a copy of the queued texts, since the next drag clears
    // them. (160, 50) is direction 7, (150, 0) is 8.
    const auto drag = [&](int32_t toX, int32_t toY) {
        gQueued.clear();
        const kvui::Point to = screen(toX, toY);
        buttons(kvui::MK_RBUTTON);
        kvui::headless::mouseMove(to.x, to.y);
        EXPECT_EQ(feed(3, 100, 50), 1);
        EXPECT_EQ(feed(10, toX, toY), 1);
        buttons(0);
        EXPECT_EQ(feed(6, toX, toY), 1);
        kvui::Msg m;
        while (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) {
        }
        return gQueued.texts();
    };
    using Queued = std::vector<std::string>;
    EXPECT_EQ(drag(160, 50), Queued{}) << "redo starts switched off";
    EXPECT_EQ(awSetToolButtonEnabled(7, 1), 0);
    EXPECT_EQ(awSetToolButtonEnabled(8, 1), 0);
    EXPECT_EQ(drag(160, 50), Queued{"B3REDO;"}) << "right, on release";
    EXPECT_EQ(drag(150, 0), Queued{"B3UNDO;"}) << "up-right";
    EXPECT_EQ(awSetToolButtonEnabled(7, 0), 0);
    EXPECT_EQ(drag(160, 50), Queued{});
    // A negative length marks a row as switched off while keeping its size: "B3REDO;" has 7 bytes.
    EXPECT_EQ(kv::view::gestureRow(7).length, -7);
    // Guards against merely flipping the sign, which would switch the row on again.
    EXPECT_EQ(awSetToolButtonEnabled(7, 0), 0) << "switching off twice keeps it off";
    EXPECT_EQ(kv::view::gestureRow(7).length, -7);
    // Buttons are numbered 1 to 8 like the directions; others give status 2.
    for (const int32_t bad : {0, 9, -1}) EXPECT_EQ(awSetToolButtonEnabled(bad, 1), 2) << bad;
    EXPECT_EQ(kv::view::gestureRow(1).length, 32) << "others keep theirs";
}

TEST_F(Gestures, MouseFlagsAndSwitches)
{
    awSetMouseFlags(3);
    EXPECT_EQ(leftHeld, 1);
    EXPECT_EQ(rightGesture, 1);
    EXPECT_EQ(awGetMouseFlags(), 3);
    // Setting replaces both flags: 2 after 3 reads back as 2.
    awSetMouseFlags(2);
    EXPECT_EQ(awGetMouseFlags(), 2);
    EXPECT_EQ(awSetGestureSwitch(0), 0);
    EXPECT_EQ(awGetGestureSwitch(), 0);
    EXPECT_EQ(awSetBothButtonMove(0), 0);
    EXPECT_EQ(awGetBothButtonMove(), 0);
}

TEST_F(Gestures, ClicksInOtherDrawings)
{
    fake(1, 3, 1, 200, 100, 0, 1);
    fake(2, 3, 1, 200, 100, 0, 2);   // another drawing
    fake(3, 1, 12, 200, 100, 0, 2);  // a sheet of it ...
    fake(4, 3, 1, 50, 50, 3, 1);     // ... with a view of ours
    awCurWin = 1;
    int32_t source = 0, code = 0;
    double point[3];
    // Source 400 + n is window n, and a click is returned as -n. awReadWinClick passes over window
    // 2, in another drawing, and answers -1; awReadWinClick1 accepts it and answers -2.
    gEvents = {{402, 1, 10, 10}, {401, 1, 20, 20}};
    awReadWinClick(&source, &code, point);
    EXPECT_EQ(source, -1);
    EXPECT_EQ(code, 1);
    gEvents = {{402, 1, 10, 10}, {401, 1, 20, 20}};
    awReadWinClick1(&source, &code, point);
    EXPECT_EQ(source, -2);
    // The click falls on sheet 3 of the other drawing but is returned as view 4, which shows ours.
    gEvents = {{403, 1, 10, 10}};
    awReadWinClick(&source, &code, point);
    EXPECT_EQ(source, -4);
    gEvents = {{0, -1, 0, 0}, {151, 30, 0, 0}, {401, 12, 0, 0}};
    awReadWinClick1(&source, &code, point);
    EXPECT_EQ(source, 151);  // nothing (-1) is read past; other sources pass
    awReadWinClick1(&source, &code, point);
    EXPECT_EQ(source, 401);  // window events keep their source
    EXPECT_EQ(code, 12);
}

// Through the event reader a right drag keeps its direction from event to
// event: the release runs the direction's command instead of opening the
// window's popup.
TEST_F(Gestures, ADirectionReachedThroughTheReaderRunsOnTheRelease)
{
    window();
    kv::view::PaneHooks panes{};
    panes.paneRecord = [](kvui::Hwnd, int32_t* sub, int32_t* pane) {
        *sub = 401;
        *pane = 2;
    };
    kv::view::setPaneHooks(&panes);
    const kvui::Point to = screen(120, 50);
    kvui::headless::mouseMove(to.x, to.y);
    gEvents = {{401, 3, 100, 20, 0, 0, kvui::MK_RBUTTON},
               {401, 10, 120, 50, 0, 0, kvui::MK_RBUTTON},
               {401, 6, 120, 50, 0, 0, 0}};
    std::vector<int32_t> events;
    // One call can use up several events when the filter consumes them, so the loop also stops on
    // an empty script; front() below needs an event to be there.
    for (int i = 0; i < 3 && !gEvents.empty(); ++i) {
        int32_t source = 0, event = 0, a = 0, b = 0, c = 0;
        double point[3];
        buttons(gEvents.front().mouseKeys);
        awReadEvent(0, 1, &source, &event, point, &a, &b, &c);
        events.push_back(event);
    }
    EXPECT_EQ(gQueued, (std::vector<std::string>{"BNMAV3 '表示', 'レイヤー表';"}));
    // No popup: the release did not come back as a right press.
    EXPECT_EQ(std::count(events.begin(), events.end(), 3), 0);
}

}  // namespace viewgesture_test
