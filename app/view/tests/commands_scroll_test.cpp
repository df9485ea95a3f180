// The scroll command, the step scroll and the auto-scroll.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

#include "kvtest/fresh.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "view/displayhooks.h"
#include "view/history.h"
#include "view/scroll.h"
#include "view/services.h"
#include "view/transform.h"
#include "view/winsettings.h"

namespace viewscroll_test {

using kv::view::table;
using Event = kvtest::ScriptedEvent;

// Namespace scope lets the repaint hook count here, since a lambda without captures cannot reach a
// local variable. SetUp clears it, and the table-driven test clears it again before each case.
int repaints = 0;

// Window 1 is the one the scroll command works on here. Its numbers are chosen so that one pixel
// is 25 view units: pixel size 0.25 divided by scale 0.01. Tests that need another size open
// window 2 beside it.
class Scroll : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        repaints = 0;
        kvtest::ScriptedEvents::reset();
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
        // The services are fetched as a whole, changed in a local copy and set again below, so the
        // entries that the script does not replace keep what the base fixture gave them.
        ViewServices s = awViewServices();
        kvtest::ScriptedEvents::install(s);
        kv::view::DisplayListHooks lists{};
        lists.repaint = [](int32_t) { ++repaints; };
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
        flat(1);
        awCurWin = 1;
    }
    // Window numbers start at 1 and table rows at 0, hence n - 1. The box fits a client area of
    // 400 by 300 pixels exactly: 400 * 25 = 10000 and 300 * 25 = 7500. The projection is built
    // last because the scale and box must be in the table first.
    static void flat(int32_t n)
    {
        auto& t = table();
        t.viewOptions[n - 1][0] = 1;
        t.viewOptions[n - 1][1] = 2;
        t.viewScale[n - 1] = 0.01;
        t.viewExtents[n - 1] = {0, 0, 10000, 7500};
        awBuildProjection(n);
    }
    // Counts the history entries from the first and last positions. A first position of 0 means
    // none; 1 to 3 gives 3. A first position above the last, such as 4 and 3, means the ring has
    // wrapped, and then it counts as full with 10.
    static int32_t entries(int32_t n = 1)
    {
        int32_t pos[3];
        awGetViewHistoryPos(n, pos);
        if (pos[0] == 0) return 0;
        return pos[0] <= pos[1] ? pos[1] - pos[0] + 1 : 10;
    }
    // Runs one whole scroll command on window 1 against a scripted queue and returns the event it
    // ends with. The script must hold an event that ends the command, such as the button release
    // or Esc.
    static int32_t run(std::deque<Event> events)
    {
        kvtest::ScriptedEvents::queue = std::move(events);
        int32_t w = 1, event = 0;
        double point[3] = {};
        awscrl(&w, &event, point);
        return event;
    }
    // The pan in pixels the box shows since (0, 0, 10000, 7500) at 0.01.
    static std::array<double, 2> panned()
    {
        // Dragging the picture right moves the box left, so x changes sign: a left edge of -750 is
        // a pan of 30 pixels. Pixel y runs downwards and view y upwards, so y keeps its sign. The
        // divisor 25 holds only at scale 0.01.
        const auto& b = table().viewExtents[0];
        return {-b[0] / 25, b[1] / 25};
    }
};

constexpr int32_t kLeft = kvui::MK_LBUTTON, kShift = kvui::MK_SHIFT;

// A plain click centres the picked point, a plain drag pans, and a shift drag zooms by its
// vertical travel. In the scripts, 401 goes with window 1, and codes 1, 10 and 4 are press, move
// and release.
TEST_F(Scroll, ClicksDragsAndZoomDrags)
{
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::array<double, 2> pan;
        double scale;
        int32_t entries;
        // False only drops the repaint check for that case; it does not demand that nothing was
        // repainted.
        bool refreshed = true;
    };
    // The click at (100, 50) must travel to the centre (200, 150), which gives the pan of 100,
    // 100. A zoom of 30 pixels up multiplies the scale by 1 + 30 / 30 = 2, and 30 down divides it
    // by 2. The sideways drag also rises 5 pixels, yet the scale must stay at 0.01 and not become
    // 0.01 * (1 + 5 / 30).
    const Case cases[] = {
        {"click", {{401, 1, 100, 50, 0, 0, kLeft}, {401, 4, 100, 50}}, {100, 100}, 0.01, 1},
        {"shift click",
         {{401, 1, 100, 50, 0, 0, kLeft | kShift}, {401, 4, 100, 50, 0, 0, kShift}},
         {0, 0},
         0.01,
         0,
         false},
        {"pan drag",
         {{401, 1, 100, 100, 0, 0, kLeft},
          {401, 10, 120, 100, 0, 0, kLeft},
          {401, 10, 130, 90, 0, 0, kLeft},
          {401, 4, 130, 90}},
         {30, -10},
         0.01,
         0},
        {"zoom up",
         {{401, 1, 200, 150, 0, 0, kLeft | kShift}, {401, 10, 200, 120, 0, 0, kLeft | kShift}, {401, 4, 200, 120}},
         {0, 0},
         0.02,
         0},
        {"zoom down",
         {{401, 1, 200, 150, 0, 0, kLeft | kShift}, {401, 10, 200, 180, 0, 0, kLeft | kShift}, {401, 4, 200, 180}},
         {0, 0},
         0.005,
         0},
        {"sideways",
         {{401, 1, 200, 150, 0, 0, kLeft | kShift}, {401, 10, 240, 145, 0, 0, kLeft | kShift}, {401, 4, 240, 145}},
         {0, 0},
         0.01,
         0},
    };
    for (const Case& c : cases) {
        // Each case starts from the same box, an empty history and no repaints, so the expected
        // values are absolute and the order of the cases does not matter.
        flat(1);
        awClearWinHistory(1);
        repaints = 0;
        EXPECT_EQ(run(std::deque<Event>(c.events.begin(), c.events.end())), 999) << c.name;
        EXPECT_NEAR(table().viewScale[0], c.scale, 1e-12) << c.name;
        // The pan can be measured only while a pixel is still 25 units, so the cases that end at
        // another scale skip it and their pan values are not used.
        if (c.scale == 0.01) {
            EXPECT_NEAR(panned()[0], c.pan[0], 1e-9) << c.name;
            EXPECT_NEAR(panned()[1], c.pan[1], 1e-9) << c.name;
        }
        EXPECT_EQ(entries(), c.entries) << c.name;
        if (c.refreshed) { EXPECT_GT(repaints, 0) << c.name; }
    }
    // Esc cancels with event -1.
    EXPECT_EQ(run({{0, 3}}), -1);
}

TEST_F(Scroll, PanDragIsNotRecorded)
{
    // Direction 4 at 0.1 of the 400 pixel width moves the view 40 pixels and leaves one history
    // entry. The drag that follows moves it 50 more without adding a second.
    awScrollStep(1, 4, 0.1);  // the last recorded change
    const auto before = table().viewExtents[0];
    ASSERT_EQ(run({{401, 1, 100, 100, 0, 0, kLeft}, {401, 10, 150, 100, 0, 0, kLeft}, {401, 4, 150, 100}}), 999);
    EXPECT_EQ(entries(), 1);
    EXPECT_NE(table().viewExtents[0], before);
    // Going back returns to the box from before the step, so the unrecorded drag is undone
    // together with it.
    awViewBack(1);
    EXPECT_EQ(table().viewExtents[0], (std::array<double, 4>{0, 0, 10000, 7500}));
}

TEST_F(Scroll, OutlineModeRepaintsOnlyAtTheRelease)
{
    table().moveFlags[0] = 1;
    kvtest::ScriptedEvents::queue = {{401, 1, 200, 150, 0, 0, kLeft | kShift},
                                     {401, 10, 200, 140, 0, 0, kLeft | kShift},
                                     {401, 10, 200, 120, 0, 0, kLeft | kShift}};
    int32_t w = 1, event = 0;
    double point[3] = {};
    // The moves are read before the queue runs dry; no repaint meanwhile.
    kvtest::ScriptedEvents::whenEmpty = {401, 4, 200, 120};
    int calls = 0;
    ViewServices s = awViewServices();
    // The reader below is a lambda without captures, so it reaches the local counter through this
    // static pointer, which must be set before the command runs.
    static int* seen = nullptr;
    seen = &calls;
    s.readEvent = [](int32_t* source, int32_t* code) {
        // The first read that finds the queue empty comes after both moves have been handled and
        // before the release, which is the moment to check that nothing was repainted. The counter
        // keeps this from happening twice, and the call below then delivers the release.
        if (kvtest::ScriptedEvents::queue.empty() && *seen == 0) {
            *seen = 1;
            EXPECT_EQ(repaints, 0);
            kvtest::ScriptedEvents::queue = {{401, 4, 200, 120}, {0, 999}};
        }
        kvtest::ScriptedEvents::readEvent(source, code);
    };
    awSetViewServices(&s);
    awscrl(&w, &event, point);
    // Proves that the check inside the reader was really reached; without it the test could pass
    // with that check never run.
    EXPECT_EQ(calls, 1);
    // Compounding gives 0.01 * 4/3 * 5/3, about 0.0222. Measuring the full 30 pixels from the
    // press would give 0.02, so the two ways can be told apart.
    EXPECT_GT(repaints, 0);
    // Each move zooms from the last: 10 then 20 px up.
    EXPECT_NEAR(table().viewScale[0], 0.01 * (1 + 10.0 / 30) * (1 + 20.0 / 30), 1e-12);
}

// Directions 1 and 2 take the fraction of the window height, while 3, 4 and 7 take it of the
// width: 0.02 * 1000 = 20 pixels, 0.1 * 300 = 30. Direction 7 pans the same way as 4.
TEST_F(Scroll, StepScroll)
{
    struct Case {
        int32_t width, height, direction;
        double fraction;
        std::array<double, 2> pan;
    };
    const Case cases[] = {
        {400, 40, 1, 0.02, {0, 1}},  // 0.8 truncates to 0, raised to 1
        {400, 40, 2, 0.02, {0, -1}},   {1000, 300, 3, 0.02, {-20, 0}}, {1000, 300, 4, 0.02, {20, 0}},
        {1000, 300, 7, 0.02, {20, 0}}, {400, 300, 2, 0.1, {0, -30}},
    };
    for (const Case& c : cases) {
        // The window is opened anew for each case and unregistered at the end, which gives it the
        // size of that case and lets the history check expect exactly one entry.
        ASSERT_EQ(fake(2, 3, 1, c.width, c.height), 2);
        auto& t = table();
        t.viewOptions[1][1] = 2;
        t.viewScale[1] = 0.01;
        t.viewExtents[1] = {0, 0, 100, 100};
        awBuildProjection(2);
        awScrollStep(2, c.direction, c.fraction);
        EXPECT_NEAR(-t.viewExtents[1][0] / 25, c.pan[0], 1e-9) << c.direction;
        EXPECT_NEAR(t.viewExtents[1][1] / 25, c.pan[1], 1e-9) << c.direction;
        EXPECT_EQ(entries(2), 1);
        awUnregisterWin(2);
    }
    // Window numbers outside the range, on either side, only have to return without doing harm, so
    // there is nothing to compare.
    awScrollStep(0, 1, 0.02);
    awScrollStep(101, 1, 0.02);
}

// Four ticks with the first one only capturing leave 3 * 16 = 48 pixels of pan. The single history
// entry shows that they are applied as one change and not tick by tick.
TEST_F(Scroll, AutoScrollAccumulatesAndPansOnce)
{
    ASSERT_EQ(fake(2, 3, 1, 1000, 300), 2);
    auto& t = table();
    t.viewOptions[1][1] = 2;
    t.viewScale[1] = 0.01;
    t.viewExtents[1] = {0, 0, 25000, 7500};
    awBuildProjection(2);
    kvui::headless::mouseDown(kvui::MouseButton::Left, 5, 150);
    // A move at x 5 with the button held arms it; the first tick captures,
    // every later one adds 16 px; a move back inside ends it.
    kvtest::ScriptedEvents::queue = {{402, 18}, {402, 18}, {402, 18}, {402, 18}, {402, 10, 500, 150, 0, 0, kLeft}};
    int32_t pixel[2] = {5, 150};
    double point[3] = {};
    // The auto-scroll takes its point in view coordinates, so the pixel is converted first. This
    // has to be repeated after a pan, because the same pixel then lies over another view point.
    awPixelsToView(2, pixel, 1, point);
    // The source is the negated window number, here window 2, and event 10 is the move. All four
    // arguments are passed by address and may be changed, so they are set again before the next
    // use.
    int32_t source = -2, event = 10, used = 0;
    myEventState().mouseKeys = kLeft;
    awascl(&source, &event, point, &used);
    kvui::headless::mouseUp(kvui::MouseButton::Left, 5, 150);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(event, 10);
    EXPECT_NEAR(-t.viewExtents[1][0] / 25, 48, 1e-9);
    EXPECT_EQ(entries(2), 1);
    // Inside the zone, or with the switch off, it takes no part.
    pixel[0] = 500;
    awPixelsToView(2, pixel, 1, point);
    source = -2, event = 10, used = 0;
    awascl(&source, &event, point, &used);
    EXPECT_EQ(used, 0);
    awAutoScroll = 0;
    pixel[0] = 5;
    awPixelsToView(2, pixel, 1, point);
    awascl(&source, &event, point, &used);
    EXPECT_EQ(used, 0);
    // The switch is a global, so it is put back on for whatever runs next.
    awAutoScroll = 1;
}

// A press in the edge zone arms the auto-scroll at once; when the pointer
// leaves the zone before the first tick (a box dragged from the corner of
// the view) the press goes back to the caller and the move is the next
// event read; held until the first tick, it scrolls and is taken.
TEST_F(Scroll, APressThatLeavesTheEdgeBeforeATickIsGivenBack)
{
    ASSERT_EQ(fake(2, 3, 1, 1000, 300), 2);
    auto& t = table();
    t.viewOptions[1][1] = 2;
    t.viewScale[1] = 0.01;
    t.viewExtents[1] = {0, 0, 25000, 7500};
    awBuildProjection(2);
    int32_t corner[2] = {2, 2}, inside[2] = {500, 150};
    double press[3] = {}, move[3] = {};
    awPixelsToView(2, corner, 1, press);
    awPixelsToView(2, inside, 1, move);
    myEventState().mouseKeys = kLeft;
    kvui::headless::mouseDown(kvui::MouseButton::Left, 2, 2);
    // The press at the corner is the event just read.
    kvtest::ScriptedEvents::last = {402, 1, 2, 2, 0, 0, kLeft};
    kvtest::ScriptedEvents::queue = {{402, 10, 500, 150, 0, 0, kLeft}};
    int32_t source = -2, event = 1, used = 0;
    // The call gets a copy, so the original press stays available for the comparison below and for
    // the second half of the test.
    double point[3] = {press[0], press[1], press[2]};
    awascl(&source, &event, point, &used);
    EXPECT_EQ(event, 1);
    EXPECT_EQ(source, -2);
    EXPECT_DOUBLE_EQ(point[0], press[0]);
    int32_t heldSource = 0, heldEvent = 0;
    double held[3] = {};
    // The move that left the zone is held for one reader: the first take returns 1 and hands it
    // over, the second returns 0.
    ASSERT_EQ(awTakeHeldInput(&heldSource, &heldEvent, held), 1);
    EXPECT_EQ(heldEvent, 10);
    EXPECT_NEAR(held[0], move[0], 1e-6);
    EXPECT_EQ(awTakeHeldInput(&heldSource, &heldEvent, held), 0);
    EXPECT_NEAR(t.viewExtents[1][0], 0, 1e-9);  // nothing scrolled

    // Held over two ticks it scrolls, and the press is the auto-scroll's.
    kvtest::ScriptedEvents::last = {402, 1, 2, 2, 0, 0, kLeft};
    kvtest::ScriptedEvents::queue = {{402, 18}, {402, 18}, {402, 18}, {402, 10, 500, 150, 0, 0, kLeft}};
    source = -2, event = 1;
    // The earlier call could have written to the point, so the second run starts from the saved
    // press again.
    std::copy(press, press + 3, point);
    awascl(&source, &event, point, &used);
    kvui::headless::mouseUp(kvui::MouseButton::Left, 2, 2);
    EXPECT_EQ(event, 10);
    EXPECT_EQ(awTakeHeldInput(&heldSource, &heldEvent, held), 0);
    EXPECT_GT(-t.viewExtents[1][0], 0);
}

// The libraries' reset puts the window settings back: a test after one
// that switched the auto-scroll off starts as the program does.
TEST_F(Scroll, TheLibraryResetTakesBackTheWindowSettings)
{
    // Every value differs from its default, so a setting that the reset missed would show up
    // below.
    awAutoScroll = 0, awWheelZoomDir = 3, awWinCaptionOff = 1, awWinCaptionHeight = 0;
    awNewWinScale = 50, awNewWinWidth = 11, awPlanEyeHeight = 1, awWinFillFrame = 1;
    kvtest::resetAll();
    EXPECT_EQ(awAutoScroll, 1);
    EXPECT_EQ(awWheelZoomDir, -1);
    EXPECT_EQ(awWinCaptionOff, 0);
    EXPECT_EQ(awWinCaptionHeight, 18);
    EXPECT_EQ(awNewWinScale, 200);
    EXPECT_EQ(awNewWinWidth, 800);
    EXPECT_EQ(awPlanEyeHeight, 100000);
    EXPECT_EQ(awWinFillFrame, 0);
}

}  // namespace viewscroll_test
