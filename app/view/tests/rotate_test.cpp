// The rotation display over scripted events, a fake table and fake marks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "db/stream.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "db/figurewrite.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "kvui/window.h"
#include "view/hooks.h"
#include "view/keyset.h"
#include "view/overlayhooks.h"
#include "view/rotate.h"
#include "view/toolkithooks.h"

namespace viewrotate_test {

using kv::view::table;
namespace EC = kv::db;
using Code = kv::db::ElementCodeTable;

auto& gEvents = kvtest::ScriptedEvents::queue;
int32_t gField = 0, gScrollPane = 0, gScrollTo = 0;
std::string gButton;
std::vector<std::pair<std::string, int32_t>> gSettings;
std::vector<double> gLine;  // the last rotation line shown in another window

void eventCell(int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column)
{
    *sub = rotateTableWin;
    *pane = 1;
    *field = gField;
    *row = *column = 1;
}
void scrollEvent(int32_t* sub, int32_t* pane, int32_t* field, int32_t* code)
{
    *sub = rotateTableWin;
    *pane = gScrollPane;
    *field = 1;
    *code = 0;
}
void applyScroll(int32_t, int32_t, int32_t, int32_t, int32_t* scroll) { scroll[2] = gScrollTo; }
void cell(int32_t, int32_t, int32_t field, int32_t, int32_t, int32_t, const char* text, int32_t length)
{
    if (field == 1) gButton.assign(text, length);
}
int32_t tempShow(int32_t, const double* stream, int32_t words, int32_t* id)
{
    gLine.assign(stream + 3, stream + std::min(words, 9));
    *id = 5;
    return 0;
}

class Rotate : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvtest::ScriptedEvents::reset();
        gField = gScrollPane = gScrollTo = 0;
        gButton.clear();
        gSettings.clear();
        gLine.clear();
        ViewServices s{};
        kv::view::TempFigureHooks tempDoubles{};
        kv::view::PanelHooks panels{};
        kvtest::ScriptedEvents::install(s);
        panels.panelOpen = [](int32_t) -> int32_t { return 0; };
        panels.panelEventCell = eventCell;
        panels.panelScrollEvent = scrollEvent;
        panels.panelApplyScroll = applyScroll;
        panels.panelCell = cell;
        tempDoubles.tempShow = tempShow;
        s.settingInt = [](const char* key, int32_t* value) -> int32_t {
            return std::string(key) == "ROUNDSPEED" ? (*value = 1000, 0) : 1;
        };
        s.setSettingInt = [](const char* key, int32_t value) { gSettings.emplace_back(key, value); };
        awSetViewServices(&s);
        kv::view::setTempFigureHooks(&tempDoubles);
        kv::view::setPanelHooks(&panels);
        fake(1, 3, 5, 200, 100, 0, 1);
        fake(2, 3, 1, 200, 100, 0, 1);
        awCurWin = 1;
        ASSERT_EQ(awOpenRotateTable(1), 0);
    }
    // Runs the animation of window 1 about the origin at distance 1000.
    int32_t run(int32_t running, int32_t* event, double* centre, double* distance)
    {
        int32_t source = -1, mode = 0, keys[1] = {}, count = 0;
        const double axis[3] = {0, 0, 1};
        return awRotateView(&source, event, centre, axis, distance, running, &mode, keys, &count);
    }
    // Moves a bar of the table (pane 2 speed, 3 distance) while the display
    // runs from distance 1000; the distance it ends with.
    double moveBar(int32_t pane, int32_t position)
    {
        gScrollPane = pane;
        gScrollTo = position;
        gEvents = {{rotateTableWin, 1}};
        int32_t event = 0;
        double centre[3] = {0, 0, 0}, distance = 1000;
        run(1, &event, centre, &distance);
        return distance;
    }
    double eyeDistance()
    {
        const auto& f = table().viewFrame[0];
        const auto& t = table().viewTarget[0];
        return std::hypot(f[0] - t[0], f[1] - t[1], f[2] - t[2]);
    }
};

TEST(RotateStep, SpeedGivesTheStepAngle)
{
    EXPECT_DOUBLE_EQ(awRotateStepAngle(0), 0.01);
    EXPECT_DOUBLE_EQ(awRotateStepAngle(300), 3.01);
    EXPECT_DOUBLE_EQ(awRotateStepAngle(1000), 10.01);
}

// Builds a record: header then payload.
void put(std::vector<double>& f, int32_t code, std::initializer_list<double> payload)
{
    f.push_back(EC::makeHeader(code, static_cast<int32_t>(payload.size())));
    f.insert(f.end(), payload);
}

TEST_F(Rotate, TheFirstDecidingRecordGivesTheAxis)
{
    struct Case {
        const char* what;
        std::vector<double> figure;
        int32_t status;
        double axis[3];
    };
    std::vector<Case> cases;
    {
        std::vector<double> f;
        put(f, Code::Segment, {1, 1, 1, 4, 1, 1});
        cases.push_back({"segment along x", f, 0, {1, 0, 0}});
    }
    {
        std::vector<double> f;
        put(f, Code::Colour, {0, 0});
        put(f, Code::PointVec, {0, 0, 0, 0, 2, 0});
        cases.push_back({"attribute skipped, point with vector", f, 0, {0, 2, 0}});
    }
    {
        std::vector<double> f;
        f.push_back(EC::makeHeader(Code::AttrPush, 1));
        f.push_back(EC::intPair(3, 0));
        put(f, Code::Face, {9, 9});  // inside the bracket: skipped with it
        put(f, Code::Segment, {0, 0, 0, 0, 0, -3});
        cases.push_back({"bracket skipped", f, 0, {0, 0, -1}});
    }
    {
        std::vector<double> f;
        f.push_back(EC::makeHeader(Code::Set, 7));
        put(f, Code::Segment, {0, 0, 0, 0, 5, 0});
        cases.push_back({"set entered", f, 0, {0, 1, 0}});
    }
    {
        std::vector<double> f;
        put(f, Code::Point, {1, 2, 3});
        cases.push_back({"nothing decides", f, 1, {0, 0, 1}});
    }
    {
        std::vector<double> f;
        f.push_back(EC::makeHeader(Code::Segment, 40));  // runs past the figure
        f.insert(f.end(), 6, 0.0);
        cases.push_back({"damaged", f, 2, {0, 0, 1}});
    }
    {
        std::vector<double> f;
        put(f, Code::PointMember, {0, 0, 0, 0, 0, 1});  // word 7 missing
        cases.push_back({"short point member", f, 1, {0, 0, 1}});
    }
    for (const Case& c : cases) {
        double axis[3] = {7, 7, 7};
        int32_t box = 0;
        EXPECT_EQ(awRotateAxisOfFigure(c.figure.data(), static_cast<int32_t>(c.figure.size()), axis, &box), c.status)
            << c.what;
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(axis[i], c.axis[i]) << c.what << " " << i;
        EXPECT_EQ(box, -1) << c.what;
    }
}

TEST_F(Rotate, ACircleGivesItsNormalAndABoardItsOwnBox)
{
    const AgGenerators saved = agGenerators();
    AgGenerators g = saved;
    g.agOutlineToPointElement = agOutlineToPointElement;
    agSetGenerators(&g);
    struct Restore {
        AgGenerators s;
        ~Restore() { agSetGenerators(&s); }
    } restore{saved};
    std::vector<double> f;
    // start, centre, radius, normal, tolerance factor
    put(f, Code::Circle, {1, 0, 0, 0, 0, 0, 1, 0, 3, 4, 1});
    double axis[3];
    int32_t box = 0;
    ASSERT_EQ(awRotateAxisOfFigure(f.data(), static_cast<int32_t>(f.size()), axis, &box), 0);
    EXPECT_DOUBLE_EQ(axis[1], 0.6);
    EXPECT_DOUBLE_EQ(axis[2], 0.8);

    f.back() = 0.0;  // a tolerance factor the expansion refuses is no reason to fail...
    f.clear();
    put(f, Code::Circle, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1});  // ...but a zero normal is
    EXPECT_EQ(awRotateAxisOfFigure(f.data(), static_cast<int32_t>(f.size()), axis, &box), 2);

    std::vector<double> b;
    put(b, Code::Point, {0, 0, 0});
    b.push_back(EC::makeHeader(Code::HeightSolid, 5));
    b.push_back(EC::makeHeader(Code::Colour, 1));
    b.push_back(0.0);
    b.insert(b.end(), {0.0, 1.0, 0.0});
    ASSERT_EQ(awRotateAxisOfFigure(b.data(), static_cast<int32_t>(b.size()), axis, &box), 0);
    EXPECT_EQ(box, 4);
    EXPECT_DOUBLE_EQ(axis[1], 1.0);
}

TEST_F(Rotate, CheckedXAndYTurnAboutTheDiagonal)
{
    rotateAxisSwitch[2] = 0;
    rotateAxisSwitch[0] = rotateAxisSwitch[1] = 1;
    gEvents = {{401, 18}};  // one tick, then the input ends
    int32_t event = 0;
    double centre[3] = {0, 0, 0}, distance = 1000;
    EXPECT_EQ(run(1, &event, centre, &distance), 1);
    ASSERT_EQ(gLine.size(), 6u);
    EXPECT_DOUBLE_EQ(gLine[3] - gLine[0], 100000.0);  // 2 x 100000 x 0.5
    EXPECT_DOUBLE_EQ(gLine[4] - gLine[1], 100000.0);
    EXPECT_DOUBLE_EQ(gLine[5] - gLine[2], 0.0);
    // The view turned, the target stayed and the distance was kept.
    EXPECT_NEAR(eyeDistance(), 1000.0, 1e-9);
    EXPECT_DOUBLE_EQ(table().viewTarget[0][0], 0.0);
    EXPECT_EQ(rotateRunning, 0);
}

TEST_F(Rotate, TicksWhileStoppedChangeNothing)
{
    gEvents = {{401, 18}, {401, 18}};
    int32_t event = 0;
    double centre[3] = {0, 0, 0}, distance = 1000;
    run(0, &event, centre, &distance);
    const auto before = table().viewFrame[0];
    gEvents = {{401, 18}};
    run(0, &event, centre, &distance);
    EXPECT_EQ(table().viewFrame[0], before);
    EXPECT_EQ(gButton, " 実  行");
}

TEST_F(Rotate, DistanceBarAndRunButton)
{
    EXPECT_DOUBLE_EQ(moveBar(3, 50), 5000.0);
    EXPECT_NEAR(eyeDistance(), 5000.0, 1e-9);

    gScrollPane = 0;
    gField = 1;  // the run button stops the running display
    gEvents = {{rotateTableWin, 1}};
    int32_t event = 0;
    double centre[3] = {0, 0, 0}, distance = 1000;
    run(1, &event, centre, &distance);
    EXPECT_EQ(gButton, " 実  行");
    EXPECT_EQ(rotateRunning, 0);
}

TEST_F(Rotate, ALeftPressSetsANewCentreAndTheTableCloseEnds)
{
    gEvents = {{401, 1, 100, 50}};
    int32_t event = 0;
    double centre[3] = {0, 0, 0}, distance = 1000;
    EXPECT_EQ(run(1, &event, centre, &distance), 0);
    EXPECT_EQ(rotateRunning, 0);

    gEvents = {{rotateTableWin, 15}};
    EXPECT_EQ(run(1, &event, centre, &distance), 1);
    EXPECT_EQ(event, -1);
}

TEST_F(Rotate, TheSpeedIsReadAndWrittenBack)
{
    EXPECT_EQ(rotateSpeed, 1000);  // read when the table opened
    moveBar(2, 0);
    awCloseRotateTable();
    ASSERT_EQ(gSettings.size(), 1u);
    EXPECT_EQ(gSettings[0].first, "ROUNDSPEED");
    EXPECT_EQ(gSettings[0].second, 0);
    EXPECT_EQ(awOpenRotateTable(1), 0);
    EXPECT_EQ(awOpenRotateTable(1), 1);  // already open
}

// The table opens in the lower left corner of the rotating window's drawing
// area on the screen, wherever the window's frame lies in the main window.
TEST_F(Rotate, TheTableOpensInTheDrawingAreasLowerLeftCorner)
{
    static std::vector<std::pair<int32_t, int32_t>> moves;
    moves.clear();
    awCloseRotateTable();
    ViewServices s = awViewServices();
    kv::view::PanelHooks panels = kv::view::panelHooks();
    panels.panelSize = [](int32_t, int32_t* w, int32_t* h) { *w = 180, *h = 120; };
    panels.panelMove = [](int32_t, int32_t x, int32_t y) -> int32_t { return moves.emplace_back(x, y), 0; };
    awSetViewServices(&s);
    kv::view::setPanelHooks(&panels);
    ASSERT_EQ(open(3, 3, 5, 300, 200), 3);
    ASSERT_EQ(awOpenRotateTable(3), 0);
    kvui::Point corner{0, 200};
    ASSERT_TRUE(kvui::clientToScreen(table().canvasWnd[2], &corner));
    ASSERT_NE(corner.y, 200) << "the canvas lies at the screen's origin: the test shows nothing";
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, corner.x);
    EXPECT_EQ(moves[0].second + 120, corner.y);
}

// A press on the target mark in another window drags it: the point input
// is held at the mark's height, the distance and its bar follow the target,
// and the release frees the input again.
TEST_F(Rotate, TheTargetMarkIsDraggedInAnotherWindow)
{
    static std::vector<ViewPointInput> inputs;
    static std::vector<int32_t> bars;
    inputs.clear();
    bars.clear();
    ViewServices s = awViewServices();
    kv::view::OverlayHooks overlayDoubles = kv::view::overlayHooks();
    kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
    kv::view::PanelHooks panels = kv::view::panelHooks();
    tempDoubles.tempShowB = [](int32_t, const double*, int32_t words, int32_t* id) -> int32_t {
        *id = words == 13 ? 6 : 7;  // target, eye
        return 0;
    };
    static double press[3];
    s.pickElements = [](int32_t w, const double* point, int32_t, int32_t* keys, int32_t, int32_t* count) {
        *count = w == 2 ? 1 : 0;
        keys[0] = 6;
        std::copy(point, point + 3, press);
    };
    s.getPointInput = [](ViewPointInput* p) { *p = ViewPointInput{}; };
    s.setPointInput = [](const ViewPointInput* p) { inputs.push_back(*p); };
    panels.panelScrollBar = [](int32_t, int32_t pane, int32_t, int32_t, int32_t, int32_t position) {
        if (pane == 3) bars.push_back(position);
    };
    static std::vector<int32_t> overlays;
    overlays.clear();
    overlayDoubles.setOverlayMode = [](int32_t on) {
        overlays.push_back(on);
        return 1 - on;
    };
    awSetViewServices(&s);
    kv::view::setOverlayHooks(&overlayDoubles);
    kv::view::setTempFigureHooks(&tempDoubles);
    kv::view::setPanelHooks(&panels);
    gEvents = {{402, 1, 100, 50}, {402, 10, 150, 20}, {402, 4, 150, 20}};
    int32_t event = 0;
    double centre[3] = {0, 0, 0}, distance = 1000;
    EXPECT_EQ(run(0, &event, centre, &distance), 1);  // no new centre: the input then ended
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].heightMode, 2);
    EXPECT_EQ(inputs[0].hold, 1);
    EXPECT_DOUBLE_EQ(inputs[0].height, press[2]);  // the foot on the vertical axis through the target
    EXPECT_EQ(inputs[1].heightMode, 1);
    const auto& t = table().viewTarget[0];
    EXPECT_GT(std::hypot(t[0], t[1]), 1.0);  // the target followed the move
    EXPECT_NEAR(distance, eyeDistance(), 1e-9);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.back(), static_cast<int32_t>(distance / 100.0));
    // Each repaint (the start and the move) draws the marks with the overlays
    // on, and the end takes them down so.
    EXPECT_EQ(overlays, (std::vector<int32_t>{1, 0, 1, 0, 1, 0}));
}

// A press in the rotating window hands the element it picked to the
// command with the new centre; the command and the animation show their
// guidance, and the element-index mode comes back as it was.
TEST_F(Rotate, ALeftPressPicksAnElementAndTheCommandKeepsTheIndexMode)
{
    static std::vector<std::string> guides;
    guides.clear();
    const int32_t before = aoSetElemIndexMode(4);
    ViewServices s = awViewServices();
    kv::view::GuideHooks guide = kv::view::guideHooks();
    s.pickElements = [](int32_t w, const double*, int32_t, int32_t* keys, int32_t, int32_t* count) {
        *count = w == 1 ? 1 : 0;
        keys[0] = 42;
    };
    guide.guideText = [](const char* text) { guides.emplace_back(text); };
    awSetViewServices(&s);
    kv::view::setGuideHooks(&guide);
    gEvents = {{401, 1, 100, 50}};
    int32_t source = -1, event = 0, mode = 0, keys[10] = {}, count = 10;
    double centre[3] = {0, 0, 0}, distance = 1000;
    const double axis[3] = {0, 0, 1};
    EXPECT_EQ(awRotateView(&source, &event, centre, axis, &distance, 1, &mode, keys, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(keys[0], 42);

    awCloseRotateTable();
    // The command: a right click at its first input ends it; the display
    // changed the index mode meanwhile.
    s.pointPick = [](int32_t* source, int32_t* event, double*, int32_t*, int32_t, int32_t* count) -> int32_t {
        aoSetElemIndexMode(9);
        *source = -1;
        *event = 3;
        *count = 0;
        return 0;
    };
    awSetViewServices(&s);
    int32_t w = 1;
    awRotateCommand(&w, &event, 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(aoSetElemIndexMode(before), 4);
    ASSERT_EQ(guides.size(), 2u);
    EXPECT_EQ(guides[0], "回転表示しているウィンドウは、パラメータ表やウィンドウの機能で、視点や見え方の変更が可能です。");
    // The prompt is Japanese throughout: no English "or" in it.
    EXPECT_EQ(guides[1], "回転表示する対象か点をクリックしてください。");
    EXPECT_EQ(guides[1].find(" or "), std::string::npos);
}

// An element picked by a press during the display (a stored segment) is read
// as a figure: the points the earlier point input took belong to another
// pick and are not asked for.
TEST_F(Rotate, ARestartReadsTheElementPickedDuringTheDisplay)
{
    static std::vector<std::string> calls;
    static int32_t picked = 0;
    calls.clear();
    kvtest::TempDir dir;
    kvtest::ScratchDatabase drawing(dir.file("d"));
    std::vector<double> segment;
    put(segment, Code::Segment, {0, 0, 0, 3000, 0, 0});
    int32_t position = 0;
    ASSERT_EQ(a7WriteFigure(&picked, segment.data(), static_cast<int32_t>(segment.size()), &position), 0);
    ViewServices s = awViewServices();
    s.pointPick = [](int32_t* source, int32_t* event, double*, int32_t*, int32_t, int32_t* count) -> int32_t {
        *source = -1;
        *event = 1;
        *count = 0;
        return 0;
    };
    s.pickElements = [](int32_t, const double*, int32_t, int32_t* keys, int32_t, int32_t* count) {
        *count = 1;
        keys[0] = picked;
    };
    s.lastPointState = [] { return int32_t{5}; };
    s.pickedPoints = [](double*, int32_t, int32_t* words) {
        calls.push_back("points");
        *words = 0;
    };
    awSetViewServices(&s);
    awCloseRotateTable();
    gEvents = {{401, 1, 100, 50}};
    int32_t w = 1, event = 0;
    awRotateCommand(&w, &event, 0);
    EXPECT_TRUE(calls.empty()) << "the earlier pick's points are not asked for";
}

}  // namespace viewrotate_test
