// The work-plane creation dialog (sub-window 79) with its handles and the
// transform of a click or drag, and the work planes on a face and through
// two guide lines, over fake windows with the point input, its snap stream
// and its face records scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "forms/messages.h"
#include "hlwa6/transform.h"
#include "kvtest/viewwindow.h"
#include "view/hooks.h"
#include "view/inputsettings.h"
#include "view/overlayhooks.h"
#include "view/planecreate.h"
#include "view/planeinput.h"
#include "view/table.h"
#include "view/windowophooks.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/workplane.h"
#include "window/events.h"

namespace planecreate_test {

using kv::view::table;
using V3 = std::array<double, 3>;
using Frame = std::array<double, 12>;

// Three doubles each for the origin, the X axis, the Y axis and the normal, in that order, so an
// offset of 3 reaches X, 6 reaches Y and 9 reaches the normal. The tests reset the common plane to
// it and compare against it to see that nothing was stored.
constexpr Frame kXY = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double kTol = 1e-9;

// One scripted answer of the point input. Source -1 is used for events in a view and 79 for the
// dialog itself; keys are the element or handle keys reported under the cursor, and cell holds
// sub-window, pane, field, row and column.
struct Step {
    int32_t source, event;
    V3 point;
    std::vector<int32_t> keys{};
    std::array<int32_t, 5> cell{};
    int32_t state = 0;  // the last point state it leaves (5: on a face)
};

// Records what the code under test asks of its services. temps and overlays are net counts, raised
// on creation and lowered on removal, so both must be 0 when a dialog has ended. nextTemp just
// rises, which makes handle ids predictable once a test sets it to 0.
struct Spy {
    std::deque<Step> steps;
    std::deque<std::string> keyIns;
    std::array<int32_t, 5> cell{};
    int32_t lastState = 0;
    std::vector<double> stream;    // the snap stream
    std::vector<double> face;      // what the face lookup gives
    std::vector<int32_t> guidance;
    std::vector<int32_t> errors;
    int32_t temps = 0, nextTemp = 0, overlays = 0;
    int32_t commonSets = 0;
    Frame common{};
    ViewPointInput input{};
    int32_t heightState = 1;
    int32_t toolbar = 0, shows = 0, hides = 0, marks = 0;
};
// The hooks are lambdas without captures, as plain function pointers require, so they reach the
// running test's spy through this pointer. It is set in SetUp before any hook is installed.
Spy* gSpy = nullptr;

// Packs two 32-bit integers into the eight bytes of one stream word. The resulting double has no
// meaning as a number; it must be copied bit for bit, and memcpy does that without breaking the
// aliasing rules.
double header(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

void expectNear(const double* got, const V3& want, const std::string& what)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[static_cast<size_t>(k)], kTol) << what << " [" << k << "]";
}

// Serves both the pick and the snap form of the point input; the snap form passes null for keys
// and count. With the script used up it reports event 999, the end of input, so a dialog that
// waits longer than a test expected leaves its loop instead of hanging.
int32_t next(int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    if (gSpy->steps.empty()) {
        *source = 0;
        *event = 999;
        if (count) *count = 0;
        return 0;
    }
    // Taken by value, because pop_front would leave a reference to the front step dangling.
    const Step s = gSpy->steps.front();
    gSpy->steps.pop_front();
    *source = s.source;
    *event = s.event;
    std::copy(s.point.begin(), s.point.end(), point);
    // The count is clipped to the caller's capacity before the copy, so a step with more keys than
    // fit loses the last ones instead of writing past the array.
    if (keys && count) {
        *count = std::min<int32_t>(static_cast<int32_t>(s.keys.size()), capacity);
        std::copy_n(s.keys.begin(), *count, keys);
    }
    // The cell and the point state are asked for later through separate hooks, so they are kept
    // here and describe the step delivered last.
    gSpy->cell = s.cell;
    gSpy->lastState = s.state;
    myEventState().mouseKeys = s.event == 10 ? 1u : 0u;  // the left button held while moving
    return 0;
}

class PlaneCreate : public kvtest::ViewWindows {
protected:
    Spy spy;
    void SetUp() override
    {
        ViewWindows::SetUp();
        gSpy = &spy;
        // The present service and hook tables are copied first and then changed field by field, so
        // whatever the base fixture installed in the other fields stays in force when the tables
        // are set again at the end.
        ViewServices s = awViewServices();
        kv::view::OverlayHooks overlayDoubles = kv::view::overlayHooks();
        kv::view::TempFigureHooks tempDoubles = kv::view::tempFigureHooks();
        kv::view::GuideHooks guide = kv::view::guideHooks();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        s.pointPick = next;
        s.pointSnap = [](int32_t* source, int32_t* event, double* point) {
            return next(source, event, point, nullptr, 0, nullptr);
        };
        s.lastPointState = [] { return gSpy->lastState; };
        panels.panelOpen = [](int32_t) -> int32_t { return 0; };
        panels.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
            *sub = gSpy->cell[0], *pane = gSpy->cell[1], *field = gSpy->cell[2], *row = gSpy->cell[3],
            *column = gSpy->cell[4];
        };
        // Hands out one typed text per call and returns 1 when none is left. The text is cut to
        // capacity - 1 bytes and no terminator is written, so the caller has to go by the length.
        panels.panelKeyIn = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char* out,
                               int32_t capacity, int32_t* length, int32_t* source, int32_t* event) -> int32_t {
            if (gSpy->keyIns.empty()) return 1;
            const std::string t = gSpy->keyIns.front();
            gSpy->keyIns.pop_front();
            *length = std::min(static_cast<int32_t>(t.size()), capacity - 1);
            std::copy_n(t.data(), *length, out);
            *source = 79;
            *event = -1;
            return 0;
        };
        guide.guideShow = [](int32_t number) { gSpy->guidance.push_back(number); };
        azmSetErrorSink([](const char*, int32_t code, int32_t) { gSpy->errors.push_back(code); });
        // An id of 0 asks for a new figure and gets the next number, 701 first; a nonzero id is a
        // redraw of an existing figure and must not raise the live count, or run() would find
        // handles left over after a drag.
        tempDoubles.tempShow = [](int32_t, const double*, int32_t, int32_t* id) -> int32_t {
            if (*id == 0) {
                *id = 700 + ++gSpy->nextTemp;
                ++gSpy->temps;
            }
            return 0;
        };
        // Subtracts the whole batch, so temps comes back to 0 if each figure made was deleted
        // exactly once.
        tempDoubles.tempDelete = [](const int32_t*, const int32_t*, int32_t count) { gSpy->temps -= count; };
        overlayDoubles.overlayAddWin = [](int32_t, const double*, int32_t, int32_t* id) -> int32_t {
            *id = 500 + ++gSpy->overlays;
            return 0;
        };
        // Normal and XOR overlays share one counter, so the outline may be drawn either way and
        // still has to be erased once per overlay added.
        overlayDoubles.overlayAddXorWin = overlayDoubles.overlayAddWin;
        overlayDoubles.overlayErase = [](int32_t) { --gSpy->overlays; };
        s.getPointInput = [](ViewPointInput* settings) { *settings = gSpy->input; };
        s.setPointInput = [](const ViewPointInput* settings) { gSpy->input = *settings; };
        s.heightState = [](double*) { return gSpy->heightState; };
        s.setHeightState = [](int32_t state, const double*) { gSpy->heightState = state; };
        // Gives out the spy's own buffer without a copy. Adding an element to the stream can move
        // that buffer, so the tests fill it before they call the code that reads it.
        s.snapStream = [](const double** words, int32_t* length) {
            *words = gSpy->stream.data();
            *length = static_cast<int32_t>(gSpy->stream.size());
        };
        // An empty face vector gives length 0 together with status 0: the lookup itself worked but
        // found no face. This is how the "no face" case is scripted.
        s.planeAdjust = [](int32_t, int32_t, const double*, double* buffer, int32_t capacity, int32_t* length) {
            *length = std::min(static_cast<int32_t>(gSpy->face.size()), capacity);
            std::copy_n(gSpy->face.begin(), *length, buffer);
            return 0;
        };
        s.coordToolbarOpen = [] { return gSpy->toolbar; };
        s.coordToolbarShow = [] { ++gSpy->shows, gSpy->toolbar = 1; };
        s.coordToolbarHide = [] { ++gSpy->hides, gSpy->toolbar = 0; };
        s.coordMarkErase = [] { ++gSpy->marks; };
        awSetViewServices(&s);
        kv::view::WinStoreHooks store{};
        // Stores the frame twice: in the spy, with a count, for tests that ask whether and how
        // often a plane was stored, and in the global common plane, which the dialog tests read
        // back.
        store.setCommonWorkPlane = [](const double* frame) {
            std::copy_n(frame, 12, gSpy->common.begin());
            std::copy_n(frame, 12, awCommonPlane);
            ++gSpy->commonSets;
        };
        kv::view::setWinStoreHooks(&store);
        kv::view::setOverlayHooks(&overlayDoubles);
        kv::view::setTempFigureHooks(&tempDoubles);
        kv::view::setGuideHooks(&guide);
        kv::view::setPanelHooks(&panels);
        // The common plane is a global that outlives a test, so it is put back to XY before the
        // window is set up and again in TearDown.
        std::copy(kXY.begin(), kXY.end(), awCommonPlane);
        ASSERT_EQ(plan(1), 1);
        awCurWin = 1;
    }
    void TearDown() override
    {
        gSpy = nullptr;
        awCurWin = 0;
        std::copy(kXY.begin(), kXY.end(), awCommonPlane);
        ViewWindows::TearDown();
    }
    // Sets up window n as a three-dimensional plan view seen from height 5000 and following the
    // common plane (state -1). Window numbers start at 1 and table slots at 0, hence n - 1.
    // Returns n, or 0 if the window could not be made, so callers compare the result with n.
    int32_t plan(int32_t n)
    {
        if (fake(n, 3, 1, 400, 300) != n) return 0;
        auto& t = table();
        const int i = n - 1;
        t.viewOptions[i][1] = 3;
        t.viewFrame[i] = {0, 0, 5000, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        t.viewTarget[i] = {0, 0, 0};
        t.viewScale[i] = 0.01;
        t.workPlane[i] = kXY;
        t.workPlaneState[i] = -1;
        t.gridXMin[i] = t.gridYMin[i] = -5000;
        t.gridXMax[i] = t.gridYMax[i] = 5000;
        return n;
    }
    // A key record of the snap stream for key (and second id) and the
    // records of its geometry given in model points, put in view coordinates.
    void snapElement(int32_t key, int32_t second, int32_t code, const std::vector<V3>& points, int32_t format = 0)
    {
        // The stream holds view coordinates while the tests think in model points, so each point
        // is converted on its own through the current coordinate system before it is stored.
        std::vector<double> view;
        for (const V3& p : points) {
            double v[3];
            awModelToView(a7CurrentCoordSystem(), p.data(), 1, 1, v);
            view.insert(view.end(), v, v + 3);
        }
        // The record opens with 16 words: its header, the key with the geometry code, a zero, the
        // second id, and zeros up to the full size. The geometry follows directly after them.
        std::vector<double> record{header(144, 15), header(key, code), 0.0, header(second, 0)};
        record.resize(16, 0.0);
        const int32_t values = static_cast<int32_t>(view.size());
        if (format != 0) {
            // With a format the geometry has two headers, and the outer count includes the inner
            // header. Four corners are 12 values, giving header(26, 13) followed by header(8, 12).
            record.push_back(header(code, values + 1));
            record.push_back(header(format, values));
        } else {
            record.push_back(header(code, values));
        }
        record.insert(record.end(), view.begin(), view.end());
        // The length in the first header does not count that header and is known only now. A face
        // of four corners has 16 + 2 + 12 = 30 words, so 29 is stored; a wrong count would make a
        // reader miss the start of the next record.
        record[0] = header(144, static_cast<int32_t>(record.size()) - 1);
        spy.stream.insert(spy.stream.end(), record.begin(), record.end());
    }
    static Step press(V3 p, std::vector<int32_t> keys = {}) { return {-1, 1, p, std::move(keys)}; }
    static Step release(V3 p) { return {-1, 4, p}; }
    static Step move(V3 p) { return {-1, 10, p}; }
    // The arguments come as field, column, row, but the cell array is stored as field, row,
    // column. cell(9, 1, 2) therefore means field 9, row 2, column 1.
    static Step cell(int32_t field, int32_t column = 1, int32_t row = 1) { return {79, 1, {}, {}, {79, 1, field, row, column}}; }
    static Step ok() { return cell(7); }
    static Step cancel() { return cell(8); }
    // Runs the dialog over the scripted steps and checks on every way out that no handle or
    // outline is left. The event is dropped here, so tests that care about it call bwtcre
    // themselves.
    int32_t run()
    {
        int32_t source = 0, event = 0;
        const int32_t r = bwtcre(&source, &event);
        EXPECT_EQ(spy.temps, 0) << "the handles are taken down";
        EXPECT_EQ(spy.overlays, 0) << "the outline is taken down";
        return r;
    }
    // A copy rather than a pointer, so that the result of one run can still be compared after the
    // global plane has changed.
    Frame common() const
    {
        Frame f;
        std::copy_n(awCommonPlane, 12, f.begin());
        return f;
    }
};

TEST_F(PlaneCreate, ClickAndDragTransforms)
{
    // c is the choice held in the dialog and h the handle pressed, 0 for none. In the Y handle
    // case Y becomes (-1, 0, 0) and the normal stays (0, 0, 1), so X, their cross product, must
    // come out as (0, 1, 0).
    struct Case {
        const char* what;
        int32_t c, h;
        V3 start, current;
        V3 origin, x, normal;
    } cases[] = {
        {"origin chosen: a translation", 2, 0, {0, 0, 0}, {100, 200, 0}, {100, 200, 0}, {1, 0, 0}, {0, 0, 1}},
        {"pick chosen: no change", 1, 0, {0, 0, 0}, {100, 200, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {"X turned toward the point", 3, 0, {0, 0, 0}, {0, 1000, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        // With Z chosen the X handle turns the plane about its normal only.
        {"X handle, Z chosen", 5, 3, {0, 0, 0}, {0, 1000, 500}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"Y handle turned onto -X", 2, 4, {0, 0, 0}, {-1000, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"origin handle moves the origin", 3, 2, {50, 50, 0}, {300, 0, 0}, {300, 0, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        double xform[12];
        bwPlaneDragXform(c.c, c.h, kXY.data(), c.start.data(), c.current.data(), xform);
        double o[3], axes[9];
        // The origin goes through the point transform and the axes through the vector transform,
        // which leaves the translation out. In the first case the origin has to reach (100, 200,
        // 0) while X stays (1, 0, 0).
        m_a6tr3n(xform, kXY.data(), 1, o);
        m_a6tr3v(xform, kXY.data() + 3, 3, axes);
        expectNear(o, c.origin, std::string(c.what) + " origin");
        expectNear(axes, c.x, std::string(c.what) + " X");
        expectNear(axes + 6, c.normal, std::string(c.what) + " normal");
    }
}

TEST_F(PlaneCreate, TypedAnglesOriginAndCancel)
{
    // Azimuth 90 and elevation 0 for X turn the plane about Z by 90 degrees.
    spy.steps = {cell(10), cell(13), ok()};
    // Each press of a cell takes one entry, so 90 goes to the azimuth in field 10 and 0 to the
    // elevation in field 13. X then has the components cos 90, sin 90 and sin 0, that is (0, 1,
    // 0), and Y follows as (-1, 0, 0).
    spy.keyIns = {"90", "0"};
    EXPECT_EQ(run(), 0);
    const Frame turned = common();
    expectNear(turned.data() + 3, {0, 1, 0}, "X");
    expectNear(turned.data() + 6, {-1, 0, 0}, "Y");
    expectNear(turned.data() + 9, {0, 0, 1}, "normal");
    // The present X direction typed changes nothing; a bad entry is 4002.
    spy.steps = {cell(10), ok()};
    // One cell press has two entries queued, so a good one is at hand if the cell is asked for
    // again after the refusal. 90 is the azimuth X already has from the first run, so the plane
    // must not turn.
    spy.keyIns = {"9x", "90"};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(spy.errors, std::vector<int32_t>{4002});
    expectNear(awCommonPlane + 3, {0, 1, 0}, "X kept");
    // A typed origin coordinate, then Cancel: the plane stays.
    std::copy(kXY.begin(), kXY.end(), awCommonPlane);
    // Row 2 of field 9 is the Y coordinate of the origin, as the later run with OK shows: 750 ends
    // up in the second component.
    spy.steps = {cell(9, 1, 2), cancel()};
    spy.keyIns = {"750"};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(common(), kXY);
    spy.steps = {cell(9, 1, 2), ok()};
    spy.keyIns = {"750"};
    EXPECT_EQ(run(), 0);
    expectNear(awCommonPlane, {0, 750, 0}, "typed origin");
}

TEST_F(PlaneCreate, ClicksByChoiceAndHandles)
{
    // "原点" and a click in empty space: the origin goes there.
    spy.steps = {cell(2), press({300, 400, 0}), release({300, 400, 0}), ok()};
    // Press and release lie on the same point, which makes this a click and not a drag.
    EXPECT_EQ(run(), 0);
    expectNear(awCommonPlane, {300, 400, 0}, "origin clicked");
    // "pick" and the same click: nothing.
    std::copy(kXY.begin(), kXY.end(), awCommonPlane);
    // No choice cell is pressed here, so the dialog works with the choice it opens with. The
    // origin choice of the run before must not carry over, or the plane would move to (300, 400,
    // 0).
    spy.steps = {press({300, 400, 0}), release({300, 400, 0}), ok()};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(common(), kXY);
    // A click on the Y handle with "原点": the choice becomes "Ｙ軸" (its
    // guidance 14), the plane is unchanged. The handles are 701-704.
    spy.guidance.clear();
    // Every run makes new handles, so without the reset they would be numbered from 705 here and
    // the scripted key 703 would match none of them.
    spy.nextTemp = 0;
    spy.steps = {cell(2), press({0, 5000, 0}, {703}), release({0, 5000, 0}), ok()};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(common(), kXY);
    EXPECT_EQ(spy.guidance.back(), 14);
    // "Ｚ軸" chosen and the X handle dragged: the normal stays, X follows.
    spy.nextTemp = 0;
    // The release lies 200 above the plane. With the Z choice that height must be dropped: X
    // becomes exactly (0, 1, 0) and the normal does not tilt.
    spy.steps = {cell(5), press({5000, 0, 0}, {702}), move({0, 3000, 0}), release({0, 5000, 200}), ok()};
    EXPECT_EQ(run(), 0);
    expectNear(awCommonPlane + 3, {0, 1, 0}, "X dragged");
    expectNear(awCommonPlane + 9, {0, 0, 1}, "normal kept");
    EXPECT_EQ(spy.heightState, 1) << "the constraint is released";
}

TEST_F(PlaneCreate, PickedFaceAndWaysOut)
{
    // A face of element 9 at height 1000; the press on it with "pick".
    snapElement(9, 0, 26, {{0, 0, 1000}, {2000, 0, 1000}, {2000, 1000, 1000}, {0, 1000, 1000}}, 8);
    double f[12];
    // The point is inside the face and in its plane, so a frame is found: its origin is the corner
    // (0, 0, 1000) and its X runs along the edge toward (2000, 0, 1000).
    bwFaceFrame(1, std::array<double, 3>{500, 500, 1000}.data(), 9, f);
    expectNear(f, {0, 0, 1000}, "face origin");
    expectNear(f + 3, {1, 0, 0}, "face X");
    expectNear(f + 9, {0, 0, 1}, "face normal");
    // Off the face, or another element: the identity frame.
    for (int32_t key : {9, 8}) {
        // Two different misses: key 9 exists, but the point at height 0 is 1000 below its face;
        // for key 8 the point lies in the face's plane, but the stream has no such element.
        bwFaceFrame(1, std::array<double, 3>{500, 500, key == 9 ? 0.0 : 1000.0}.data(), key, f);
        EXPECT_EQ(Frame(), Frame()) << key;
        expectNear(f, {0, 0, 0}, "no face origin");
        expectNear(f + 3, {1, 0, 0}, "no face X");
    }
    // Key 9 leads to the record in the stream and state 5 tells the dialog that the press landed
    // on a face. No choice cell is needed, since the dialog opens with "pick".
    Step onFace = press({500, 500, 1000}, {9});
    onFace.state = 5;
    spy.steps = {onFace, ok()};
    EXPECT_EQ(run(), 0);
    expectNear(awCommonPlane, {0, 0, 1000}, "plane on the face");
    // The right button, the close box and the end of input store nothing.
    for (Step last : {Step{-1, 3, {}}, Step{79, 15, {}}, Step{0, 999, {}}}) {
        std::copy(kXY.begin(), kXY.end(), awCommonPlane);
        // The origin is moved to (10, 10, 0) first, so a way out that stored the edited plane
        // would show up as a difference from XY.
        spy.steps = {cell(2), press({10, 10, 0}), release({10, 10, 0}), last};
        int32_t source = 0, event = 0;
        EXPECT_EQ(bwtcre(&source, &event), 0);
        // The end of input is passed on so that the caller can stop as well; the other two ways
        // out are used up by the dialog and come back as -1.
        EXPECT_EQ(event, last.event == 999 ? 999 : -1);
        EXPECT_EQ(common(), kXY) << last.event;
    }
}

// ---- work planes on a face and through guide lines -----------------------------------------

TEST_F(PlaneCreate, FaceUnderTheCursorAndGuideLines)
{
    // Type 1 takes the plane of the face under the cursor and type 2 the plane through two guide
    // lines. taken says whether a plane must be stored; without one, origin and x are not looked
    // at.
    struct Case {
        const char* what;
        int32_t type;
        std::vector<Step> steps;
        std::vector<double> face;
        int32_t result;
        bool taken;
        V3 origin, x;
    };
    // Four corners in the layout snapElement writes with a format. For the cursor at (700, 10) the
    // nearest edge lies on y = 0; its end (1000, 0) is about 300 away and (0, 0) about 700, so the
    // origin must be (1000, 0, 0).
    const std::vector<double> square = {header(26, 13), header(8, 12), 0, 0, 0, 1000, 0, 0, 1000, 1000, 0, 0, 1000, 0};
    // The two lines cross at the origin, and both are stored from +1000 to -1000. The expected X
    // directions are thus not the stored ones: a second press at (-300, 400) turns X to the
    // negative side, while one on the crossing itself leaves it toward the first press.
    snapElement(21, 0, 5, {{1000, 0, 0}, {-1000, 0, 0}});
    snapElement(22, 0, 5, {{0, 1000, 0}, {0, -1000, 0}});
    const std::vector<Case> cases = {
        // The end of the nearest edge nearer to the cursor, X along the edge.
        {"on a face", 1, {press({700, 10, 0}, {7})}, square, 0, true, {1000, 0, 0}, {1, 0, 0}},
        // An element without a face offers no plane.
        {"no face", 1, {press({700, 10, 0}, {7}), Step{-1, 3, {}}}, {}, 1, false, {}, {}},
        {"at the crossing", 2, {press({1000, 0, 0}, {21}), press({0, 0, 0}, {22})}, {}, 0, true, {0, 0, 0}, {1, 0, 0}},
        {"cursor toward -X", 2, {press({1000, 0, 0}, {21}), press({-300, 400, 0}, {22})}, {}, 0, true, {0, 0, 0},
         {-1, 0, 0}},
        // A right click in step 2 goes back to step 1.
        {"back a step", 2,
         {press({1000, 0, 0}, {21}), Step{-1, 3, {}}, press({0, 1000, 0}, {22}), press({0, 0, 0}, {21})}, {}, 0,
         true, {0, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        spy.commonSets = 0;
        spy.face = c.face;
        spy.steps.assign(c.steps.begin(), c.steps.end());
        // Set to 1 so that the check at the end of the loop can tell whether the input put the
        // flag back on every way out, including the one that takes no plane.
        bwForceProject = 1;
        int32_t source = -1, event = 0;
        EXPECT_EQ(bwPlaneInput(c.type, 0, &source, &event), c.result) << c.what;
        // The exact count matters: a plane that is taken must be stored once, not once per step or
        // per cursor position.
        EXPECT_EQ(spy.commonSets, c.taken ? 1 : 0) << c.what;
        if (c.taken) {
            expectNear(spy.common.data(), c.origin, std::string(c.what) + " origin");
            expectNear(spy.common.data() + 3, c.x, std::string(c.what) + " X");
        }
        EXPECT_EQ(bwForceProject, 1) << c.what;
        EXPECT_EQ(spy.overlays, 0) << c.what;
    }
}

TEST_F(PlaneCreate, GuideLinePointsAndTheCoordinateToolbar)
{
    // The record carries both the key -5 and the second id 31, and the lookup has to find the line
    // by either of them. 32 matches neither and gives status 1.
    snapElement(-5, 31, 5, {{0, 0, 0}, {100, 200, 0}});
    double points[6];
    for (int32_t id : {-5, 31}) {
        ASSERT_EQ(bwGetTempLinePoints(1, id, points), 0) << id;
        expectNear(points + 3, {100, 200, 0}, "second end");
    }
    EXPECT_EQ(bwGetTempLinePoints(1, 32, points), 1);

    // open is the toolbar's state before the call and on the state asked for. A hook may be called
    // only when the two differ, so asking for an open toolbar again does nothing, and a value such
    // as 2 is ignored.
    struct Case {
        int32_t open, on, shows, hides;
    } cases[] = {{0, 1, 1, 0}, {1, 1, 0, 0}, {1, 0, 0, 1}, {0, 0, 0, 0}, {0, 2, 0, 0}};
    for (const Case& c : cases) {
        spy.toolbar = c.open;
        spy.shows = spy.hides = spy.marks = 0;
        bwSetCoordToolbar(c.on);
        EXPECT_EQ(spy.shows, c.shows) << c.open << " " << c.on;
        EXPECT_EQ(spy.hides, c.hides) << c.open << " " << c.on;
        // The coordinate mark goes away together with the toolbar, so the number of erasures must
        // equal the number of hides in every case.
        EXPECT_EQ(spy.marks, c.hides) << c.open << " " << c.on;
        // Starts at -1, which is neither state, so a getter that writes nothing fails the
        // comparison.
        int32_t open = -1;
        bwGetCoordToolbar(&open);
        EXPECT_EQ(open, spy.toolbar);
    }
}

}  // namespace planecreate_test
