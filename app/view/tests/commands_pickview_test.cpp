// Views by picked points (three-point views, plan rotation and eye height,
// the section camera), the view-point command, the section depth panel and
// the pointer-mark mode, over fake windows with the point input scripted.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "kvtest/viewwindow.h"
#include "view/overlayhooks.h"
#include "view/hooks.h"
#include "view/pickview.h"
#include "view/planeinput.h"
#include "view/inputsettings.h"
#include "view/section.h"
#include "view/table.h"
#include "view/windowophooks.h"
#include "view/toolkithooks.h"

namespace pickview_test {

using kv::view::table;
using V3 = std::array<double, 3>;

// One scripted answer of the point input. The source is minus the window number for a press in a
// window, or a panel's number such as 126 or 127.
struct Pick {
    int32_t source, event;
    V3 point;
    std::array<int32_t, 5> cell;  // sub, pane, field, row, column of a panel press
};

// What the doubles record and what they answer with. SetUp replaces it whole, so counts and
// scripts start afresh for each case that calls SetUp.
struct Spy {
    std::deque<Pick> picks;
    std::array<int32_t, 5> cell{};
    std::vector<int32_t> errors;
    std::vector<std::string> calls;
    // Each setRubberBand: type and first anchor.
    std::vector<std::pair<int32_t, V3>> bands;
    int32_t bandType = 0;
    std::string fieldText;
    // Typed into the box just before its Enter.
    bool typing = false;
    std::string typed;
    int32_t selected = 0;
    // Goes up in panelOpen and down in panelClose, so 0 at the end means that each box opened was
    // closed again.
    int32_t panelOpen = 0;
    std::vector<int32_t> erased;
    std::array<double, 12> common{};
    int32_t commonSets = 0;
    ViewPointInput input{};
    int32_t panel50 = 0, guideCloses = 0;
    int32_t overlays = 0;  // shown minus erased
};
// The doubles are lambdas without captures, so they reach the fixture's spy through this pointer.
// It must be set before a command under test runs.
Spy* gSpy = nullptr;

constexpr double kTol = 1e-9;

void expectNear(const double* got, const V3& want, const std::string& what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[static_cast<size_t>(k)], kTol) << what << " [" << k << "]";
}

// The history is a ring of ten places with the first and last place in pos, and a first place of 0
// means it is empty. First 1 and last 1 give 1 entry; first 4 and last 3 give (3 - 4 + 10) % 10 +
// 1 = 10, the full ring.
int32_t historyCount(int32_t n)
{
    const auto& pos = table().viewHistoryPos[n - 1];
    if (pos[0] == 0) return 0;
    return (pos[1] - pos[0] + 10) % 10 + 1;
}

class PickView : public kvtest::ViewWindows {
protected:
    Spy spy;
    void SetUp() override
    {
        ViewWindows::SetUp();
        spy = Spy{};
        gSpy = &spy;
        // The mark mode and the mark ids are globals that outlive a test, so they are put in a
        // known state here.
        aqMarkMode = 1;
        for (int32_t& id : aqPointerMarks) id = 0;
        // Starts from the services and hooks already in place and replaces just the calls these
        // tests watch; the rest keep what they had.
        ViewServices s = awViewServices();
        kv::view::OverlayHooks overlayDoubles = kv::view::overlayHooks();
        kv::view::DialogHooks dialog = kv::view::dialogHooks();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        s.pointSnap = [](int32_t* source, int32_t* event, double* point) -> int32_t {
            // An empty script answers with event 999, which ends the commands' input loops.
            // Without it a command that asks once more than the script provides would have nothing
            // to stop it.
            if (gSpy->picks.empty()) {
                *source = 0;
                *event = 999;
                return 0;
            }
            const Pick p = gSpy->picks.front();
            gSpy->picks.pop_front();
            *source = p.source;
            *event = p.event;
            std::copy(p.point.begin(), p.point.end(), point);
            // Kept so that panelEventCell, asked after this press, answers with the cell that
            // belongs to it.
            gSpy->cell = p.cell;
            // The text enters the field only with the Enter press (source 126, event 300), so
            // whatever the command wrote there when it opened the box is replaced at the moment a
            // user would have finished typing.
            if (p.source == 126 && p.event == 300 && gSpy->typing) gSpy->fieldText = gSpy->typed;
            return 0;
        };
        panels.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = gSpy->cell[0], *pane = gSpy->cell[1], *field = gSpy->cell[2], *row = gSpy->cell[3],
            *column = gSpy->cell[4];
        };
        azmSetErrorSink([](const char* routine, int32_t code, int32_t) {
            gSpy->errors.push_back(code);
            gSpy->calls.push_back(std::string("error ") + routine);
        });
        s.setRubberBand = [](int32_t type, const double* anchors, int32_t n) {
            V3 a{};
            // Only the first anchor is kept. A band set without anchors is recorded at the origin.
            if (anchors && n > 0) a = {anchors[0], anchors[1], anchors[2]};
            gSpy->bands.emplace_back(type, a);
            gSpy->bandType = type;
        };
        panels.panelOpen = [](int32_t sub) {
            gSpy->calls.push_back("open " + std::to_string(sub));
            ++gSpy->panelOpen;
            return 0;
        };
        panels.panelClose = [](int32_t sub) {
            gSpy->calls.push_back("close " + std::to_string(sub));
            --gSpy->panelOpen;
        };
        dialog.fieldText = [](int32_t, int32_t, int32_t, char* out, int32_t capacity, int32_t* length) {
            // One place is held back for the closing zero, and the length reported does not count
            // it.
            const auto n = std::min<size_t>(gSpy->fieldText.size(), static_cast<size_t>(capacity - 1));
            std::copy_n(gSpy->fieldText.data(), n, out);
            out[n] = '\0';
            *length = static_cast<int32_t>(n);
        };
        dialog.setFieldText = [](int32_t, int32_t, int32_t, const char* text, int32_t length) {
            gSpy->fieldText.assign(text, static_cast<size_t>(length));
        };
        dialog.selectFieldText = [](int32_t, int32_t, int32_t) { ++gSpy->selected; };
        overlayDoubles.overlayErase = [](int32_t id) {
            gSpy->erased.push_back(id);
            --gSpy->overlays;
        };
        overlayDoubles.overlayAddWin = [](int32_t, const double*, int32_t, int32_t* id) -> int32_t {
            *id = 500 + ++gSpy->overlays;
            return 0;
        };
        s.getPointInput = [](ViewPointInput* settings) { *settings = gSpy->input; };
        s.setPointInput = [](const ViewPointInput* settings) { gSpy->input = *settings; };
        // Panel 50 is the one whose state a test can set; the others report 0.
        panels.panelState = [](int32_t sub) -> int32_t { return sub == 50 ? gSpy->panel50 : 0; };
        s.guidePanelClose = [] { ++gSpy->guideCloses; };
        panels.panelMove = [](int32_t, int32_t, int32_t) { return 0; };
        awSetViewServices(&s);
        kv::view::WinStoreHooks store{};
        // Catches the common work plane as 12 numbers: origin, X, Y and Z, three each. The count
        // tells a plane set once from one set repeatedly or not at all.
        store.setCommonWorkPlane = [](const double* frame) {
            std::copy_n(frame, 12, gSpy->common.begin());
            ++gSpy->commonSets;
        };
        kv::view::setWinStoreHooks(&store);
        kv::view::setOverlayHooks(&overlayDoubles);
        kv::view::setDialogHooks(&dialog);
        kv::view::setPanelHooks(&panels);
    }
    void TearDown() override
    {
        gSpy = nullptr;
        // Put back because a test may leave the mode at 0.
        aqMarkMode = 1;
        ViewWindows::TearDown();
    }
    // A model window of function f with its eye and target.
    int32_t model(int32_t n, int32_t f, V3 eye, V3 target, int32_t dimension = 3)
    {
        // Gives 0 if the window did not get the number asked for, so callers can assert on the
        // result before they index the tables with it.
        if (fake(n, 3, f) != n) return 0;
        auto& t = table();
        t.viewOptions[n - 1][1] = dimension;
        // The frame is the eye followed by the X, Y and Z axes. The axes are the model's own
        // whatever the target is, so a test that needs a view along another direction has to get
        // it from the command it runs.
        t.viewFrame[n - 1] = {eye[0], eye[1], eye[2], 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.viewTarget[n - 1] = {target[0], target[1], target[2]};
        t.workPlane[n - 1] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.workPlaneAxis[n - 1] = 1;
        t.workPlaneState[n - 1] = 1;
        return n;
    }
    // Event 1 is a click in window n and event 3 a right click, whose point is of no interest and
    // stays 0.
    static Pick click(int32_t n, V3 p) { return {-n, 1, p, {}}; }
    static Pick right(int32_t n) { return {-n, 3, {}, {}}; }
};

// ---- three picked points in a perspective window ---------------------------------------------------

TEST_F(PickView, ThreePointsTurnTheViewSquarelyOntoTheirPlane)
{
    struct Case {
        const char* name;
        std::vector<Pick> picks;
        V3 y, z, eye;
    };
    // The distance from eye to target before the command. It is kept, so the new eye lies 1000
    // from the first point along the new Z.
    const double d = 1000;
    // X runs from the first point to the second, Y points to the side of the third, and Z is X
    // cross Y. With the third point above, X (1,0,0) and Y (0,0,1) give Z (0,-1,0) and the eye
    // (0,-1000,0). With it below, Y and Z change sign and the eye goes to the other side.
    const std::vector<Case> cases = {
        {"third above", {click(1, {0, 0, 0}), click(1, {1000, 0, 0}), click(1, {0, 0, 500})}, {0, 0, 1}, {0, -1, 0},
         {0, -d, 0}},
        {"third below: upside down", {click(1, {0, 0, 0}), click(1, {1000, 0, 0}), click(1, {0, 0, -500})},
         {0, 0, -1}, {0, 1, 0}, {0, d, 0}},
        // Picks on the first point, and a third on the line, are asked again.
        {"unusable picks skipped",
         {click(1, {0, 0, 0}), click(1, {0, 0, 0}), click(1, {1000, 0, 0}), click(1, {500, 0, 0}),
          click(1, {0, 0, 500})},
         {0, 0, 1}, {0, -1, 0}, {0, -d, 0}},
        // Right click at the third pick: the second is asked again.
        {"right click goes back",
         {click(1, {0, 0, 0}), click(1, {0, 1000, 0}), right(1), click(1, {1000, 0, 0}), click(1, {0, 0, 500})},
         {0, 0, 1}, {0, -1, 0}, {0, -d, 0}},
    };
    for (const Case& c : cases) {
        // Each case works on window 1 again, so the window state is torn down and rebuilt, and
        // SetUp then gives a new spy. Otherwise the history and commonSets would add up over the
        // cases and the counts of 1 below would fail.
        ViewWindows::TearDown();
        ViewWindows::SetUp();
        SetUp();
        ASSERT_EQ(model(1, 4, {0, 0, d}, {0, 0, 0}), 1);
        spy.picks.assign(c.picks.begin(), c.picks.end());
        int32_t w = 1, event = 0;
        // Filled with nines so that the clearing checked at the end can be seen.
        double point[3] = {9, 9, 9};
        EXPECT_EQ(awjviw(&w, &event, point), 0);
        const auto& f = table().viewFrame[0];
        expectNear(table().viewTarget[0].data(), {0, 0, 0}, std::string(c.name) + " target");
        expectNear(f.data(), c.eye, std::string(c.name) + " eye");
        expectNear(f.data() + 3, {1, 0, 0}, std::string(c.name) + " X");
        expectNear(f.data() + 6, c.y, std::string(c.name) + " Y");
        expectNear(f.data() + 9, c.z, std::string(c.name) + " Z");
        // The work plane is the picked plane, held in common.
        const auto& wp = spy.common;
        EXPECT_EQ(spy.commonSets, 1) << c.name;
        EXPECT_EQ(table().workPlaneState[0], -1) << c.name;
        expectNear(wp.data(), {0, 0, 0}, std::string(c.name) + " plane origin");
        expectNear(wp.data() + 3, {1, 0, 0}, std::string(c.name) + " plane X");
        expectNear(wp.data() + 9, c.z, std::string(c.name) + " plane Z");
        // The value -1 tells the caller that the command has used the event up.
        EXPECT_EQ(event, -1) << c.name;
        EXPECT_EQ(historyCount(1), 1) << c.name;
        EXPECT_EQ(spy.bandType, 0) << c.name << ": the band is given back off";
        expectNear(point, {0, 0, 0}, std::string(c.name) + " point cleared");
    }
}

TEST_F(PickView, RightClickAtTheThirdPickKeepsTheBandOnTheFirstPoint)
{
    ASSERT_EQ(model(1, 4, {0, 0, 1000}, {0, 0, 0}), 1);
    // The first point is away from the origin because the spy also records the origin for a band
    // without anchors; (5,6,7) can come only from a band tied to this pick.
    spy.picks = {click(1, {5, 6, 7}), click(1, {1000, 0, 0}), right(1)};
    int32_t w = 1, event = 0;
    double point[3];
    awjviw(&w, &event, point);
    // The band after the right click (before the second pick is asked
    // again) goes off, then is tied to p1 for the second pick.
    ASSERT_GE(spy.bands.size(), 4u);
    bool tiedAfterRight = false;
    // Looks for a band switched off and directly after it one of type 1 at the first point.
    // Starting at k = 2 keeps such a pair at the very start of the command from counting.
    for (size_t k = 0; k + 1 < spy.bands.size(); ++k)
        if (spy.bands[k].first == 0 && k >= 2 && spy.bands[k + 1].first == 1 && spy.bands[k + 1].second == V3{5, 6, 7})
            tiedAfterRight = true;
    EXPECT_TRUE(tiedAfterRight);
    // The script ends with 999: the event is passed on, the view unchanged.
    EXPECT_EQ(event, 999);
    EXPECT_EQ(historyCount(1), 0);
    expectNear(table().viewFrame[0].data(), {0, 0, 1000}, "eye kept");
}

TEST_F(PickView, CancelAtTheFirstPickConsumesTheEvent)
{
    ASSERT_EQ(model(1, 4, {0, 0, 1000}, {0, 0, 0}), 1);
    spy.picks = {right(1)};
    int32_t w = 1, event = 0;
    double point[3];
    awjviw(&w, &event, point);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(historyCount(1), 0);
}

// ---- the twin form ---------------------------------------------------------------------------------

TEST_F(PickView, TwinRefusesOtherWindowClassesAndWorksInTheFirstPicksWindow)
{
    ASSERT_EQ(model(1, 2, {0, -30000, 0}, {0, 0, 0}), 1);  // elevation
    int32_t w = 1, event = 0;
    double point[3];
    awjviwTwin(&w, &event, point);
    EXPECT_EQ(event, -1);
    // The elevation is refused with one error and no view change is tried; the script is empty at
    // this point.
    EXPECT_EQ(spy.errors, std::vector<int32_t>{3101});

    // Started in a plan window, the first pick in a perspective window: the
    // perspective window takes the three-point view.
    spy.errors.clear();
    ASSERT_EQ(model(2, 1, {0, 0, 100000}, {0, 0, 0}), 2);
    ASSERT_EQ(model(3, 4, {0, 0, 1000}, {0, 0, 0}), 3);
    spy.picks = {click(3, {0, 0, 0}), click(3, {1000, 0, 0}), click(3, {0, 0, 500})};
    // The command is started with window 2 while the picks carry source -3, so the window to
    // change must come from the first pick and not from w.
    w = 2;
    awjviwTwin(&w, &event, point);
    EXPECT_TRUE(spy.errors.empty());
    expectNear(table().viewFrame[2].data(), {0, -1000, 0}, "twin eye");
    expectNear(table().viewFrame[1].data(), {0, 0, 100000}, "plan untouched");
}

// ---- plan windows: rotation by two points and the eye height ------------------------------------

TEST_F(PickView, PlanRotatesAboutTheFirstPoint)
{
    struct Case {
        int32_t dimension;
        V3 target;
        bool boxMoves;
    };
    // In 3D the target moves with the eye to stand below it and the box stays. In 2D the target
    // stays at the origin and the box is the part that moves.
    const Case cases[] = {{3, {1000, 0, 0}, false}, {2, {0, 0, 0}, true}};
    for (const Case& c : cases) {
        ViewWindows::TearDown();
        ViewWindows::SetUp();
        SetUp();
        ASSERT_EQ(model(1, 1, {0, 0, 5000}, {0, 0, 0}, c.dimension), 1);
        table().viewExtents[0] = {-100, -100, 100, 100};
        // A plan takes two points, six numbers. X becomes the direction from the first to the
        // second, (0,1,0), and Y is Z cross X, (-1,0,0).
        const double pts[6] = {1000, 0, 0, 1000, 1000, 0};
        EXPECT_EQ(awSetViewByPoints(1, pts), 0);
        const auto& f = table().viewFrame[0];
        // The eye goes over the first point and keeps its height of 5000.
        expectNear(f.data(), {1000, 0, 5000}, "eye");
        expectNear(f.data() + 3, {0, 1, 0}, "X");
        expectNear(f.data() + 6, {-1, 0, 0}, "Y");
        expectNear(f.data() + 9, {0, 0, 1}, "Z");
        expectNear(table().viewTarget[0].data(), c.target, "target");
        const auto& wp = spy.common;
        expectNear(wp.data(), {1000, 0, 0}, "plane origin");
        expectNear(wp.data() + 3, {0, 1, 0}, "plane X");
        // The box is compared only where it has to stay; for 2D this test checks the frame and
        // target but not the new box.
        if (!c.boxMoves) {
            EXPECT_EQ(table().viewExtents[0], (std::array<double, 4>{-100, -100, 100, 100}));
        }
        EXPECT_EQ(historyCount(1), 1);
    }
}

TEST_F(PickView, EyeHeightTypedInTheBoxMovesTheEye)
{
    struct Case {
        const char* typed;
        double eyeZ;
        int32_t history;
        int32_t error;
        int32_t selected;
    };
    // A number followed by other characters is refused whole, so "12x" does not count as 12, and
    // an empty box is refused too. A refusal leaves the eye and the history as they were.
    const Case cases[] = {
        {"1500", 5300, 1, 0, 0},  // eye height 1200 -> 1500: up by 300
        {"12x", 5000, 0, 4001, 1},
        {"", 5000, 0, 4001, 1},
    };
    for (const Case& c : cases) {
        ViewWindows::TearDown();
        ViewWindows::SetUp();
        SetUp();
        ASSERT_EQ(model(1, 1, {0, 0, 5000}, {0, 0, 0}), 1);
        table().planHeight[0] = 1200;
        // One Enter in the box and nothing after it: the next request finds the script empty, and
        // its 999 ends the command.
        spy.picks = {Pick{126, 300, {}, {}}};
        spy.typing = true;
        spy.typed = c.typed;
        int32_t w = 1, event = 0;
        double point[3];
        awjviw(&w, &event, point);
        // An accepted height is written back in the box's own format. Refused text stays as typed
        // and is selected, ready to be typed over.
        EXPECT_EQ(spy.fieldText, c.error ? c.typed : "1500.0") << c.typed;
        EXPECT_NEAR(table().viewFrame[0][2], c.eyeZ, kTol) << c.typed;
        EXPECT_EQ(historyCount(1), c.history) << c.typed;
        EXPECT_EQ(spy.errors, c.error ? std::vector<int32_t>{c.error} : std::vector<int32_t>{}) << c.typed;
        EXPECT_EQ(spy.selected, c.selected) << c.typed;
        EXPECT_EQ(spy.panelOpen, 0) << c.typed << ": the box is closed at the end";
    }
}

// ---- section windows --------------------------------------------------------------------------------

TEST_F(PickView, SectionCameraFromTheCutLineAndTheSidePoint)
{
    struct Case {
        const char* name;
        std::array<double, 9> points;
        bool changes;
    };
    // The first two points are the cut and the third gives the side to look from. A cut with
    // almost no length has no direction, and a third point on the line has no side, so neither can
    // give a camera.
    const Case cases[] = {
        {"cut and side", {0, 0, 0, 1000, 0, 0, 500, -300, 200}, true},
        {"cut shorter than eps", {0, 0, 0, 0.0001, 0, 0, 500, -300, 200}, false},
        {"side on the line", {0, 0, 0, 1000, 0, 0, 300, 0, 0}, false},
    };
    for (const Case& c : cases) {
        ViewWindows::TearDown();
        ViewWindows::SetUp();
        SetUp();
        // The target has odd values so that one left alone can be told from one that was reset.
        ASSERT_EQ(model(1, 9, {0, 0, 0}, {7, 8, 9}), 1);
        const auto before = table().viewFrame[0];
        // Unusable points still return 0, so a caller cannot tell from the result that the view
        // stayed the same.
        EXPECT_EQ(awSetViewByPoints(1, c.points.data()), 0);
        const auto& f = table().viewFrame[0];
        if (!c.changes) {
            EXPECT_EQ(f, before) << c.name;
            continue;
        }
        // The eye is half-way along the cut, x = (0 + 1000) / 2, at the height of the side point,
        // 200. Z points towards the side point, which lies at y = -300.
        expectNear(f.data(), {500, 0, 200}, "eye");
        expectNear(f.data() + 3, {1, 0, 0}, "X");
        expectNear(f.data() + 6, {0, 0, 1}, "Y");
        expectNear(f.data() + 9, {0, -1, 0}, "Z");
        expectNear(table().viewTarget[0].data(), {7, 8, 9}, "target kept");
        const auto& b = table().viewExtents[0];
        // The box is laid out evenly about the eye, so opposite edges differ only in sign.
        EXPECT_NEAR(b[0], -b[2], kTol);
        EXPECT_NEAR(b[1], -b[3], kTol);
    }
}

TEST_F(PickView, ViewPointCommandBySectionPicksAndWindowClass)
{
    ASSERT_EQ(model(1, 9, {0, 0, 0}, {0, 0, 0}), 1);
    // The right click comes when the side point is asked for and goes back one step, so the second
    // end of the cut is given twice before the side point.
    spy.picks = {click(1, {0, 0, 0}), click(1, {1000, 0, 0}), right(1), click(1, {1000, 0, 0}),
                 click(1, {500, -300, 200})};
    int32_t w = 1, event = 0;
    double point[3] = {};
    awviwp(&w, &event, point);
    EXPECT_EQ(event, -1);
    // The caller gets the middle of the cut, not the last point picked and not the raised eye.
    expectNear(point, {500, 0, 0}, "mid-point of the cut");
    expectNear(table().viewFrame[0].data(), {500, 0, 200}, "section eye");
    // Right click at the side point tied the band to the first point again.
    bool retied = false;
    for (size_t k = 1; k < spy.bands.size(); ++k)
        if (spy.bands[k - 1].second == V3{500, 0, 0} && spy.bands[k].second == V3{0, 0, 0}) retied = true;
    EXPECT_TRUE(retied);

    // A drawing window has no view point to set: the command reports an error and still uses the
    // event up.
    ASSERT_EQ(fake(2, 2, 11), 2);  // a drawing window
    w = 2;
    event = 0;
    awviwp(&w, &event, point);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(spy.errors, std::vector<int32_t>{10038});
}

TEST_F(PickView, FarDistancesOutsideOneTo40000AreRefused)
{
    struct Case {
        const char* text;
        int32_t result;
        double value;
    };
    // Both ends of the range are allowed, so 1 and 40000 pass while 0.5 and 40001 fail. Text that
    // is no number and empty text get the same code as a number out of range.
    const Case cases[] = {{"0.5", 4001, 0}, {"40001", 4001, 0}, {"40000", 0, 40000}, {"1", 0, 1},
                          {"abc", 4001, 0}, {"", 4001, 0}};
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(awSectionFarDistance(c.text, static_cast<int32_t>(std::strlen(c.text)), &v), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(PickView, DepthPanelRecordsOneEntryForAnOptionChosenTwice)
{
    ASSERT_EQ(model(1, 9, {0, 0, 0}, {0, 0, 0}), 1);
    // Starts at 3 so that the first press is a real change to 2. The second press finds 2 already
    // set and must not add a history entry.
    table().viewOptions[0][2] = 3;
    const Pick noLimit{127, 1, {}, {127, 1, 1, 1, 1}};
    spy.picks = {noLimit, noLimit};
    int32_t w = 1, event = 0;
    double point[3];
    EXPECT_EQ(awmviwd(&w, &event, point), 0);
    EXPECT_EQ(table().viewOptions[0][2], 2);
    EXPECT_EQ(historyCount(1), 1);
    EXPECT_EQ(spy.panelOpen, 0);
    EXPECT_EQ(viewBusy, 0);

    ASSERT_EQ(model(2, 4, {0, 0, 1000}, {0, 0, 0}), 2);
    w = 2;
    // Cleared first so that the 2 checked below comes from this call, which refuses a window that
    // is not a section.
    azerr = 0;
    EXPECT_EQ(awmviwd(&w, &event, point), 2);
    EXPECT_EQ(azerr, 2);
}

TEST_F(PickView, MarkModeZeroErasesTheMarksOnlyFromModeOne)
{
    struct Case {
        int32_t from;
        std::vector<int32_t> erased;
    };
    const Case cases[] = {{1, {11, 12}}, {2, {}}};
    for (const Case& c : cases) {
        spy.erased.clear();
        aqPointerMarks[0] = 11;
        // Two slots far apart with zeros between them: the expected list shows that both are
        // reached and that empty slots are not passed on to be erased.
        aqPointerMarks[99] = 12;
        // Set directly rather than through aqSetMarkMode, so that reaching the starting mode
        // erases nothing by itself.
        aqMarkMode = c.from;
        aqSetMarkMode(0);
        int32_t mode = -1;
        aqGetMarkMode(&mode);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(spy.erased, c.erased) << c.from;
    }
}

// ---- work planes by point input ----------------------------------------------------------------

TEST_F(PickView, PlaneInputTakesTheFrameOfEachCommand)
{
    struct Case {
        const char* name;
        int32_t type;
        std::vector<Pick> picks;
        int32_t result;
        bool taken;
        V3 origin, x;
    };
    const double r = std::sqrt(0.5);
    // The result is 0 for a plane taken, 1 for a cancel at the first step and 2 for a type not
    // known. In the turn, (1,1,5) loses its height and becomes (1,1,0) / sqrt(2), about 0.7071 in
    // x and y. In the case that goes back, X is (0,1,0) and the third point lies towards -x, which
    // gives the normal (0,0,1).
    const std::vector<Case> cases = {
        {"to a point", 5, {click(1, {100, 200, 0})}, 0, true, {100, 200, 0}, {1, 0, 0}},
        {"turn: height dropped", 4, {click(1, {0, 0, 0}), click(1, {1, 1, 5})}, 0, true, {0, 0, 0}, {r, r, 0}},
        // The third point on the line gives no plane until it leaves it.
        {"three points", 3,
         {click(1, {0, 0, 0}), click(1, {1000, 0, 0}), click(1, {500, 0, 0}), click(1, {0, 1000, 0})}, 0, true,
         {0, 0, 0}, {1, 0, 0}},
        // A right click in the second step goes back to the first.
        {"three points, back", 3,
         {click(1, {0, 0, 0}), right(1), click(1, {10, 0, 0}), click(1, {10, 1000, 0}), click(1, {0, 0, 0})}, 0,
         true, {10, 0, 0}, {0, 1, 0}},
        {"cancel at the first step", 5, {right(1)}, 1, false, {}, {}},
        {"unknown type", 9, {}, 2, false, {}, {}},
    };
    for (const Case& c : cases) {
        ViewWindows::TearDown();
        ViewWindows::SetUp();
        SetUp();
        ASSERT_EQ(model(1, 1, {0, 0, 5000}, {0, 0, 0}), 1);
        // Hold and height mode belong to the user's input settings. A command may change them
        // while it runs but has to put them back, also when it is cancelled or refused.
        spy.input.hold = 0;
        spy.input.heightMode = 2;
        const ViewPointInput before = spy.input;
        spy.picks.assign(c.picks.begin(), c.picks.end());
        int32_t source = -1, event = 0;
        EXPECT_EQ(bwPlaneInput(c.type, 0, &source, &event), c.result) << c.name;
        EXPECT_EQ(spy.commonSets, c.taken ? 1 : 0) << c.name;
        if (c.taken) {
            expectNear(spy.common.data(), c.origin, std::string(c.name) + " origin");
            expectNear(spy.common.data() + 3, c.x, std::string(c.name) + " X");
            expectNear(spy.common.data() + 9, {0, 0, 1}, std::string(c.name) + " normal");
            EXPECT_EQ(event, -1) << c.name;
        }
        EXPECT_EQ(spy.input.hold, before.hold) << c.name;
        EXPECT_EQ(spy.input.heightMode, before.heightMode) << c.name;
        EXPECT_EQ(spy.overlays, 0) << c.name << ": the preview is taken down";
        EXPECT_EQ(spy.bandType, 0) << c.name;
    }
}

TEST_F(PickView, PreviewNeeds34WordsAndGuideTrackOffClosesAnOpenPanel)
{
    ASSERT_EQ(model(1, 1, {0, 0, 5000}, {0, 0, 0}), 1);
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    double records[34];
    int32_t words = -1;
    // One word too few writes nothing and reports 0 words; 34 is exactly enough.
    EXPECT_EQ(bwPlanePreview(1, frame, records, 33, &words), 1);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(bwPlanePreview(1, frame, records, 34, &words), 0);
    EXPECT_EQ(words, 34);

    struct Case {
        int32_t panel, value, closes;
    };
    // The guide panel is closed only when it is open and tracking goes off. Turning tracking on
    // leaves an open panel alone, and turning it off with the panel closed makes no call.
    const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        spy.guideCloses = 0;
        spy.panel50 = c.panel;
        // Starts from the opposite value so that the call is a real change.
        aqGuideTrack = 1 - c.value;
        bwSetGuideTrack(c.value);
        int32_t v = -1;
        bwGetGuideTrack(&v);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(spy.guideCloses, c.closes) << c.panel << " " << c.value;
    }
    int32_t previous = -1;
    bwForceProject = 1;
    // Sets the new value and hands back the old one, which lets a caller restore it later.
    bwSwapForceProject(0, &previous);
    EXPECT_EQ(previous, 1);
    EXPECT_EQ(bwForceProject, 0);
}

}  // namespace pickview_test
