// Zoom by factor and by drag, the zoom command's box and click, the home
// view and the standard views.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "forms/messages.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "view/displayhooks.h"
#include "view/history.h"
#include "view/overlayhooks.h"
#include "view/placement.h"
#include "view/services.h"
#include "view/sheetbind.h"
#include "view/transform.h"
#include "view/zoom.h"
#include "window/events.h"
#include "kvui/winconst.h"

namespace viewzoom_test {

using kv::view::table;
using Event = kvtest::ScriptedEvent;

// The model box starts with its minimum above its maximum, which the al3get hook below reports as
// an empty model by returning 1.
struct Spy {
    std::vector<int32_t> errors;
    int refreshes = 0;
    int32_t scopeAll = 0;
    std::array<double, 6> modelBox{1, 1, 1, 0, 0, 0};
};
Spy spy;

class Zoom : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        spy = Spy{};
        kvtest::ScriptedEvents::reset();
        awScaleMax = 1000;
        awScaleMin = 0.00001;
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);
        ViewServices s = awViewServices();
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        kvtest::ScriptedEvents::install(s);
        azmSetErrorSink([](const char*, int32_t code, int32_t) { spy.errors.push_back(code); });
        kv::view::DisplayListHooks lists{};
        lists.repaint = [](int32_t) { ++spy.refreshes; };
        s.awGetScopeAll = []() -> int32_t { return spy.scopeAll; };
        tempDoubles.al3get = [](int32_t, double* box) -> int32_t {
            std::copy(spy.modelBox.begin(), spy.modelBox.end(), box);
            return spy.modelBox[0] > spy.modelBox[3] ? 1 : 0;
        };
        kv::view::setDisplayListHooks(&lists);
        awSetViewServices(&s);
        kv::view::setTempFigureHooks(&tempDoubles);
        // Comes after the window and the pixel size are set, as the view box and projection
        // describe both.
        flat(1);
        awCurWin = 1;
    }
    void TearDown() override
    {
        // The limits are globals that several tests change, so they are put back for whatever runs
        // next.
        awScaleMax = 1000;
        awScaleMin = 0.00001;
        ViewWindows::TearDown();
    }
    // Window n two-dimensional at a scale, its box's corner at the origin.
    static void flat(int32_t n, double scale = 0.01)
    {
        auto& t = table();
        t.viewOptions[n - 1][0] = 1;
        t.viewOptions[n - 1][1] = 2;
        t.viewScale[n - 1] = scale;
        // The box must agree with window size, pixel size and scale: 400 * 0.25 / 0.01 = 10000
        // wide and 7500 high. The projection is rebuilt afterwards because it depends on these
        // values.
        const double w = 400 * 0.25 / scale, h = 300 * 0.25 / scale;
        t.viewExtents[n - 1] = {0, 0, w, h};
        awBuildProjection(n);
    }
    static int32_t entries()
    {
        int32_t pos[3];
        awGetViewHistoryPos(1, pos);
        // A first position of 0 means an empty history. Otherwise the entries run from pos[0] to
        // pos[1], and a first position beyond the last means that the ring has wrapped and holds
        // its full ten.
        if (pos[0] == 0) return 0;
        return pos[0] <= pos[1] ? pos[1] - pos[0] + 1 : 10;
    }
    // Runs the zoom command on window 1 with the scripted events.
    static int32_t run(std::deque<Event> events)
    {
        // The queue must be filled before the command starts, since the command takes its events
        // from there until it ends. The result is the event it ended with.
        kvtest::ScriptedEvents::queue = std::move(events);
        int32_t w = 1, event = 0;
        double point[3] = {};
        awpbai(&w, &event, point);
        return event;
    }
    // Returned by value, so a box kept as "before" does not follow later zooms.
    static std::array<double, 4> box() { return table().viewExtents[0]; }
};

TEST_F(Zoom, FactorRespectsTheLimits)
{
    struct Case {
        double scale, factor, max, min, result;
        int32_t error;
    };
    // The limits apply to the resulting scale, not to the factor: 800 * 2 = 1600 is past 1000, and
    // 0.00002 * 0.25 = 0.000005 is below 0.00001. A limit of 0 is no limit.
    const Case cases[] = {
        {800, 2, 1000, 0.00001, 800, 10036},  // past the upper limit
        {800, 2, 0, 0.00001, 1600, 0},        // the limit switched off
        {0.00002, 0.25, 1000, 0.00001, 0.00002, 10036},
        {0.00002, 0.25, 1000, 0, 0.000005, 0},
        {0.01, 2, 1000, 0.00001, 0.02, 0},
    };
    for (const Case& c : cases) {
        spy.errors.clear();
        // Each case counts history entries from zero: a zoom that is carried out adds one, a
        // refused one adds none.
        awClearWinHistory(1);
        flat(1, c.scale);
        awScaleMax = c.max;
        awScaleMin = c.min;
        const auto before = box();
        awpbai2(1, c.factor);
        EXPECT_NEAR(table().viewScale[0], c.result, c.result * 1e-12) << c.scale << " x " << c.factor;
        EXPECT_EQ(spy.errors, c.error ? std::vector<int32_t>{c.error} : std::vector<int32_t>{});
        EXPECT_EQ(entries(), c.error ? 0 : 1);
        if (!c.error) {
            // About the middle of the view box.
            EXPECT_NEAR((box()[0] + box()[2]) / 2, (before[0] + before[2]) / 2, 1e-6);
            EXPECT_NEAR((box()[1] + box()[3]) / 2, (before[1] + before[3]) / 2, 1e-6);
        }
    }
    // Numbers without a window; the calls just have to return.
    awpbai2(0, 2);
    awpbai2(101, 2);
}

TEST_F(Zoom, DragFactor)
{
    struct Case {
        int32_t mode;
        double d, size, factor;
    };
    // In mode 1 the factor falls from 2 by the dragged share of the size but not below 1.1: 50 of
    // 100 gives 1.5, while 95 of 100 would give 1.05 and is raised to 1.1. A size of 0 gives 1, so
    // nothing is zoomed.
    const Case cases[] = {{1, 0, 100, 2}, {1, 100, 100, 1.1}, {1, 50, 100, 1.5}, {1, 95, 100, 1.1},
                          {0, 0, 100, 1}, {2, 100, 100, 0.5}, {2, -100, 100, 1.5}, {1, 10, 0, 1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(awZoomDragFactor(c.mode, c.d, c.size), c.factor) << c.mode << " " << c.d;
}

TEST_F(Zoom, DragZoomsTheWindowOrEveryWindow)
{
    ASSERT_EQ(fake(2, 3, 1, 400, 300), 2);
    flat(2);
    // A control 100 px wide at x 0; the pointer at x 0: factor 2 in mode 1.
    myEventState().position = 0;
    awZoomDrag(1, 1, 0, 0, 100, 20);
    EXPECT_DOUBLE_EQ(table().viewScale[0], 0.02);
    EXPECT_DOUBLE_EQ(table().viewScale[1], 0.01);
    // With the scope set to all, the same drag doubles both windows. Window 1 has been zoomed once
    // already, so it goes from 0.02 to 0.04 while window 2 goes from 0.01 to 0.02.
    spy.scopeAll = 1;
    awZoomDrag(1, 1, 0, 0, 100, 20);
    EXPECT_DOUBLE_EQ(table().viewScale[0], 0.04);
    EXPECT_DOUBLE_EQ(table().viewScale[1], 0.02);
}

TEST_F(Zoom, CommandBoxAndClick)
{
    // A click zooms about the clicked point, which stays where it is on the screen. At (100, 100)
    // in a view centred on (200, 150), factor 2 halves the distance to the centre, giving (150,
    // 125); with shift it doubles, giving (300, 200). A dragged box of 100 x 75 is a quarter of
    // the view, so the scale changes by 4: up when dragged rightwards, down when dragged
    // leftwards.
    const int32_t left = kvui::MK_LBUTTON, shift = kvui::MK_SHIFT;
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::array<double, 4> box;  // in the 400 x 300 units of the case's text
        double scale;
        int32_t error = 0;
    };
    // Pixels: view x = 25 * px, y = 25 * (300 - py); the cases name view
    // units of 25 mm (the box (0, 0, 400, 300)).
    const Case cases[] = {
        {"click", {{401, 1, 100, 200, 0, 0, left}, {401, 4, 100, 200}}, {50, 50, 250, 200}, 0.02},
        {"shift click", {{401, 1, 100, 200, 0, 0, left | shift}, {401, 4, 100, 200, 0, 0, shift}},
         {-100, -100, 700, 500}, 0.005},
        {"box", {{401, 1, 100, 200, 0, 0, left}, {401, 10, 150, 160, 0, 0, left}, {401, 4, 200, 125}},
         {100, 100, 200, 175}, 0.04},
        {"box leftwards", {{401, 1, 200, 200, 0, 0, left}, {401, 4, 100, 125}}, {100, 100, 200, 175}, 0.0025},
        {"within 4 px", {{401, 1, 100, 200, 0, 0, left}, {401, 4, 104, 196}}, {50, 50, 250, 200}, 0.02},
    };
    for (const Case& c : cases) {
        spy.errors.clear();
        awClearWinHistory(1);
        flat(1);
        // Copied into a deque because run() moves its argument into the event queue, while the
        // case itself is const.
        std::deque<Event> events(c.events.begin(), c.events.end());
        EXPECT_EQ(run(events), 999) << c.name;
        EXPECT_NEAR(table().viewScale[0], c.scale, 1e-12) << c.name;
        // The new centre: the box's middle in view units.
        const auto b = box();
        EXPECT_NEAR((b[0] + b[2]) / 2, 25 * (c.box[0] + c.box[2]) / 2, 1e-6) << c.name;
        EXPECT_NEAR((b[1] + b[3]) / 2, 25 * (c.box[1] + c.box[3]) / 2, 1e-6) << c.name;
        EXPECT_EQ(entries(), 1) << c.name;
    }
}

TEST_F(Zoom, CommandRefusesPastTheLimit)
{
    const int32_t left = kvui::MK_LBUTTON;
    flat(1, 800);
    // A click would give 1600. The command still ends normally with 999, so the refusal shows only
    // in the error, the unchanged scale and the empty history.
    EXPECT_EQ(run({{401, 1, 100, 200, 0, 0, left}, {401, 4, 100, 200}}), 999);
    EXPECT_EQ(spy.errors, std::vector<int32_t>{10036});
    EXPECT_EQ(table().viewScale[0], 800);
    EXPECT_EQ(entries(), 0);
    awScaleMax = 0;
    EXPECT_EQ(run({{401, 1, 100, 200, 0, 0, left}, {401, 4, 100, 200}}), 999);
    EXPECT_EQ(table().viewScale[0], 1600);
    // Esc cancels: event -1.
    EXPECT_EQ(run({{0, 3}}), -1);
}

TEST_F(Zoom, HomeViewRestoresExactly)
{
    auto& t = table();
    flat(1);
    t.viewFrame[0] = {1, 2, 7, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.depthRange[0] = {-1, -2};
    t.planHeight[0] = 7;
    awBuildProjection(1);
    // The snapshot is taken from the window's current state, so the camera, depth, height and
    // projection must be set before this call.
    awClearWinHistory(1);  // the home snapshot
    const auto home = t.homeView[0];
    awpbai2(1, 2);
    awPanView(1, 30, 10);
    // Moves the camera as well, so that going home has more to undo than the zoom and the pan.
    t.viewFrame[0][0] = 50;
    const auto before = t.viewExtents[0];
    const double beforeScale = t.viewScale[0];
    awHomeView(1);
    EXPECT_EQ(t.viewFrame[0], home.camera);
    EXPECT_EQ(t.viewTarget[0], home.target);
    EXPECT_EQ(t.depthRange[0], home.depth);
    EXPECT_EQ(t.planHeight[0], home.eyeHeight);
    EXPECT_EQ(t.viewScale[0], home.scale);
    // The box is compared by width and middle: 400 pixels at the home scale make 10000 units about
    // the home centre.
    EXPECT_NEAR(t.viewExtents[0][2] - t.viewExtents[0][0], 400 * 0.25 / 0.01, 1e-9);
    EXPECT_NEAR((t.viewExtents[0][0] + t.viewExtents[0][2]) / 2, (home.box[0] + home.box[2]) / 2, 1e-9);
    // One back step away lies the view before it.
    awViewBack(1);
    EXPECT_EQ(t.viewScale[0], beforeScale);
    EXPECT_EQ(t.viewFrame[0][0], 50);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.viewExtents[0][k], before[k], 1e-9);
}

TEST_F(Zoom, StandardViews)
{
    auto& t = table();
    // A plan window: not a perspective or axonometric window.
    EXPECT_EQ(awStdView(1, 0), 1);
    EXPECT_EQ(awStdView(0, 0), 1);
    // A perspective window showing nothing: 2, no history entry.
    const int32_t persp = 5;
    ASSERT_EQ(fake(3, 3, persp, 400, 300), 3);
    t.viewOptions[2][0] = 2;
    t.viewOptions[2][1] = 3;
    // The spy's model box is still the empty one here, which is what leads to the 2.
    EXPECT_EQ(awStdView(3, 0), 2);
    int32_t pos[3];
    awGetViewHistoryPos(3, pos);
    EXPECT_EQ(pos[0], 0);
    // A model box 10000 x 4000 x 3000: the eye at 12990.38 from the target
    // along the standard Z.
    spy.modelBox = {0, 0, 0, 10000, 4000, 3000};
    t.viewOptions[2][0] = 1;
    ASSERT_EQ(awStdView(3, 0), 0);
    const auto& f = t.viewFrame[2];
    const auto& g = t.viewTarget[2];
    double d = 0, along = 0;
    for (int k = 0; k < 3; ++k) d += (f[k] - g[k]) * (f[k] - g[k]);
    d = std::sqrt(d);
    // Sums the dot product of the unit vector from target to eye with the frame's third axis. A
    // result of 1 means that the two point the same way.
    for (int k = 0; k < 3; ++k) along += (f[k] - g[k]) / d * f[9 + k];
    EXPECT_NEAR(d, 12990.38, 0.01);
    EXPECT_NEAR(along, 1, 1e-9);
    awGetViewHistoryPos(3, pos);
    EXPECT_EQ(pos[0], 1);
}

}  // namespace viewzoom_test
