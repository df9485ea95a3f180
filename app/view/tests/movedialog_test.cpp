// The view movement dialog over scripted events and a fake panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <utility>
#include <filesystem>
#include <string>
#include <vector>

#include "db/stream.h"
#include "forms/messages.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "view/hooks.h"
#include "view/inputloop.h"
#include "view/inputsettings.h"
#include "view/movedialog.h"
#include "view/overlayhooks.h"
#include "view/rotate.h"
#include "view/windowophooks.h"
#include "window/modal.h"
#include "view/winhooks.h"

namespace viewmovedialog_test {

using kv::view::table;

auto& gEvents = kvtest::ScriptedEvents::queue;
std::vector<int32_t> gErrors;
std::string gAngleText;
std::string gTemp;

void cell(int32_t, int32_t pane, int32_t field, int32_t, int32_t column, int32_t, const char* text, int32_t length)
{
    if (pane == 2 && field == 6 && column == 3) gAngleText.assign(text, length);  // the edit fields' pane
}

class MoveDialog : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvtest::ScriptedEvents::reset();
        gErrors.clear();
        gAngleText.clear();
        // A folder of this test's own: other test processes, here and in
        // other build trees, make and remove theirs at the same time.
        gTemp = temp.path().string();
        ViewServices s{};
        kv::view::PanelHooks panels{};
        kvtest::ScriptedEvents::install(s);
        panels.panelOpen = [](int32_t) -> int32_t { return 0; };
        panels.panelCell = cell;
        azmSetErrorSink([](const char*, int32_t code, int32_t) { gErrors.push_back(code); });
        s.temporaryFolder = [](char* folder, int32_t capacity) -> int32_t {
            std::snprintf(folder, capacity, "%s/", gTemp.c_str());
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
        fake(1, 3, 5, 600, 600, 0, 1);  // perspective
        fake(2, 3, 6, 600, 600, 0, 1);  // axonometric
        fake(3, 3, 2, 600, 600, 0, 1);  // elevation
        for (int n : {1, 2, 3}) {
            auto i = n - 1;
            table().viewFrame[i] = {0, -1000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
            table().viewTarget[i] = {0, 0, 0};
            table().depthRange[i] = {-10, -50000};
            table().viewExtents[i] = {-5, -5, 5, 5};
            table().viewScale[i] = 1.0;
        }
        awCurWin = 1;
    }
    void TearDown() override
    {
        if (walkWorkFile[0]) std::filesystem::remove(walkWorkFile);
        walkWorkFile[0] = '\0';
        ViewWindows::TearDown();
    }
    kvtest::TempDir temp;
    int32_t typed(int32_t n, int32_t field, int32_t cell, const std::string& text)
    {
        return awMoveViewTyped(n, field, cell, text.data(), static_cast<int32_t>(text.size()));
    }
    double eyeAngle(int32_t n)
    {
        const auto& f = table().viewFrame[n - 1];
        return std::atan2(f[1], f[0]);
    }
};

TEST_F(MoveDialog, TypedValuesAreCheckedAndClamped)
{
    struct Case {
        const char* text;
        double angle;
    } cases[] = {{"200", 170.0}, {"0", 0.01}, {"60", 60.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(typed(1, 6, 3, c.text), 0) << c.text;
        EXPECT_NEAR(awMoveViewAngle(1), c.angle, 1e-9) << c.text;
    }
    // Typed into the running dialog's panel (124 for a perspective window).
    ViewServices s = awViewServices();
    kv::view::PanelHooks panels = kv::view::panelHooks();
    panels.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
        *sub = 124;
        *pane = 1;
        *field = 6;
        *row = 1;
        *column = 3;
    };
    panels.panelCellText = [](int32_t, int32_t, int32_t, char* out, int32_t, int32_t* length) -> int32_t {
        std::memcpy(out, "200", 3);
        return *length = 3, 0;
    };
    awSetViewServices(&s);
    kv::view::setPanelHooks(&panels);
    gEvents = {{124, 300}};
    int32_t w = 1, source = 0, event = 0;
    double point[3];
    awmviw_(1, &w, &source, &event, point);
    EXPECT_EQ(gAngleText, "    170.00");
    EXPECT_EQ(event, 999);

    gErrors.clear();
    const auto before = table().depthRange[0];
    EXPECT_EQ(typed(1, 6, 2, "10"), 4001);   // far = near
    EXPECT_EQ(typed(1, 6, 1, "-1"), 4001);   // near negative
    EXPECT_EQ(typed(1, 2, 1, "abc"), 4001);  // no number
    EXPECT_EQ(typed(1, 4, 2, "-1000"), 4001);  // target onto the eye
    EXPECT_EQ(gErrors, (std::vector<int32_t>{4001, 4001, 4001, 4001}));
    EXPECT_EQ(table().depthRange[0], before);
    EXPECT_EQ(typed(1, 6, 2, "20"), 0);
    EXPECT_DOUBLE_EQ(table().depthRange[0][1], -20.0);
}

TEST_F(MoveDialog, AnElevationKeepsEyeAndTargetLevel)
{
    EXPECT_EQ(typed(3, 2, 3, "500"), 0);  // the eye raised
    EXPECT_DOUBLE_EQ(table().viewFrame[2][2], 500.0);
    EXPECT_DOUBLE_EQ(table().viewTarget[2][2], 500.0);
}

TEST_F(MoveDialog, OrbitTurnsByTheFractionMoved)
{
    // Mode 0: a plain drag orbits; 1/6 of the width from the start.
    const double a0 = eyeAngle(2);
    EXPECT_EQ(awMoveViewStep(2, 0, 0, 300, 0, 300, 100, 300, 0), 0);
    EXPECT_NEAR(eyeAngle(2) - a0, 1.1 * M_PI * (100.0 / 600.0) * 1.0, 1e-9);
    // The eye kept its distance from the target.
    const auto& f = table().viewFrame[1];
    EXPECT_NEAR(std::hypot(f[0], f[1], f[2]), 1000.0, 1e-6);
    // Mode 1 plain: look around from the eye, which stays.
    const auto eye = std::array<double, 3>{f[0], f[1], f[2]};
    EXPECT_EQ(awMoveViewStep(2, 1, 0, 300, 0, 300, 100, 300, 0), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(table().viewFrame[1][k], eye[k], 1e-9);
}

TEST_F(MoveDialog, AZoomPastTheLimitBeepsOnce)
{
    table().viewScale[0] = 1e-5;
    // Shift, dragging down: the factor shrinks the scale below 1e-5.
    EXPECT_EQ(awMoveViewStep(1, 0, 0, 0, 0, 0, 0, 300, 2), 1);
    EXPECT_EQ(awMoveViewStep(1, 0, 0, 0, 0, 0, 0, 300, 2), 1);
    const auto tones = kvui::headless::beeps();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].frequency, 500u);
    EXPECT_EQ(tones[0].milliseconds, 25u);
    EXPECT_DOUBLE_EQ(table().viewScale[0], 1e-5);
}

TEST_F(MoveDialog, RightClickDuringADragRestoresTheView)
{
    const auto before = table().viewFrame[1];
    gEvents = {{402, 1, 0, 300}, {402, 10, 100, 300, 0, 0, 1}, {402, 3, 100, 300}};
    walkFlags = 1;
    int32_t w = 2, source = 0, event = 0;
    double point[3];
    EXPECT_EQ(awmviw_(0, &w, &source, &event, point), 0);
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(table().viewFrame[1][k], before[k], 1e-12) << k;
    EXPECT_EQ(walkFlags, 0);
    EXPECT_EQ(viewBusy, 0);
    // The walk work file was made in the temporary folder, once.
    ASSERT_NE(walkWorkFile[0], '\0');
    EXPECT_TRUE(std::filesystem::exists(walkWorkFile));
    EXPECT_EQ(std::filesystem::path(walkWorkFile).parent_path(), std::filesystem::path(gTemp));
    const std::string first = walkWorkFile;
    awmviw_(0, &w, &source, &event, point);
    EXPECT_EQ(first, walkWorkFile);
}

TEST_F(MoveDialog, NothingWhileTheRotationDisplayRuns)
{
    rotateRunning = 1;
    walkFlags = 1;
    gEvents = {{402, 1, 0, 300}};
    int32_t w = 2, source = 0, event = 5;
    double point[3] = {7, 7, 7};
    EXPECT_EQ(awmviw_(1, &w, &source, &event, point), 0);
    EXPECT_EQ(event, 5);
    EXPECT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(walkWorkFile[0], '\0');
    rotateRunning = 0;
}

// ---- the figures, handles, panel switches and the settings the dialog borrows ----------

namespace EC = kv::db;
using Code = kv::db::ElementCodeTable;

struct Figure {
    int32_t id, code;
    std::vector<double> stream;
};
struct Spy {
    std::vector<Figure> shown;
    std::vector<int32_t> down, cursors, overlayWins, evalFlags, slots, titles;
    std::vector<std::pair<int32_t, int32_t>> symbols;  // window, symbol
    std::vector<std::array<int32_t, 3>> focus;
    std::vector<ViewPointInput> inputs;
    std::deque<std::pair<int32_t, std::array<double, 3>>> snaps;  // event, point in window 1 or 2
    int32_t snapSource = -1;
    std::map<int32_t, int32_t> pickCode;  // window: code of the figure under the cursor
    int32_t nextId = 100, overlay = 1, slot = 1, alias = 0, panelPane = 1, panelField = 0, panelCell = 0;
    // Line-of-sight overlays: the erases (id, in a batch, the batch since
    // closed) and, per new line, how many erased lines were still on screen.
    struct Erase {
        int32_t id;
        bool batched, closed;
    };
    std::vector<Erase> erased;
    std::vector<int32_t> lineIds, staleAtAdd;
} gSpy;

int32_t latest(int32_t code)
{
    for (auto f = gSpy.shown.rbegin(); f != gSpy.shown.rend(); ++f)
        if (f->code == code) return f->id;
    return 0;
}

class MoveDialogFigures : public MoveDialog {
protected:
    void SetUp() override
    {
        MoveDialog::SetUp();
        gSpy = Spy{};
        ViewServices s = awViewServices();
        kv::view::OverlayHooks overlayDoubles = kv::view::overlayHooks();
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        tempDoubles.tempFigure = [](const double* stream, int32_t words, int32_t* id) -> int32_t {
            *id = gSpy.nextId++;
            gSpy.shown.push_back({*id, EC::headerCode16(stream), std::vector<double>(stream, stream + words)});
            return 0;
        };
        tempDoubles.tempFigureDown = [](int32_t id) { gSpy.down.push_back(id); };
        overlayDoubles.snapSymbolsOn = [] { return int32_t{1}; };
        overlayDoubles.tempSymbol = [](int32_t w, int32_t symbol, const double*, int32_t* id) {
            gSpy.symbols.emplace_back(w, symbol);
            *id = gSpy.nextId++;
        };
        overlayDoubles.overlayAddWin = [](int32_t w, const double*, int32_t, int32_t* id) -> int32_t {
            gSpy.overlayWins.push_back(w);
            *id = gSpy.nextId++;
            gSpy.lineIds.push_back(*id);
            gSpy.staleAtAdd.push_back(static_cast<int32_t>(
                std::count_if(gSpy.erased.begin(), gSpy.erased.end(), [](const Spy::Erase& e) { return !e.closed; })));
            return 0;
        };
        overlayDoubles.overlayErase = [](int32_t id) { gSpy.erased.push_back({id, gSpy.overlay == 1, false}); };
        {
            kv::view::PointerHooks pointer = kv::view::pointerHooks();
            pointer.setCursorShape = [](int32_t shape) { gSpy.cursors.push_back(shape); };
            kv::view::setPointerHooks(&pointer);
        }
        s.pickElements = [](int32_t w, const double*, int32_t, int32_t* keys, int32_t, int32_t* count) {
            const auto at = gSpy.pickCode.find(w);
            *count = at != gSpy.pickCode.end() ? 1 : 0;
            if (*count) keys[0] = latest(at->second);
        };
        s.pointSnap = [](int32_t* source, int32_t* event, double* point) -> int32_t {
            if (gSpy.snaps.empty()) return *event = 999, 0;
            *source = gSpy.snapSource;
            *event = gSpy.snaps.front().first;
            std::copy(gSpy.snaps.front().second.begin(), gSpy.snaps.front().second.end(), point);
            gSpy.snaps.pop_front();
            return 0;
        };
        s.getPointInput = [](ViewPointInput* p) { *p = ViewPointInput{1, 2, 7.0, 1, 1}; };
        s.setPointInput = [](const ViewPointInput* p) { gSpy.inputs.push_back(*p); };
        {
            kv::view::RenderHooks render = kv::view::renderHooks();
            render.setEvalProjection = [](int32_t on) { gSpy.evalFlags.push_back(on); };
            kv::view::setRenderHooks(&render);
        }
        overlayDoubles.setOverlayMode = [](int32_t on) {
            // Leaving the batch is what swaps the marked lines off the screen.
            if (on == 0 && gSpy.overlay == 1)
                for (auto& e : gSpy.erased) e.closed = e.closed || e.batched;
            return std::exchange(gSpy.overlay, on);
        };
        s.currentSlotAlias = [] { return gSpy.alias; };
        s.switchDrawingSlot = [](int32_t slot) {
            gSpy.slots.push_back(slot);
            return std::exchange(gSpy.slot, slot);
        };
        panels.panelFocusCell = [](int32_t sub, int32_t field, int32_t cell) {
            gSpy.focus.push_back({sub, field, cell});
        };
        panels.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = 0;
            *pane = gSpy.panelPane;
            *field = gSpy.panelField;
            *row = 1;
            *column = gSpy.panelCell;
        };
        awSetViewServices(&s);
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.setScaleTitle = [](int32_t n) { gSpy.titles.push_back(n); };
        kv::view::setWindowOpHooks(&windows);
        kv::view::setOverlayHooks(&overlayDoubles);
        kv::view::setTempFigureHooks(&tempDoubles);
        kv::view::setPanelHooks(&panels);
    }
    int32_t run(int32_t mode, int32_t n)
    {
        int32_t w = n, source = 0, event = 0;
        double point[3];
        awmviw_(mode, &w, &source, &event, point);
        return event;
    }
};

// The line of sight, the target and the eye as temporary figures sized 5
// pixels at the target, the snap symbols, the overlays in the other
// windows; everything comes down again.
TEST_F(MoveDialogFigures, TheCameraIsShownAndTakenDown)
{
    EXPECT_EQ(run(1, 1), 999);
    ASSERT_EQ(gSpy.shown.size(), 3u);
    const std::vector<double> line = {0, -1000, 0, 0, 0, 0};
    EXPECT_EQ(gSpy.shown[0].code, Code::Segment);
    EXPECT_EQ(std::vector<double>(gSpy.shown[0].stream.begin() + 1, gSpy.shown[0].stream.end()), line);
    // Perspective: r = 5 / scale x |eye - target| / near = 5 x 1000 / 10.
    const std::vector<double>& target = gSpy.shown[1].stream;
    EXPECT_EQ(gSpy.shown[1].code, Code::Sphere);
    EXPECT_EQ(std::vector<double>(target.begin() + 1, target.end()),
              (std::vector<double>{500, 0, 0, 0, 0, 0, 500, 0, 0, 1, 100000}));
    const std::vector<double>& eye = gSpy.shown[2].stream;
    ASSERT_EQ(eye.size(), 15u);
    EXPECT_EQ(gSpy.shown[2].code, Code::Colour);
    EXPECT_EQ(eye[1], EC::intPair(1, 117));
    EXPECT_EQ(EC::headerCode16(&eye[3]), Code::Sphere);
    EXPECT_EQ(std::vector<double>(eye.begin() + 4, eye.begin() + 7), (std::vector<double>{500, -1000, 0}));
    EXPECT_EQ(gSpy.symbols, (std::vector<std::pair<int32_t, int32_t>>{{0, 8}, {-1, 7}}));
    EXPECT_EQ(gSpy.overlayWins, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(gSpy.down, (std::vector<int32_t>{100, 101, 102}));
    EXPECT_EQ(eyeFigureId, 0);
}

// For its run the dialog switches the evaluator's projection flag and the
// projection onto the work plane on, the overlays off, works in the slot
// whose database the current one shares, frees the point input each cycle,
// and gives every one of them back at the end.
TEST_F(MoveDialogFigures, BorrowedSettingsAreGivenBack)
{
    gSpy.alias = 3;
    mySetCursorShape(3);
    EXPECT_EQ(run(1, 1), 999);
    ASSERT_FALSE(gSpy.cursors.empty());
    EXPECT_EQ(gSpy.cursors.back(), 3);  // the cursor given back
    mySetCursorShape(0);
    EXPECT_EQ(gSpy.evalFlags, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(bwForceProject, 0);
    EXPECT_EQ(gSpy.overlay, 1);
    EXPECT_EQ(gSpy.slots, (std::vector<int32_t>{3, 1}));
    ASSERT_EQ(gSpy.inputs.size(), 2u);
    EXPECT_EQ(gSpy.inputs[0].hold, 0);
    EXPECT_EQ(gSpy.inputs[0].heightMode, 1);
    EXPECT_EQ(gSpy.inputs[0].rubber, 0);
    EXPECT_EQ(gSpy.inputs[1].height, 7.0);  // as found
    EXPECT_EQ(gSpy.inputs[1].constraint, 1);
}

// Dragging the eye figure in another window moves the eye and keeps looking
// at the target; in an elevation the target follows the eye's height. The
// point input is held at the eye's height meanwhile.
TEST_F(MoveDialogFigures, TheEyeFigureIsDraggedInAnotherWindow)
{
    gSpy.pickCode[1] = Code::Colour;  // the eye figure under the cursor in window 1
    gSpy.snaps = {{10, {300, -700, 250}}, {4, {300, -700, 250}}};
    gEvents = {{401, 1, 100, 100}};
    EXPECT_EQ(run(0, 3), 999);
    const auto& f = table().viewFrame[2];
    EXPECT_EQ(std::vector<double>(f.begin(), f.begin() + 3), (std::vector<double>{300, -700, 250}));
    EXPECT_EQ(table().viewTarget[2], (std::array<double, 3>{0, 0, 250}));
    const double l = std::hypot(300.0, 700.0);
    EXPECT_NEAR(f[9], 300 / l, 1e-12);
    EXPECT_NEAR(f[10], -700 / l, 1e-12);
    EXPECT_NEAR(f[11], 0.0, 1e-12);
    ASSERT_GE(gSpy.inputs.size(), 2u);
    EXPECT_EQ(gSpy.inputs[1].hold, 1);
    EXPECT_EQ(gSpy.inputs[1].heightMode, 2);
    EXPECT_EQ(gSpy.inputs[1].height, 0.0);
}

// The line of sight in the other windows is rebuilt at every step: each old
// line is erased in a batch that is closed before the next is drawn, so the
// other windows never show two lines and nothing is left at the end.
TEST_F(MoveDialogFigures, OldLinesOfSightLeaveTheOtherWindows)
{
    gSpy.pickCode[1] = Code::Colour;
    gSpy.snaps = {{10, {300, -700, 250}}, {10, {200, -600, 250}}, {4, {200, -600, 250}}};
    gEvents = {{401, 1, 100, 100}};
    EXPECT_EQ(run(0, 3), 999);
    ASSERT_GE(gSpy.lineIds.size(), 6u);  // two windows, the start and each step
    EXPECT_EQ(gSpy.staleAtAdd, std::vector<int32_t>(gSpy.lineIds.size(), 0));
    std::vector<int32_t> erasedIds;
    for (const auto& e : gSpy.erased) {
        erasedIds.push_back(e.id);
        EXPECT_TRUE(e.batched && e.closed) << "line " << e.id;
    }
    EXPECT_EQ(erasedIds, gSpy.lineIds);
}

// The cursor tells what a press would take: the target anywhere (66), the
// eye (66) and the line of sight (67) only in other windows.
TEST_F(MoveDialogFigures, TheCursorShowsTheHandleUnderIt)
{
    struct Case {
        int32_t window, code, cursor;
    } cases[] = {{2, Code::Segment, 67}, {1, Code::Colour, 50}, {2, Code::Colour, 66}, {1, Code::Sphere, 66},
                 {1, Code::Segment, 50}};
    for (const Case& c : cases) {
        gSpy.cursors.clear();
        gSpy.pickCode = {{c.window, c.code}};
        gEvents = {{400 + c.window, 10, 50, 50}};
        run(1, 1);
        ASSERT_GE(gSpy.cursors.size(), 2u);
        EXPECT_EQ(gSpy.cursors[1], c.cursor) << c.window << " " << c.code;
    }
}

// Tab, Up and Down move between the cells of a field, wrapping after the
// third cell, after the second for the distances of a parallel window.
TEST_F(MoveDialogFigures, FocusKeysWrapWithinAField)
{
    struct Case {
        int32_t window, field, cell, key, next;
    } cases[] = {{2, 6, 2, 434, 1}, {2, 6, 1, 432, 2}, {1, 6, 2, 434, 3}, {2, 2, 3, 9, 1}, {2, 4, 1, 432, 3}};
    for (const Case& c : cases) {
        gSpy.focus.clear();
        gSpy.panelField = c.field;
        gSpy.panelCell = c.cell;
        const int32_t panel = c.window == 1 ? 124 : 123;
        gEvents = {{panel, 307, 0, 0, c.key}};
        run(1, c.window);
        ASSERT_EQ(gSpy.focus.size(), 1u) << c.field << " " << c.cell;
        EXPECT_EQ(gSpy.focus[0], (std::array<int32_t, 3>{panel, c.field, c.next}));
    }
}

// "水平" brings the eye to the target's height, and a picked target through
// its label becomes the view's target.
TEST_F(MoveDialogFigures, LevelSwitchAndLabelPick)
{
    table().viewFrame[0][2] = 300;
    gSpy.panelPane = 10;
    gSpy.panelField = 1;
    gEvents = {{124, 1}};
    run(1, 1);
    EXPECT_NEAR(table().viewFrame[0][2], 0.0, 1e-9);

    gSpy.panelPane = 1;
    gSpy.panelField = 2;  // the target's label
    gSpy.snapSource = -2;
    gSpy.snaps = {{10, {1, 1, 1}}, {1, {100, 200, 0}}};
    gEvents = {{123, 1}};
    run(1, 2);
    EXPECT_EQ(table().viewTarget[1], (std::array<double, 3>{100, 200, 0}));
}

// At the end of a cycle the sheet's views follow by being placed again.
TEST_F(MoveDialogFigures, SubViewsFollowAtTheEndOfACycle)
{
    static std::vector<int32_t> placed;
    placed.clear();
    ViewServices s = awViewServices();
    kv::view::PanelHooks panels = kv::view::panelHooks();
    panels.panelCellText = [](int32_t, int32_t, int32_t, char* out, int32_t, int32_t* length) -> int32_t {
        std::memcpy(out, "20000", 5);
        return *length = 5, 0;
    };
    awSetViewServices(&s);
    kv::view::setPanelHooks(&panels);
    kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
    windows.placeSubView = [](int32_t sheet, int32_t v) { placed.push_back(sheet * 100 + v); };
    kv::view::setWindowOpHooks(&windows);
    ASSERT_EQ(fake(5, 1, 12, 600, 600), 5);
    ASSERT_EQ(fake(6, 3, 1, 100, 100, 5), 6);
    ASSERT_EQ(fake(7, 3, 2, 100, 100, 5), 7);
    gSpy.panelField = 6;
    gSpy.panelCell = 2;
    gEvents = {{123, 300}};  // a far distance typed
    run(1, 5);
    EXPECT_EQ(placed, (std::vector<int32_t>{506, 507}));
    // Neither took the sheet's settings as a lifted view would.
    EXPECT_EQ(table().func[5], 1);
    EXPECT_EQ(table().func[6], 2);
}

// A move that comes with the left button up (its release went elsewhere)
// ends the drag where it got to: a right click after it ends the dialog
// instead of restoring the view.
TEST_F(MoveDialogFigures, AMoveWithTheButtonUpEndsTheDrag)
{
    const auto before = table().viewFrame[1];
    gEvents = {{402, 1, 0, 300}, {402, 10, 100, 300, 0, 0, 1}, {402, 10, 120, 300}, {402, 3, 120, 300}};
    EXPECT_EQ(run(0, 2), -1);
    EXPECT_NE(table().viewFrame[1], before);
}

// A zoom with Shift in a perspective window changes the scale, and the
// scale caption follows.
TEST_F(MoveDialogFigures, AZoomUpdatesTheScaleCaption)
{
    const double before = table().viewScale[0];
    EXPECT_EQ(awMoveViewStep(1, 0, 0, 300, 0, 300, 0, 290, 2), 0);
    EXPECT_NE(table().viewScale[0], before);
    EXPECT_EQ(gSpy.titles, (std::vector<int32_t>{1}));
}

}  // namespace viewmovedialog_test
