// The pick input: the plain loop's events, and the extended selection's
// pick, window, polygon and segment with inclusion and interference, under
// the program B0INPCW of the shipped source.
#include <gtest/gtest.h>

#include <cstdint>

#include <deque>
#include <string>
#include <vector>

#include "edit/api.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "kvtest/layerfixture.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "layers/selectex.h"
#include "layers/services.h"
#include "layers/table.h"
#include "view/table.h"

namespace selectex_cases {

using kv::layers::SelectEvent;

// What the region picks were asked: which routine, its mode and points.
struct RegionCall {
    std::string routine;
    int32_t mode = -1, window = 0, n = 0;
    std::vector<double> points;
};

std::vector<RegionCall>& calls()
{
    static std::vector<RegionCall> c;
    return c;
}
std::deque<SelectEvent>& script()
{
    static std::deque<SelectEvent> s;
    return s;
}
std::vector<int32_t>& kinds()
{
    static std::vector<int32_t> k;
    return k;
}

int32_t scripted(int32_t kind, SelectEvent* e)
{
    kinds().push_back(kind);
    if (script().empty()) {
        e->window = -3;
        e->code = 3;  // a right button without popup ends every input
        return 0;
    }
    *e = script().front();
    script().pop_front();
    return 0;
}

SelectEvent click(double x, double y, int32_t key = 0)
{
    SelectEvent e;
    e.window = -3;
    e.code = 1;
    e.point[0] = x;
    e.point[1] = y;
    if (key != 0) {
        e.keys[0] = key;
        e.count = 1;
    }
    return e;
}
SelectEvent key(int32_t value)
{
    SelectEvent e;
    e.window = -3;
    e.code = 30;
    e.value = value;
    return e;
}
SelectEvent code(int32_t c)
{
    SelectEvent e;
    e.window = -3;
    e.code = c;
    return e;
}

class SelectInput : public kvtest::LayerDrawing {
protected:
    int32_t boxes = 0;
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        LayerServices l = b0LayerServices();
        l.b0PickInBox = [](int32_t window, const double* p, int32_t* keys, int32_t capacity, int32_t* count) {
            calls().push_back({"box", -1, window, 2, std::vector<double>(p, p + 6)});
            *count = capacity > 0 ? 1 : 0;
            if (*count) keys[0] = 501;
            return int32_t{0};
        };
        l.b0bget = [](int32_t mode, int32_t window, const double* p, int32_t n, int32_t* keys, int32_t capacity,
                      int32_t* count) {
            calls().push_back({"region", mode, window, n, std::vector<double>(p, p + 2 * n)});
            *count = capacity > 1 ? 2 : 0;
            if (*count) keys[0] = 601, keys[1] = 602;
            return int32_t{0};
        };
        b0SetLayerServices(&l);
        calls().clear();
        kinds().clear();
        script().clear();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_LAYERS_PROGRAM_SOURCE, -1), 0);
        kv::layers::setSelectReader(scripted);
        ViewWinDesc d;
        d.width = 800;
        d.height = 600;
        d.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x3000));
        ASSERT_EQ(awRegisterWin(3, &d), 0);
        awCurWin = 3;
        kvui::headless::setIdleHandler([this] {
            for (const auto& w : kvui::headless::listWindows()) {
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                ++boxes;
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, static_cast<kvui::WParam>(kvui::IDOK), 0);
                return true;
            }
            return false;
        });
        b0SelectExSet(1);
    }
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        kv::layers::setSelectReader(nullptr);
        acResetLevels();
        acResetProgramStack();
        awCurWin = 0;
        kvtest::LayerDrawing::TearDown();
    }
    struct Result {
        int32_t status, window, event, count, shape;
        std::vector<int32_t> keys;
    };
    Result run(int32_t shape, int32_t region, std::initializer_list<SelectEvent> events, int32_t max = 10)
    {
        aqInputExtSet(shape, region);
        script().assign(events.begin(), events.end());
        Result r{};
        r.keys.assign(static_cast<size_t>(std::max(max, 1)), 0);
        r.status = b0SelectInput(&r.window, &r.event, r.keys.data(), max, &r.count, &r.shape);
        r.keys.resize(static_cast<size_t>(std::max(r.count, 0)));
        return r;
    }
};

// With the switch off the plain pick loop runs: a click comes back as -1
// with shape 0, a box (event 4) as -1 with shape 1, others as they came.
TEST_F(SelectInput, ThePlainLoopTurnsClicksAndBoxesIntoTakenFigures)
{
    b0SelectExSet(0);
    struct Case {
        int32_t loopEvent, status, event, shape;
    };
    static int32_t loopEvent = 0, loopStatus = 0;
    const Case cases[] = {{1, 0, -1, 0}, {4, 0, -1, 1}, {3, 0, 3, 0}, {999, 0, 999, 0}, {4, 3, 4, 0}};
    LayerServices l = b0LayerServices();
    EditApi edit = kv::edit::api();
    edit.b0PickLoop = [](int32_t* window, int32_t* event, int32_t* keys, int32_t, int32_t* count) {
        *window = -3;
        *event = loopEvent;
        *count = loopEvent == 4 ? 1 : 0;
        if (*count) keys[0] = 77;
        return loopStatus;
    };
    b0SetLayerServices(&l);
    kv::lateTable<EditApi>().install(&edit);
    for (const Case& c : cases) {
        loopEvent = c.loopEvent;
        loopStatus = c.status;
        const Result r = run(1, 0, {});
        EXPECT_EQ(r.status, c.status) << c.loopEvent;
        EXPECT_EQ(r.event, c.event) << c.loopEvent;
        EXPECT_EQ(r.shape, c.shape) << c.loopEvent;
    }
    EXPECT_TRUE(kinds().empty()) << "the extended input never ran";
}

// A figure under the click is taken alone in either region mode; an empty
// click starts a window that selects by box in inclusion mode and by the
// four corners in interference mode.
TEST_F(SelectInput, PicksAndWindowsByRegionMode)
{
    for (int32_t region : {0, 1}) {
        calls().clear();
        const Result r = run(1, region, {click(5, 5, 42)});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.event, -1);
        EXPECT_EQ(r.shape, 0);
        EXPECT_EQ(r.keys, std::vector<int32_t>{42}) << region;
        EXPECT_TRUE(calls().empty()) << "a pick asks no region";
    }
    calls().clear();
    Result r = run(1, 0, {click(10, 20), code(10), click(30, 40)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.event, -1);
    EXPECT_EQ(r.shape, 1);
    EXPECT_EQ(r.keys, std::vector<int32_t>{501});
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].routine, "box");
    EXPECT_EQ(calls()[0].window, 3);
    EXPECT_DOUBLE_EQ(calls()[0].points[0], 10);
    EXPECT_DOUBLE_EQ(calls()[0].points[4], 40);

    calls().clear();
    r = run(1, 1, {click(10, 20), click(30, 40)});
    EXPECT_EQ(r.shape, 1);
    EXPECT_EQ(r.keys, (std::vector<int32_t>{601, 602}));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].routine, "region");
    EXPECT_EQ(calls()[0].mode, 1);
    EXPECT_EQ(calls()[0].n, 4) << "the window's four corners";

    // Esc while the window is dragged ends without a selection; Backspace
    // starts the pick again.
    calls().clear();
    r = run(1, 0, {click(10, 20), key(27)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(calls().empty());
    r = run(1, 0, {click(10, 20), key(8), click(1, 1, 9)});
    EXPECT_EQ(r.keys, std::vector<int32_t>{9});
}

// The segment selects by interference whatever the region mode; the
// polygon by the mode, and only when closed with at least three points.
TEST_F(SelectInput, SegmentsAndPolygons)
{
    Result r = run(3, 0, {click(0, 0), code(10), click(50, 0)});
    EXPECT_EQ(r.shape, 3);
    EXPECT_EQ(r.event, -1);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].mode, 1);
    EXPECT_EQ(calls()[0].n, 2);

    calls().clear();
    r = run(2, 0, {click(0, 0), click(10, 0), key(13), key(27)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count, 0) << "Enter after two points does nothing";
    EXPECT_TRUE(calls().empty());

    r = run(2, 0, {click(0, 0), click(10, 0), click(10, 10), key(13)});
    EXPECT_EQ(r.shape, 2);
    EXPECT_EQ(r.event, -1);
    EXPECT_EQ(r.count, 2);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].mode, 0);
    EXPECT_EQ(calls()[0].n, 3);

    // A point on the previous one is not entered; Backspace takes the last
    // one back.
    calls().clear();
    r = run(2, 1, {click(0, 0), click(10, 0), click(10, 0), key(13), click(10, 10), key(8), click(0, 10),
                   click(5, 20), key(13)});
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].mode, 1);
    EXPECT_EQ(calls()[0].n, 4);
}

// With room for 100 points 99 are entered; the next click shows 4003 and
// adds nothing; Enter still gives the 99.
TEST_F(SelectInput, APolygonBufferFullKeepsItsPoints)
{
    for (int32_t i = 0; i < 100; ++i) script().push_back(click(i, i % 2 == 0 ? 0 : 10));
    script().push_back(key(13));
    std::vector<double> points(300, -1);
    int32_t window = 0, event = 0, n = 0;
    ASSERT_EQ(b0inpCW2(&window, &event, points.data(), 100, &n), 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(n, 99);
    EXPECT_EQ(boxes, 1) << "the full buffer's message";
    EXPECT_DOUBLE_EQ(points[3 * 98], 98);
    EXPECT_EQ(b0inpCW2(&window, &event, points.data(), 2, &n), 2);
}

// The program's commands set and read the shape and the region mode
// between inputs; a command it does not know ends with its message.
TEST_F(SelectInput, TheProgramSetsTheShapeAndTheRegionMode)
{
    const std::string text = "SHAPE 3;REGION 1;";
    ASSERT_EQ(acQueueCommandText(text.c_str(), static_cast<int32_t>(text.size())), 0);
    Result r = run(1, 0, {click(0, 0), click(50, 0)});
    EXPECT_EQ(r.shape, 3) << "the segment the program asked for";
    int32_t shape = 0, region = 0;
    aqInputExtGet(&shape, &region);
    EXPECT_EQ(shape, 3);
    EXPECT_EQ(region, 1);
    const std::string flip = "REGION -1;";
    ASSERT_EQ(acQueueCommandText(flip.c_str(), static_cast<int32_t>(flip.size())), 0);
    r = run(3, 1, {code(27)});
    aqInputExtGet(&shape, &region);
    EXPECT_EQ(region, 0);
    EXPECT_EQ(acProgramStackDepth(), 0) << "the program pulled on the way out";
    r = run(1, 0, {}, 0);
    EXPECT_EQ(r.status, 2) << "no room for any key";
}

TEST_F(SelectInput, WindowCornersAreTheBoxOfTwoPoints)
{
    const double p[6] = {30, 40, 0, 10, 20, 0};
    double out[12] = {};
    b0WinRectCorners(3, p, 0.0, out);
    const double expected[4][2] = {{10, 20}, {30, 20}, {30, 40}, {10, 40}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[3 * i], expected[i][0], 1e-9) << i;
        EXPECT_NEAR(out[3 * i + 1], expected[i][1], 1e-9) << i;
    }
}

}  // namespace selectex_cases
