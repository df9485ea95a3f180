// The two-button gesture, the camera walks, camera turning and target
// moves, eye and target placement and the orbit display, on headless
// windows of 400 x 300 pixels at 0.25 mm a pixel with scripted input and
// the clock moved by the test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "forms/messages.h"
#include "kvtest/reference.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "kvui/headless.h"
#include "kvui/winconst.h"
#include "view/displayhooks.h"
#include "view/gesture2.h"
#include "view/glbind.h"
#include "view/history.h"
#include "view/hooks.h"
#include "view/orbit.h"
#include "view/overlayhooks.h"
#include "view/placement.h"
#include "view/services.h"
#include "view/transform.h"
#include "view/zoom.h"
#include "window/events.h"
#include "window/gditext.h"

namespace gesture2_test {

using kv::view::table;
using Event = kvtest::ScriptedEvent;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kBoth = kvui::MK_LBUTTON | kvui::MK_RBUTTON;

struct Spy {
    std::vector<std::pair<int32_t, uint32_t>> steps;  // forward, clock
    int redraws = 0, homes = 0, fits = 0, repaints = 0;
    std::vector<int32_t> walks;  // mode, or -1 for the continuous walk
    std::vector<int32_t> errors;
    std::vector<std::array<double, 15>> painted;  // camera and target at each repaint
    int postAfterSteps = -1;
    int panelOpens = 0, panelCloses = 0;
    int32_t scrollTo = 0;
};
Spy spy;
kvui::Hwnd gPostTo = nullptr;

void postInput() { kvui::postMessage(gPostTo, 0x200, 0, 0); }

class Gesture : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        spy = Spy{};
        kvtest::ScriptedEvents::reset();
        awScaleMax = 1000;
        awScaleMin = 0.00001;
        mySetPixelSize(0.25, 0.25);
        gPostTo = mainFrame();
        ViewServices s = awViewServices();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        kvtest::ScriptedEvents::install(s);
        s.readEvent = readEvent;
        azmSetErrorSink([](const char*, int32_t code, int32_t) { spy.errors.push_back(code); });
        kv::view::DisplayListHooks lists{};
        lists.repaint = [](int32_t n) {
            ++spy.repaints;
            std::array<double, 15> v{};
            std::copy(table().viewFrame[n - 1].begin(), table().viewFrame[n - 1].end(), v.begin());
            std::copy(table().viewTarget[n - 1].begin(), table().viewTarget[n - 1].end(), v.begin() + 12);
            spy.painted.push_back(v);
        };
        panels.panelOpen = [](int32_t) -> int32_t { return ++spy.panelOpens, 0; };
        panels.panelMove = [](int32_t, int32_t, int32_t) -> int32_t { return 0; };
        panels.panelClose = [](int32_t) { ++spy.panelCloses; };
        panels.panelScrollEvent = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* code) {
            *sub = 121, *pane = 2, *field = 1, *code = 5;
        };
        kv::view::setDisplayListHooks(&lists);
        panels.panelApplyScroll = [](int32_t, int32_t, int32_t, int32_t, int32_t* scroll) { scroll[2] = spy.scrollTo; };
        awSetViewServices(&s);
        kv::view::TempFigureHooks temps{};
        // The windows here have no display to show the grid's records in.
        temps.aodpt1 = [](int32_t, const double*, int32_t, int32_t, int32_t*, int32_t*) -> int32_t { return 0; };
        kv::view::setTempFigureHooks(&temps);
        kv::view::setPanelHooks(&panels);
        kv::view::GestureActions a{};
        a.redraw = [](int32_t) { ++spy.redraws; };
        a.historyStep = [](int32_t, int32_t forward) {
            spy.steps.push_back({forward, kvui::getTickCount()});
            if (static_cast<int>(spy.steps.size()) == spy.postAfterSteps) postInput();
        };
        a.home = [](int32_t) { ++spy.homes; };
        a.fit = [](int32_t) -> int32_t { return ++spy.fits, 0; };
        a.walk = [](int32_t mode, int32_t*, int32_t*, double*) -> int32_t { return spy.walks.push_back(mode), 0; };
        a.continuousWalk = [](int32_t*, int32_t*, double*) -> int32_t { return spy.walks.push_back(-1), 0; };
        kv::view::setGestureActions(&a);
        awCurWin = 1;
    }
    void TearDown() override
    {
        kv::view::setGestureActions(nullptr);
        ViewWindows::TearDown();
    }
    // The scripted reader, with a timer event's id (its value) in wParam.
    static void readEvent(int32_t* source, int32_t* code)
    {
        kvtest::ScriptedEvents::readEvent(source, code);
        if (*code == 18) myEventState().wParam = static_cast<kvui::WParam>(kvtest::ScriptedEvents::last.value);
    }
    // Window n: kind, function, 400 x 300, 2D or 3D, parallel or perspective.
    int32_t window(int32_t n, int32_t kind, int32_t func, int32_t display, int32_t projection)
    {
        EXPECT_EQ(fake(n, kind, func, 400, 300), n);
        auto& t = table();
        const int i = n - 1;
        t.viewOptions[i][0] = projection;
        t.viewOptions[i][1] = display;
        t.viewScale[i] = 0.01;
        t.viewExtents[i] = {-5000, -3750, 5000, 3750};
        t.depthRange[i] = {-1000, -100000};
        // Looking from the front: eye (0, -1000, 0) at the origin.
        t.viewFrame[i] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
        t.viewTarget[i] = {0, 0, 0};
        t.drawScaleRatio[i] = 1;
        awBuildProjection(n);
        return n;
    }
    static std::array<double, 3> viewAt(int32_t n, int32_t x, int32_t y)
    {
        std::array<double, 3> p{};
        const int32_t px[2] = {x, y};
        awPixelsToView(n, px, 1, p.data());
        return p;
    }
    static int32_t entries(int32_t n)
    {
        int32_t pos[3];
        awGetViewHistoryPos(n, pos);
        if (pos[0] == 0) return 0;
        return pos[0] <= pos[1] ? pos[1] - pos[0] + 1 : 10;
    }
    // The chord pressed at (200, 150) of window 1, then the events; the
    // input loop's filter holds viewBusy meanwhile.
    static int32_t chord(std::deque<Event> events, int32_t x = 200, int32_t y = 150)
    {
        kvtest::ScriptedEvents::queue = std::move(events);
        int32_t w = 1, event = 1;
        auto p = viewAt(1, x, y);
        viewBusy = 1;
        awscmn(&w, &event, p.data());
        viewBusy = 0;
        return event;
    }
    static Event move(int32_t dx, int32_t dy, int32_t keys = kBoth) { return {401, 10, 200 + dx, 150 - dy, 0, 0, keys}; }
    static Event release(int32_t dx, int32_t dy, int32_t code = 6)
    {
        return {401, code, 200 + dx, 150 - dy, 0, 0, int32_t(code == 6 ? kvui::MK_LBUTTON : kvui::MK_RBUTTON)};
    }
};

TEST_F(Gesture, DirectionsAndTheirActions)
{
    window(1, 3, 6, 3, 1);
    postInput();  // input waits: the repeat never falls due
    struct Case {
        int32_t dx, dy;
        bool shift;
        int32_t state;
        int redraws, homes, fits;
        std::vector<int32_t> steps;
    };
    const Case cases[] = {
        {0, 30, false, 1, 1, 0, 0, {}},   {-30, 0, false, 3, 0, 0, 0, {0}}, {30, 0, false, 4, 0, 0, 0, {1}},
        {-30, -30, false, 5, 0, 1, 0, {}}, {30, 30, false, 8, 0, 0, 1, {}},  {0, -30, false, 0, 0, 0, 0, {}},
        {-20, -5, false, 5, 0, 1, 0, {}},  {-21, -5, false, 3, 0, 0, 0, {0}}, {-30, 0, true, 4, 0, 0, 0, {1}},
    };
    for (const Case& c : cases) {
        spy.steps.clear();
        spy.redraws = spy.homes = spy.fits = 0;
        const int32_t keys = kBoth | (c.shift ? int32_t(kvui::MK_SHIFT) : 0);
        chord({move(c.dx, c.dy, keys), release(c.dx, c.dy)});
        EXPECT_EQ(awGestureLast, c.state) << c.dx << ", " << c.dy;
        EXPECT_EQ(spy.redraws, c.redraws) << c.dx << ", " << c.dy;
        EXPECT_EQ(spy.homes, c.homes) << c.dx << ", " << c.dy;
        EXPECT_EQ(spy.fits, c.fits) << c.dx << ", " << c.dy;
        std::vector<int32_t> steps;
        for (auto s : spy.steps) steps.push_back(s.first);
        EXPECT_EQ(steps, c.steps) << c.dx << ", " << c.dy;
    }
    // Back into the dead zone after a direction: nothing.
    spy.steps.clear();
    chord({move(-30, 0), move(-5, 0), release(-5, 0)});
    EXPECT_EQ(awGestureLast, 0);
    EXPECT_TRUE(spy.steps.empty());
    // The classification alone, with Shift swapping the pairs.
    EXPECT_EQ(awGestureState(3, 4, 0, 2), 2);
    EXPECT_EQ(awGestureState(3, 4, 1, 2), 0);
    EXPECT_EQ(awGestureState(30, 30, 1, 0), 5);
    EXPECT_EQ(awGestureState(-30, 30, 1, 0), 7);
}

TEST_F(Gesture, ZoomBoxes)
{
    window(1, 3, 6, 3, 1);
    postInput();
    chord({move(30, -30), release(30, -30)});
    EXPECT_EQ(awGestureLast, 7);
    EXPECT_NEAR(table().viewScale[0], 0.1, 1e-9);  // 300 / 30 pixels
    EXPECT_EQ(entries(1), 1);
    window(1, 3, 6, 3, 1);
    chord({move(-30, 30), release(-30, 30)});
    EXPECT_EQ(awGestureLast, 6);
    EXPECT_NEAR(table().viewScale[0], 0.01 * 30 / 400, 1e-12);
    // Both sides of no length: message 10036, the view kept, one entry more.
    awClearWinHistory(1);
    const double before = table().viewScale[0];
    const auto s = viewAt(1, 100, 100);
    EXPECT_EQ(awGestureZoomBox(1, 7, s.data(), s.data()), 1);
    EXPECT_EQ(spy.errors, std::vector<int32_t>{10036});
    EXPECT_EQ(table().viewScale[0], before);
    EXPECT_EQ(entries(1), 1);
    // One side of no length: sized by the other.
    const auto r = viewAt(1, 100, 130);
    EXPECT_EQ(awGestureZoomBox(1, 7, s.data(), r.data()), 0);
    EXPECT_NEAR(table().viewScale[0], before * 10, before * 1e-9);
}

TEST_F(Gesture, HeldStillRepeatsTheHistory)
{
    window(1, 3, 6, 3, 1);
    spy.postAfterSteps = 2;
    const uint32_t start = kvui::getTickCount();
    chord({move(-30, 0), release(-30, 0)});
    ASSERT_EQ(spy.steps.size(), 2u);
    EXPECT_EQ(spy.steps[0].first, 0);
    EXPECT_NEAR(static_cast<double>(spy.steps[0].second - start), 1200, 5);
    EXPECT_NEAR(static_cast<double>(spy.steps[1].second - start), 2400, 5);
    EXPECT_EQ(awGestureLast, 3);
}

TEST_F(Gesture, ClicksWithoutMovement)
{
    // A drawing window centres on the press point (the pan by the press
    // point's offset from the middle), one entry.
    window(1, 2, 11, 2, 1);
    window(2, 2, 11, 2, 1);
    postInput();
    chord({{401, 6, 150, 100, 0, 0, 1}}, 150, 100);
    EXPECT_EQ(awGestureLast, 2);
    EXPECT_EQ(entries(1), 1);
    const auto& r = table().clientRect[1];
    awPanView(2, (r[2] - r[0]) / 2 - 150, (r[1] - r[3]) / 2 - 100);
    EXPECT_EQ(table().viewExtents[0], table().viewExtents[1]);
    EXPECT_NE(table().viewExtents[0], (std::array<double, 4>{-5000, -3750, 5000, 3750}));
    EXPECT_TRUE(spy.walks.empty());
    // A perspective window: left released first walks on, right first steps.
    window(1, 3, 5, 3, 2);
    chord({release(0, 0, 4)});
    chord({release(0, 0, 6)});
    EXPECT_EQ(spy.walks, (std::vector<int32_t>{-1, 0}));
    // A plan window's left release steps in mode 2.
    window(1, 3, 1, 3, 1);
    chord({release(0, 0, 4)});
    EXPECT_EQ(spy.walks.back(), 2);
}

// ---- the camera walk -------------------------------------------------------------------------

class Walk : public Gesture {
protected:
    static int32_t walk(int32_t mode, std::deque<Event> events, int32_t keys = kBoth)
    {
        kvtest::ScriptedEvents::queue = std::move(events);
        myEventState().mouseKeys = static_cast<uint32_t>(keys);
        int32_t w = 1, event = 0;
        auto p = viewAt(1, 200, 150);
        awmviw0(mode, &w, &event, p.data());
        return event;
    }
    static Event at(int32_t x, int32_t y, int32_t keys = kBoth) { return {401, 10, x, y, 0, 0, keys}; }
};

TEST_F(Walk, EndsAndCancels)
{
    // A plan window ends at the first move, unchanged.
    window(1, 3, 1, 3, 1);
    const auto frame = table().viewFrame[0];
    walk(0, {at(240, 150), at(260, 150)});
    EXPECT_EQ(table().viewFrame[0], frame);
    EXPECT_EQ(spy.repaints, 0);
    EXPECT_EQ(kvtest::ScriptedEvents::queue.size(), 1u);
    // Esc before a move: event -1, no redraw.
    window(1, 3, 6, 3, 1);
    EXPECT_EQ(walk(0, {{401, 30, 0, 0, 27}}), -1);
    EXPECT_EQ(spy.repaints, 0);
    // Esc after moves: the camera, target, box and scale back.
    const auto box = table().viewExtents[0];
    walk(0, {at(240, 150), at(260, 120), {401, 30, 0, 0, 27}});
    EXPECT_GT(spy.repaints, 1);
    EXPECT_EQ(table().viewFrame[0], frame);
    EXPECT_EQ(table().viewExtents[0], box);
    EXPECT_EQ(table().viewScale[0], 0.01);
    EXPECT_EQ(entries(1), 0);
    EXPECT_EQ(viewBusy, 0);
}

TEST_F(Walk, OrbitIsRecordedOnce)
{
    window(1, 3, 6, 3, 1);
    const auto frame = table().viewFrame[0];
    walk(0, {at(260, 150), at(300, 150), {401, 6, 300, 150, 0, 0, 1}});
    // Turned about the vertical through the target: the distance is kept.
    const auto& f = table().viewFrame[0];
    EXPECT_NE(f, frame);
    EXPECT_NEAR(std::hypot(f[0], f[1]), 1000, 1e-6);
    EXPECT_NEAR(f[2], 0, 1e-9);
    EXPECT_EQ(entries(1), 1);
    awViewHistoryStep(1, 0);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(table().viewFrame[0][k], frame[k], 1e-9);
}

TEST_F(Walk, BlockedStepsBeepOnce)
{
    const int32_t shift = kBoth | kvui::MK_SHIFT;
    window(1, 3, 6, 3, 1);
    table().viewScale[0] = 1.1e-5;
    const size_t beeps = kvui::headless::beeps().size();
    walk(0, {at(200, 180, shift), at(200, 200, shift), at(200, 190, shift), at(200, 230, shift)}, shift);
    const auto tones = kvui::headless::beeps();
    ASSERT_EQ(tones.size(), beeps + 2);  // blocked, blocked again (silent), stepped, blocked
    EXPECT_EQ(tones.back().frequency, 500u);
    EXPECT_EQ(tones.back().milliseconds, 25u);
    EXPECT_EQ(spy.repaints, 1);  // the one step
    // A dolly past the target of a perspective window beeps and does not step.
    window(1, 3, 5, 3, 2);
    spy.repaints = 0;
    walk(0, {at(200, 120, shift)}, shift);
    EXPECT_EQ(kvui::headless::beeps().size(), beeps + 3);
    EXPECT_EQ(spy.repaints, 0);
    EXPECT_NEAR(table().viewFrame[0][1], -1000, 1e-9);
}

TEST_F(Walk, ContinuousWalkGoesStraightAhead)
{
    window(1, 3, 5, 3, 2);
    kvui::headless::mouseDown(kvui::MouseButton::Right, 0, 0);  // held
    postInput();                                                // input waits
    kvtest::ScriptedEvents::queue = {{401, 10, 209, 120, 0, 0, kvui::MK_RBUTTON}, {401, 6, 209, 120, 0, 0, 0}};
    int32_t w = 1, event = 0;
    auto p = viewAt(1, 200, 150);
    awContinuousWalk(&w, &event, p.data());
    ASSERT_GE(spy.painted.size(), 1u);
    const auto& v = spy.painted.front();
    const double eye[3] = {0, -850, 0}, target[3] = {0, 150, 0}, X[3] = {1, 0, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(v[k], eye[k], 1e-6);
        EXPECT_NEAR(v[12 + k], target[k], 1e-6);
        EXPECT_NEAR(v[3 + k], X[k], 1e-12);
    }
    // The release takes the last step back and records the walk once.
    EXPECT_EQ(entries(1), 1);
    EXPECT_EQ(viewBusy, 0);
    kvui::headless::mouseUp(kvui::MouseButton::Right, 0, 0);
}

// ---- cameras, eye and target, the orbit ------------------------------------------------------

TEST_F(Gesture, TurnCameraAndRecentre)
{
    double target[3] = {0, 0, 0};
    double camera[12] = {10, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    awTurnCamera(0, target, camera, 2, kPi / 2);
    const double eye[3] = {0, 10, 0}, X[3] = {-1, 0, 0}, Z[3] = {0, 1, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(camera[k], eye[k], 1e-12);
        EXPECT_NEAR(camera[3 + k], X[k], 1e-12);
        EXPECT_NEAR(camera[9 + k], Z[k], 1e-12);
        EXPECT_EQ(target[k], 0);
    }
    // An X axis of no length gives no rotation: the camera is kept.
    double flat[12] = {10, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0};
    const std::vector<double> kept(flat, flat + 12);
    awTurnCamera(1, target, flat, 1, 1.0);
    EXPECT_EQ(std::vector<double>(flat, flat + 12), kept);

    window(1, 3, 6, 3, 1);
    const double to[3] = {100, 0, 0};
    EXPECT_EQ(awRecentreTarget(1, to), 0);
    EXPECT_EQ(table().viewTarget[0], (std::array<double, 3>{100, 0, 0}));
    EXPECT_NEAR(table().viewFrame[0][0], 100, 1e-9);
    EXPECT_NEAR(table().viewFrame[0][1], -1000, 1e-9);
    EXPECT_EQ(entries(1), 1);
    EXPECT_EQ(awRecentreTarget(7, to), 1);
}

TEST_F(Gesture, EyeAndTarget)
{
    window(1, 3, 1, 3, 1);
    const double eye[3] = {0, -2000, 500}, target[3] = {0, 0, 500};
    EXPECT_EQ(awSetEyeTarget(1, eye, target), 1);
    EXPECT_EQ(azerr, 1);
    window(1, 3, 6, 3, 1);
    EXPECT_EQ(awSetEyeTarget(1, target, target), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(spy.repaints, 0);
    EXPECT_EQ(entries(1), 0);
    azerr = 0;
    EXPECT_EQ(awSetEyeTarget(1, eye, target), 0);
    const auto& b = table().viewExtents[0];
    const double w = 2 * 1000 * std::tan(70 * kPi / 180);
    EXPECT_NEAR(b[2] - b[0], w, 1e-6);
    EXPECT_NEAR(w, 5494.955, 1e-3);
    EXPECT_NEAR(table().viewScale[0], 0.01 / (w / 10000), 1e-12);
    EXPECT_NEAR(table().viewFrame[0][1], -2000, 1e-9);
    EXPECT_NEAR(table().viewFrame[0][2], 500, 1e-9);
    EXPECT_EQ(table().viewTarget[0], (std::array<double, 3>{0, 0, 500}));
    EXPECT_EQ(spy.repaints, 1);
    EXPECT_EQ(entries(1), 1);
    EXPECT_EQ(azerr, 0);
}

TEST_F(Gesture, OrbitTicks)
{
    window(1, 3, 6, 3, 1);
    awOrbitTurn(1, (awOrbitStep + 1) / 100.0);
    const auto& f = table().viewFrame[0];
    const double eye[3] = {52.510, -998.620, 0}, X[3] = {0.998620, 0.052510, 0}, Z[3] = {0.052510, -0.998620, 0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(f[k], eye[k], 1e-3);
        EXPECT_NEAR(f[3 + k], X[k], 1e-6);
        EXPECT_NEAR(f[9 + k], Z[k], 1e-6);
    }
    // The target stays at the picture's centre, 1000 in front of the eye.
    double v[3];
    const double origin[3] = {0, 0, 0};
    awModelToView(table().viewFrameCs[0], origin, 1, 1, v);
    EXPECT_NEAR(v[0], 0, 1e-6);
    EXPECT_NEAR(v[1], 0, 1e-6);
    EXPECT_NEAR(v[2], -1000, 1e-6);
    // 120 ticks turn about once round.
    for (int k = 1; k < 120; ++k) awOrbitTurn(1, 3.01);
    EXPECT_NEAR(std::atan2(f[0], -f[1]) * 180 / kPi, 120 * 3.01 - 360, 1e-6);
}

TEST_F(Gesture, OrbitRunsUntilCancelled)
{
    window(1, 3, 6, 3, 1);
    awOrbitStep = 300;
    spy.scrollTo = 0;
    kvtest::ScriptedEvents::queue = {{401, 18, 0, 0, 1}, {121, 306}, {401, 3, 10, 10}};
    int32_t w = 1, event = 0;
    EXPECT_EQ(awOrbitView(&w, &event, 0, nullptr, nullptr), 0);
    // One tick of 3.01 degrees, then the slider at 0: 0.01 degrees.
    const auto& f = table().viewFrame[0];
    EXPECT_NEAR(std::atan2(f[0], -f[1]) * 180 / kPi, 3.02, 1e-9);
    EXPECT_EQ(awOrbitStep, 0);
    EXPECT_EQ(spy.panelOpens, 1);
    EXPECT_EQ(spy.panelCloses, 1);
    int32_t mode = -1;
    awGetDrawMode(1, &mode);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(viewBusy, 0);
    // A timer of another id stops it without turning.
    kvtest::ScriptedEvents::queue = {{401, 18, 0, 0, 2}, {401, 18, 0, 0, 1}};
    awOrbitView(&w, &event, 0, nullptr, nullptr);
    EXPECT_NEAR(std::atan2(f[0], -f[1]) * 180 / kPi, 3.02, 1e-9);
    EXPECT_EQ(kvtest::ScriptedEvents::queue.size(), 1u);
    // The slider's far end turns 10 degrees a tick.
    awOrbitStep = 999;
    awOrbitTurn(1, (awOrbitStep + 1) / 100.0);
    EXPECT_NEAR(std::atan2(f[0], -f[1]) * 180 / kPi, 13.02, 1e-9);
    // A window without 3D: 1, event -1.
    window(2, 3, 6, 2, 1);
    w = 2;
    azerr = 0;
    EXPECT_EQ(awOrbitView(&w, &event, 0, nullptr, nullptr), 1);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(azerr, 1);
}

}  // namespace gesture2_test

namespace gesture2_test {

// The continuous walk's dead-zone square on a window of its own: a 64 x 48
// drawing area cleared white, one step, the square XOR-drawn about the
// start (walk-dead-zone.png, written by data/make-pictures.py).
TEST_F(Walk, DeadZoneSquareIsDrawnAboutTheStart)
{
    ASSERT_EQ(open(1, 3, 5, 64, 48), 1);
    auto& t = table();
    t.viewOptions[0][0] = 2;
    t.viewOptions[0][1] = 3;
    t.viewFrame[0] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    t.viewTarget[0] = {0, 0, 0};
    awBuildProjection(1);
    awSelectGL(1, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    kvui::SwapBuffers(t.awWinDC[0]);
    // Palette 0: colour 0 black, colour 12 red; red XOR white is cyan.
    std::array<int32_t, 39> palette{};
    palette[36] = 255;
    ajwSetPalette(0, "WALK", palette.data(), 13);
    kvui::headless::mouseDown(kvui::MouseButton::Right, 0, 0);
    postInput();
    kvtest::ScriptedEvents::queue = {{401, 10, 32, 4, 0, 0, kvui::MK_RBUTTON}};
    int32_t w = 1, event = 0;
    auto p = viewAt(1, 32, 24);
    awContinuousWalk(&w, &event, p.data());
    EXPECT_EQ(spy.repaints, 1);
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/walk-dead-zone.png", 2, 0));
    kvui::headless::mouseUp(kvui::MouseButton::Right, 0, 0);
}

}  // namespace gesture2_test
