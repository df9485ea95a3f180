// The view movement dialog.
#include "forms/messages.h"
#include "view/displayhooks.h"
#include "view/hooks.h"
#include "view/movedialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/guidance.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa6/tolerance.h"
#include "db/stream.h"
#include "hlwaz/numtext.h"
#include "internal.h"
#include "kvui/window.h"
#include "solid/snap.h"
#include "view/boxcache.h"
#include "view/drawmode.h"
#include "view/history.h"
#include "view/inputloop.h"
#include "view/overlayhooks.h"
#include "view/props.h"
#include "view/reader.h"
#include "view/readfigure.h"
#include "view/rotate.h"
#include "view/strip2.h"
#include "view/subview.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/walkpanel.h"
#include "view/walkpath.h"
#include "view/windowophooks.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"
#include "view/planeinput.h"
#include "view/winhooks.h"
#include "graphics/render.h"
#include "view/winslots.h"

// Number of the window the dialog runs for, counted from 1; 0 when no dialog is running.
int32_t moveDialogWin = 0;
// Id of the temporary figure that marks the eye, 0 while none is shown. showFigures sets it and
// takeDown clears it.
int32_t eyeFigureId = 0;
// An empty name means that there is no work file, and recordCamera then writes nothing. The name
// outlives the dialog, so a later dialog appends to the same file.
char walkWorkFile[260] = {};
// Indexed by window number minus 1. Value 2 is what the panel's check box shows and switches;
// value 1 locks that switch.
int32_t viewDisplayFlags[100] = {};

namespace kv::view {
namespace {

// Result for a refused entry, and also the message number that refuse() shows.
constexpr int32_t kRefused = 4001;
constexpr double kPi = 3.14159265358979323846;

// The working copy of a window's view.
struct View {
    // Elements 0 to 2 are the eye, 3 to 5 the x axis, 6 to 8 the y axis and 9 to 11 the z axis,
    // which points from the target back to the eye.
    std::array<double, 12> frame;
    std::array<double, 3> target;
    // Two opposite corners in the order x, y, x, y: width is [2] - [0], height is [3] - [1].
    std::array<double, 4> extents;
    // Depths are held here as positive distances in front of the eye, while the window table holds
    // them negated.
    double nearD, farD, scale;
};

// Takes a copy, so a step can be worked out and dropped without touching the window. A table depth
// range of {-500, -9000} comes out as nearD 500 and farD 9000.
View readView(int32_t n)
{
    const int i = n - 1;
    return {T().viewFrame[i], T().viewTarget[i], T().viewExtents[i], -T().depthRange[i][0], -T().depthRange[i][1],
            T().viewScale[i]};
}

// Changes the table only. Matrices and screen still show the old view until apply, or
// awBuildProjection and awLoadViewMatrices, have run.
void writeView(int32_t n, const View& v)
{
    const int i = n - 1;
    T().viewFrame[i] = v.frame;
    T().viewTarget[i] = v.target;
    T().viewExtents[i] = v.extents;
    T().depthRange[i] = {-v.nearD, -v.farD};
    T().viewScale[i] = v.scale;
    // In a perspective window the projection distance has to follow the near distance, since the
    // opening angle is worked out from the extents at nearD.
    if (awGetProjection(n) == 2) T().perspDistance[i] = v.nearD;
}

double tolerance()
{
    double eps = 0.0;
    m_a6z7eg(&eps);
    return eps;
}

// Gives 0 for a function without a row. In this code 2 and 4 are the plan and section views, 3 the
// elevations, and 1 the views that turn freely in space.
int32_t group(int32_t n)
{
    const FunctionRow* row = functionRow(T().func[n - 1]);
    return row ? row->group : 0;
}

double dot(const double* a, const double* b) { return dot3(a, b); }
double length(const double* a) { return std::sqrt(dot(a, a)); }

// Turns point p (eye or target) and the frame's axes about the line through
// pivot along k (unit) by angle.
void turnAbout(View& v, double* p, const double* pivot, const double* k, double angle)
{
    // Only the offset from the pivot is turned, so the distance between eye and target stays the
    // same.
    double d[3] = {p[0] - pivot[0], p[1] - pivot[1], p[2] - pivot[2]};
    turnVector(d, k, angle);
    for (int j = 0; j < 3; ++j) p[j] = pivot[j] + d[j];
    // The axes start at elements 3, 6 and 9. Turning them along with the point keeps the frame in
    // step with the new line of sight without a call to lookAt.
    for (int a = 1; a <= 3; ++a) turnVector(v.frame.data() + 3 * a, k, angle);
}

// Frame looking from eye at target, x horizontal; false when they meet.
bool lookAt(View& v, const double* eye, const double* target)
{
    double z[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    const double l = length(z);
    // Written as a negated comparison so that a NaN distance is refused as well.
    if (!(l > tolerance())) return false;
    for (double& c : z) c /= l;
    // For an eye at (0, -10, 0) and a target at the origin, z is (0, -1, 0), x becomes (1, 0, 0)
    // and y below becomes (0, 0, 1), upright.
    double x[3] = {-z[1], z[0], 0.0};  // (0, 0, 1) x z
    double lx = length(x);
    // Looking straight up or down the cross product vanishes. The frame's previous x axis is used
    // then, so the picture keeps its heading.
    if (!(lx > 1e-12)) {
        std::copy(v.frame.begin() + 3, v.frame.begin() + 6, x);
        lx = length(x);
        if (!(lx > 1e-12)) return false;
    }
    for (double& c : x) c /= lx;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    // Nothing is written to v before this point, so a false return leaves the working view as it
    // was.
    std::copy(eye, eye + 3, v.frame.begin());
    std::copy(x, x + 3, v.frame.begin() + 3);
    std::copy(y, y + 3, v.frame.begin() + 6);
    std::copy(z, z + 3, v.frame.begin() + 9);
    std::copy(target, target + 3, v.target.begin());
    return true;
}

// Scales about the origin of the picture. Callers change v.scale by the inverse factor, so the
// picture keeps its size in pixels.
void scaleExtents(View& v, double k)
{
    for (double& e : v.extents) e *= k;
}

// The beep at a zoom or dolly limit sounds once until a step goes through.
bool gBeeped = false;
// Returns 1, the value awMoveViewStep hands back for a step that was not made. A step that goes
// through clears gBeeped.
int32_t limit()
{
    if (!gBeeped) ajwBeep(500, 25);
    gBeeped = true;
    return 1;
}

// ---- the walk-through recording ----------------------------------------------------------------

// The camera record last appended, so that a step that leaves the camera
// where it was adds nothing.
std::array<double, 6> gLastCamera{};
// False forces the next camera to be written even if it equals the last one. The dialog's start
// and a cleared work file need that.
bool gHaveLastCamera = false;

// Names the walk work file when it has none yet: made exclusively in the
// temporary folder.
void makeWalkWorkFile()
{
    char folder[260] = {};
    // The hook's folder comes first and m_aigtph is the fallback. If both fail the name stays
    // empty and the walk is not recorded.
    if (S().temporaryFolder(folder, sizeof folder) != 0) {
        int32_t len = 0;
        if (m_aigtph(folder, sizeof folder, &len) != 0) folder[0] = '\0';
    }
    char name[260] = {};
    if (folder[0] != '\0' && m_aigtmp(folder, name) == 0) std::memcpy(walkWorkFile, name, sizeof name);
}

// One camera step of the dialog's window appended to the walk work file:
// eye and target in the work frame.
void recordCamera(int32_t n)
{
    // apply also runs for steps made through awMoveViewStep in other windows; only the dialog's
    // own window is recorded.
    if (moveDialogWin != n || walkWorkFile[0] == '\0') return;
    const int i = n - 1;
    std::array<double, 6> camera = {T().viewFrame[i][0], T().viewFrame[i][1], T().viewFrame[i][2],
                                    T().viewTarget[i][0], T().viewTarget[i][1], T().viewTarget[i][2]};
    // The last argument 1 converts into the work frame, 0 converts back. The comparison below is
    // made after this, on the values that would be written.
    kv::view::workFramePoints(n, camera.data(), 2, 1);
    if (gHaveLastCamera && camera == gLastCamera) return;
    FILE* file = nullptr;
    if (m_aifopn(&file, walkWorkFile, "ab") != 0) return;
    // Each record is this header of two 32-bit integers and six doubles: 8 + 48 = 56 bytes. The 6
    // is the number of doubles.
    const int32_t header[2] = {52, 6};
    const bool ok = std::fwrite(header, sizeof header, 1, file) == 1 &&
                    std::fwrite(camera.data(), sizeof(double), 6, file) == 6;
    // The camera counts as recorded only when both writes and the close succeeded. After a failure
    // the same camera is tried again at the next call.
    if (m_aifcls(file) == 0 && ok) {
        gLastCamera = camera;
        gHaveLastCamera = true;
    }
}

// Applies the working view to the window and repaints it.
void apply(int32_t n, const View& v)
{
    const int i = n - 1;
    // Must be compared before writeView, which overwrites the stored scale.
    const bool rescaled = v.scale != T().viewScale[i];
    writeView(n, v);
    if (rescaled) {
        windowOpHooks().setScaleTitle(n);
        awRefreshWinTitle(n);
    }
    // The draw mode is set to 1 for the whole redraw and to 0 afterwards, whatever it was before.
    awSetDrawMode(n, 1);
    awBuildProjection(n);
    awLoadViewMatrices(n);
    // The perspective ratio is read from the table only after the projection has been built for
    // the new view.
    ajSetDisplayScale(awGetProjection(n) == 2 ? T().drawScaleRatio[i] : T().viewScale[i]);
    // With this view option the window's display is reset and its box cache dropped before the
    // repaint; otherwise a plain redraw is enough.
    if (T().viewOptions[i][1] == 3) {
        windowOpHooks().resetWinDisplay(n);
        aoBoxCacheDrop(n);
        displayListHooks().repaint(n);
    } else {
        awRedrawWin(n);
    }
    awSetDrawMode(n, 0);
    recordCamera(n);
}

// ---- the panel ---------------------------------------------------------------------------------

int32_t gPanel = 0;
// The panes of panels 123 and 124: 1 the labels, 2 the edit fields, 3 the
// display check box, 10 "水平".
constexpr int32_t kEditPane = 2, kCheckPane = 3;
// It governs more than the panel cell: picked points, typed heights and the mouse steps all read
// it.
int32_t gLevel = 3;  // 1 "水平" on, 3 off

// The text is right-aligned in ten characters: 1234.56 with one decimal gives "1234.6" after four
// blanks. The clamp is needed because snprintf returns the length it wanted, which can exceed the
// buffer.
void cellText(int32_t field, int32_t cell, double value, int decimals)
{
    char text[32];
    // + 0.0: a zero depth (stored negated) shows as 0.0, not -0.0.
    const int len = std::snprintf(text, sizeof text, "%10.*f", decimals, value + 0.0);
    kv::view::panelHooks().panelCell(gPanel, kEditPane, field, 1, cell, 0, text, std::clamp(len, 0, 31));
}

// Field 2 holds the eye and field 4 the target, both in the work frame; field 6 holds near, far
// and, in perspective only, the opening angle. Does nothing once the panel is closed.
void fillFields(int32_t n)
{
    if (gPanel == 0) return;
    const View v = readView(n);
    double pts[6] = {v.frame[0], v.frame[1], v.frame[2], v.target[0], v.target[1], v.target[2]};
    kv::view::workFramePoints(n, pts, 2, 1);
    for (int c = 0; c < 3; ++c) {
        cellText(2, c + 1, pts[c], 1);
        cellText(4, c + 1, pts[3 + c], 1);
    }
    cellText(6, 1, v.nearD, 1);
    cellText(6, 2, v.farD, 1);
    if (awGetProjection(n) == 2) cellText(6, 3, awMoveViewAngle(n), 2);
}

void refuse() { azmShowError("awmviw_", kRefused, 1); }

// Eye and target in the work frame become the window's view.
int32_t takePoints(int32_t n, double* eyeW, double* targetW)
{
    const double d[3] = {eyeW[0] - targetW[0], eyeW[1] - targetW[1], eyeW[2] - targetW[2]};
    const int32_t g = group(n);
    // A difference in height alone counts only in group 1. In an elevation the eye and target must
    // lie apart in plan.
    double sq = d[0] * d[0] + d[1] * d[1] + (g == 1 ? d[2] * d[2] : 0.0);
    const double tol = tolerance();
    // Setting sq to the limit itself passes the strict comparison below. Points that coincide are
    // still refused by lookAt.
    if (g == 2 || g == 4) sq = tol * tol;  // plan and section views always pass
    if (sq < tol * tol) return refuse(), kRefused;
    double pts[6] = {eyeW[0], eyeW[1], eyeW[2], targetW[0], targetW[1], targetW[2]};
    kv::view::workFramePoints(n, pts, 2, 0);
    View v = readView(n);
    if (!lookAt(v, pts, pts + 3)) return refuse(), kRefused;
    // The push comes before the write, so the history gets the old view, and after both checks, so
    // a refused entry leaves no trace in it.
    awPushViewHistory(n);
    writeView(n, v);
    return 0;
}

// "水平" of a perspective window's panel: on makes the eye as high as the target.
void levelSwitch(int32_t n)
{
    // Switches between 1 and 3. Only switching on moves the eye; switching off leaves the view
    // where it is.
    gLevel = gLevel == 1 ? 3 : 1;
    if (gLevel == 1) {
        const View v = readView(n);
        double pts[6] = {v.frame[0], v.frame[1], v.frame[2], v.target[0], v.target[1], v.target[2]};
        kv::view::workFramePoints(n, pts, 2, 1);
        // The eye takes the target's height, in work frame coordinates, and the target stays put.
        pts[2] = pts[5];
        takePoints(n, pts, pts + 3);
        fillFields(n);
    }
    kv::view::panelHooks().panelCell(gPanel, 10, 1, 1, 1, gLevel == 1, "水平", 4);
}

// The focus of the panel's edit cells after Tab, Up or Down: three cells
// to a field, two in field 6 of a parallel window.
void moveFocus(int32_t n, int32_t field, int32_t cell, bool back)
{
    // The focus wraps round within its field. With three cells, back from cell 1 gives (1 + 3 - 2)
    // % 3 + 1 = 3, and forward from cell 3 gives 3 % 3 + 1 = 1.
    const int32_t cells = field == 6 && awGetProjection(n) != 2 ? 2 : 3;
    const int32_t next = back ? (cell + cells - 2) % cells + 1 : cell % cells + 1;
    kv::view::panelHooks().panelFocusCell(gPanel, field, next);
}

// The sub-views of n follow its view: a view on the sheet is placed again,
// the lifted one (the synonym window) takes n's settings.
void updateSubViews(int32_t n)
{
    // Sub-views are fetched one at a time; the cursor carries the position and returns to 0 at the
    // end. A count of 0 ends the loop whatever the cursor says.
    int32_t cursor = 0;
    do {
        int32_t v = 0, count = 0;
        awEnumSubViews(n, &v, 1, &count, &cursor);
        if (count == 0) break;
        if (v == awResizeWin) awCopyWinSettings(n, v);
        else windowOpHooks().placeSubView(n, v);
    } while (cursor != 0);
}

// ---- the figures of eye, target and line of sight ------------------------------------------

namespace EC = kv::db;
using Code = kv::db::ElementCodeTable;

// Holds what showFigures put up, with 0 for a part that is not shown. takeDown is the one place
// that removes these and clears the ids.
struct Figures {
    int32_t line = 0, target = 0, eye = 0;
    int32_t targetSymbol = 0, eyeSymbol = 0;
    std::vector<std::pair<int32_t, int32_t>> overlays;  // window, id
};

// Figure points are in the current coordinate system.
void figurePoints(int32_t n, const View& v, double* eye, double* target)
{
    double pts[6] = {v.frame[0], v.frame[1], v.frame[2], v.target[0], v.target[1], v.target[2]};
    kv::view::workFramePoints(n, pts, 2, 1);
    std::copy(pts, pts + 3, eye);
    std::copy(pts + 3, pts + 6, target);
}

void sphere(double* out, const double* c, double r)
{
    // Header plus eleven words: a point on the surface at c + r in x, the centre, the radius and
    // four fixed values.
    const double words[12] = {EC::makeHeader(Code::Sphere, 11), c[0] + r, c[1], c[2], c[0], c[1], c[2], r, 0.0, 0.0,
                              1.0, 100000.0};
    std::copy(words, words + 12, out);
}

// May be called again at any time, since ids are cleared as they go and 0 is skipped. It needs
// moveDialogWin still set, because the eye's symbol is removed with the same negative window
// number it was made with.
void takeDown(Figures& f)
{
    for (int32_t* id : {&f.line, &f.target, &f.eye}) {
        if (*id != 0) tempFigureHooks().tempFigureDown(*id);
        *id = 0;
    }
    const int32_t everyWindow = 0, allButDialog = -moveDialogWin;
    if (f.targetSymbol != 0) tempFigureHooks().tempDelete(&everyWindow, &f.targetSymbol, 1);
    if (f.eyeSymbol != 0) tempFigureHooks().tempDelete(&allButDialog, &f.eyeSymbol, 1);
    f.targetSymbol = f.eyeSymbol = 0;
    // Erasing outside a batch only drops the items: the line would stay on the
    // other windows' screens. Closing the batch swaps those windows.
    if (!f.overlays.empty()) {
        const int32_t mode = overlayHooks().setOverlayMode(1);
        for (const auto& [w, id] : f.overlays) overlayHooks().overlayErase(id);
        overlayHooks().setOverlayMode(mode);
    }
    f.overlays.clear();
    eyeFigureId = 0;
}

// Shows the line of sight, the target and the eye of n's view, sized 5
// pixels at the target.
void showFigures(int32_t n, const View& v, Figures& f)
{
    // The previous set goes first; its ids would be overwritten below and the figures left on the
    // screen.
    takeDown(f);
    double eye[3], target[3];
    figurePoints(n, v, eye, target);
    // Five pixels turned into model units: a scale of 0.01 gives a radius of 500.
    double r = v.scale > 0.0 ? 5.0 / v.scale : 5.0;
    if (awGetProjection(n) != 1 && v.nearD > 0.0) {
        const double d[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
        // The scale holds at the near distance, so a target further off needs a larger sphere to
        // look the same. With near 1000 and the target 10000 away, 500 becomes 5000.
        r *= length(d) / v.nearD;
    }
    double line[7] = {EC::makeHeader(Code::Segment, 6)};
    std::copy(eye, eye + 3, line + 1);
    std::copy(target, target + 3, line + 4);
    // The eye's figure is three colour words followed by the twelve words of a sphere, hence 15.
    double targetFigure[12], eyeFigure[15] = {EC::makeHeader(Code::Colour, 2), EC::intPair(1, 117), 0.0};
    sphere(targetFigure, target, r);
    sphere(eyeFigure + 3, eye, r);
    // A figure that could not be made keeps id 0, which takeDown skips and handleAt never matches.
    if (tempFigureHooks().tempFigure(line, 7, &f.line) != 0) f.line = 0;
    if (tempFigureHooks().tempFigure(targetFigure, 12, &f.target) != 0) f.target = 0;
    if (tempFigureHooks().tempFigure(eyeFigure, 15, &f.eye) != 0) f.eye = 0;
    eyeFigureId = f.eye;
    if (overlayHooks().snapSymbolsOn()) overlayHooks().tempSymbol(0, 8, target, &f.targetSymbol);
    // The negative number leaves out window n itself, where the eye is the viewer's own position.
    overlayHooks().tempSymbol(-n, 7, eye, &f.eyeSymbol);
    int32_t list[100], count = 0, cursor = 0;
    // Window numbers arrive in batches of up to 100. The line of sight is drawn as an overlay in
    // each window except n, and only overlays that were added are remembered.
    do {
        awEnumWins(3, list, 100, &count, &cursor);
        for (int32_t k = 0; k < count; ++k) {
            int32_t id = 0;
            if (list[k] != n && overlayHooks().overlayAddWin(list[k], line, 7, &id) == 0)
                f.overlays.emplace_back(list[k], id);
        }
    } while (cursor != 0 && count > 0);
}

enum Handle { kNone = 0, kTarget = 1, kEye = 2, kLine = 3 };

// The figure under the cursor in window w: the target anywhere, the eye and
// the line of sight only outside the dialog's own window.
int32_t handleAt(int32_t n, int32_t w, const double* point, int32_t event, const Figures& f)
{
    // When several figures lie under the cursor the target wins over the eye, and the eye over the
    // line. The test for id 0 keeps a figure that is not shown from matching.
    int32_t keys[10], count = 0;
    S().pickElements(w, point, event, keys, 10, &count);
    count = std::clamp(count, 0, 10);
    const int32_t* end = keys + count;
    auto has = [&](int32_t id) { return id != 0 && std::find(static_cast<const int32_t*>(keys), end, id) != end; };
    if (has(f.target)) return kTarget;
    if (w != n && has(f.eye)) return kEye;
    if (w != n && has(f.line)) return kLine;
    return kNone;
}

// Ctrl swaps the two modes just as in awMoveViewStep: mode 0 alone gives 49, mode 0 with Ctrl
// gives 50.
int32_t modeCursor(int32_t mode)
{
    int32_t ctrl = 0;
    myIsCtrlDown(&ctrl);
    return (mode == 0) != (ctrl != 0) ? 49 : 50;
}

// The point of the line of sight nearest a press in window w, within five
// pixels there (in frame coordinates of n); false when none is that near.
bool nearestOnLine(int32_t n, int32_t w, const View& v, double* out)
{
    int32_t pane = 0, px[4] = {};
    S().eventPos(400 + w, &pane, &px[0], &px[1]);
    // A second pixel five to the right goes through the same conversion, so the distance between
    // the two results is five pixels at this window's own scale.
    px[2] = px[0] + 5;
    px[3] = px[1];
    double cursor[6];
    awPixelsToView(w, px, 2, cursor);
    const double tol = std::hypot(cursor[3] - cursor[0], cursor[4] - cursor[1]);
    double ends[6] = {v.frame[0], v.frame[1], v.frame[2], v.target[0], v.target[1], v.target[2]};
    // The ends go from n's frame coordinates into the view of w and then onto its picture, where
    // the cursor lies too.
    if (awModelToView(T().viewFrameCs[n - 1], ends, 2, w, ends) != 0) return false;
    awProjectToPicture(w, ends, ends);
    awProjectToPicture(w, ends + 3, ends + 3);
    const double record[7] = {EC::makeHeader(Code::Segment, 6), ends[0], ends[1], 0.0, ends[3], ends[4], 0.0};
    const double c[3] = {cursor[0], cursor[1], 0.0};
    double hit[3];
    if (a8SnapOnElement(c, tol, record, hit) != 0) return false;
    const double dx = ends[3] - ends[0], dy = ends[4] - ends[1], l2 = dx * dx + dy * dy;
    // t runs from 0 at the eye to 1 at the target; a line seen end on gives 0. With t = 0.25, an
    // eye at height 1600 and a target at 0, the point returned lies at 1200.
    const double t = l2 > 0.0 ? std::clamp(((hit[0] - ends[0]) * dx + (hit[1] - ends[1]) * dy) / l2, 0.0, 1.0) : 0.0;
    for (int j = 0; j < 3; ++j) out[j] = v.frame[j] + t * (v.target[j] - v.frame[j]);
    return true;
}

// One step of a held figure to the input point p (frame coordinates);
// false when the frame cannot be built.
bool handleStep(int32_t n, int32_t handle, View& v, const double* p, double* previous)
{
    // Works on v alone, so the caller decides whether the window follows. previous holds the last
    // input point and is moved on here.
    double eye[3] = {v.frame[0], v.frame[1], v.frame[2]}, target[3] = {v.target[0], v.target[1], v.target[2]};
    const bool elevation = group(n) == 3;
    if (handle == kTarget) {
        std::copy(p, p + 3, target);
        // An elevation looks horizontally, so the end that is not held takes the height of the one
        // that is.
        if (elevation) eye[2] = target[2];
    } else if (handle == kEye) {
        std::copy(p, p + 3, eye);
        if (elevation) target[2] = eye[2];
    } else {
        // The line moves by the difference from the previous point, both ends alike, so direction
        // and distance stay the same.
        for (int j = 0; j < 3; ++j) {
            eye[j] += p[j] - previous[j];
            target[j] += p[j] - previous[j];
        }
    }
    std::copy(p, p + 3, previous);
    const std::array<double, 4> old = v.extents;
    if (!lookAt(v, eye, target)) return false;
    // The extents keep their size, centred on the view axis.
    const double hw = (old[2] - old[0]) / 2, hh = (old[3] - old[1]) / 2;
    // Extents of {-100, -50, 300, 150} become {-200, -100, 200, 100}, so the point looked at comes
    // to the middle of the picture.
    v.extents = {-hw, -hh, hw, hh};
    return true;
}

// The labels of the panel; a label is highlighted while its point is picked.
constexpr const char* kLabels[3] = {"", "視  点", "注視点"};

// field indexes kLabels directly, 1 for the eye and 2 for the target; the empty entry 0 only fills
// the gap.
void label(int32_t field, int32_t on)
{
    if (gPanel != 0)
        kv::view::panelHooks().panelCell(gPanel, 1, field, 1, 1, on, kLabels[field],
                                         static_cast<int32_t>(std::strlen(kLabels[field])));
}

// A new eye (field 1) or target (field 2) picked with the point input; true
// when the dialog ends (999).
bool pickLabel(int32_t n, int32_t field, int32_t* source, int32_t* event, double* point)
{
    pointerHooks().setCursorShape(0);
    const ViewPointInput free;
    // A default input lifts any hold or fixed height left from before, so the point can be picked
    // freely.
    S().setPointInput(&free);
    label(field, 1);
    for (;;) {
        if (S().pointSnap(source, event, point) != 0) break;
        const int32_t e = *event;
        if (e == 30 || e == 31) continue;
        if (e == 999) {
            label(field, 0);
            return true;
        }
        if (gPanel != 0 && *source == gPanel) {
            int32_t sub = 0, pane = 0, f = 0, row = 0, cell = 0;
            kv::view::panelHooks().panelEventCell(&sub, &pane, &f, &row, &cell);
            // A press on the other label switches to picking that point without leaving the loop;
            // field is the state here, and its highlight moves with it.
            if (e == 1 && pane == 1 && (f == 1 || f == 2) && f != field) {
                label(field, 0);
                field = f;
                label(field, 1);
                continue;
            }
            // A typed value ends the pick as well. If it is refused the focus goes back to its
            // cell.
            if (e == 300) {
                int32_t len = 0;
                char text[64];
                if (kv::view::panelHooks().panelCellText(gPanel, f, cell, text, sizeof text, &len) == 0 &&
                    awMoveViewTyped(n, f, cell, text, std::clamp<int32_t>(len, 0, sizeof text)) != 0)
                    kv::view::panelHooks().panelFocusCell(gPanel, f, cell);
                break;
            }
            if (e == 1) break;  // elsewhere in the panel: no pick
            continue;
        }
        // Windows report as negative sources, and only a press in one of them gives the point.
        if (*source >= 0 || e != 1) continue;
        const View v = readView(n);
        double pts[6] = {v.frame[0], v.frame[1], v.frame[2], v.target[0], v.target[1], v.target[2]};
        kv::view::workFramePoints(n, pts, 2, 1);
        double p[3] = {point[0], point[1], point[2]};
        kv::view::workFramePoints(n, p, 1, 1);
        double* mine = field == 1 ? pts : pts + 3;
        double* other = field == 1 ? pts + 3 : pts;
        std::copy(p, p + 3, mine);
        // With "水平" on, or in an elevation, the end that was not picked takes the picked height.
        if (gLevel == 1 || group(n) == 3) other[2] = mine[2];
        takePoints(n, pts, pts + 3);
        fillFields(n);
        break;
    }
    label(field, 0);
    return false;
}

// Field 9 shows value 2 of the window's display flags.
void checkBox(int32_t n)
{
    // The lock bit is not shown; only value 2 decides the mark.
    if (gPanel != 0)
        kv::view::panelHooks().panelCell(gPanel, kCheckPane, 9, 1, 1, (viewDisplayFlags[n - 1] & 2) ? 1 : 0, "", 0);
}

// Pane 11: the walk-through cells, path (the path command), play (the
// walk-through panel on the work file) and clear.
constexpr int32_t kWalkPane = 11;

void walkCells()
{
    if (gPanel == 0) return;
    static const char* const kTexts[] = {"経路", "再生", "消去"};
    for (int32_t k = 0; k < 3; ++k)
        kv::view::panelHooks().panelCell(gPanel, kWalkPane, 1, 1, k + 1, 0, kTexts[k],
                                         static_cast<int32_t>(std::strlen(kTexts[k])));
}

// A press on a walk-through cell; true when its command ended the dialog.
bool walkCell(int32_t n, int32_t column, int32_t* source, int32_t* event, double* point)
{
    // The path and play commands pass on their own last event, and 999 there ends the dialog too.
    // Clearing runs no command, so it returns false without looking at the event.
    switch (column) {
    case 1:
        awmvdo(source, event);
        break;
    case 2:
        if (walkWorkFile[0] != '\0')
            awmvsc(n, walkWorkFile, static_cast<int32_t>(std::strlen(walkWorkFile)), source, event);
        break;
    case 3:
        // An empty work file is kept; one with records is deleted and a new
        // name taken.
        if (walkWorkFile[0] != '\0' && m_aiqfsz(walkWorkFile) > 0) {
            m_aicdel(walkWorkFile);
            // The name is emptied before a new file is made: if that fails, recording stops and
            // nothing is appended under the deleted name.
            walkWorkFile[0] = '\0';
            makeWalkWorkFile();
            // The new file has to begin with a camera, even one equal to the last in the old file.
            gHaveLastCamera = false;
        }
        return false;
    default: return false;
    }
    point[0] = 0.0;
    walkCells();
    return *event == 999;
}

// Cycle sends the caller back to a new round from the window's present view; Dialog means that
// event 999 ended everything.
enum class DragEnd { Cycle, Dialog };

// A drag from a press, event by event, until the release, a cancel or the
// end of the dialog: with a handle the figure follows the point input (held
// at the handle's height), without one the mouse rules move the camera.
DragEnd dragInWindow(int32_t n, int32_t mode, const View& start, int32_t handle, int32_t pressWin, Figures& figures,
                     int32_t* source, int32_t* event, double* point)
{
    // Kept because *event is overwritten by each input, while the test for a lost button release
    // needs to know which press began the drag.
    const int32_t pressEvent = *event;
    View v = start;
    double previous[3] = {point[0], point[1], point[2]};
    ViewPointInput saved;
    if (handle != kNone) {
        double height = handle == kTarget ? start.target[2] : start.frame[2];
        if (handle == kLine) {
            // This return comes before the point input is changed, so there is nothing to put
            // back.
            if (!nearestOnLine(n, pressWin, start, previous)) return DragEnd::Cycle;
            height = previous[2];
        }
        // From here on each way out must call release, or the held height would stay in force for
        // later input.
        S().getPointInput(&saved);
        ViewPointInput held = saved;
        held.hold = 1;
        held.heightMode = 2;
        held.height = height;
        S().setPointInput(&held);
    }
    auto release = [&] {
        if (handle != kNone) S().setPointInput(&saved);
    };
    int32_t pane = 0, x0 = 0, y0 = 0;
    // x0, y0 anchor the drag and xp, yp are the last position handled; awMoveViewStep uses the
    // first for speed and the second for direction.
    S().eventPos(400 + n, &pane, &x0, &y0);
    int32_t xp = x0, yp = y0, keys = 0;
    myModifierState(&keys);
    for (;;) {
        if (handle != kNone) {
            // A failed point input is handled as a cancel, which restores the view from before the
            // drag.
            if (S().pointSnap(source, event, point) != 0) *event = 3;
        } else {
            awMenuInput(source, event, point);
        }
        if (*event == 999) return release(), DragEnd::Dialog;
        if (*event == 30 && handle == kNone) {
            if (group(n) == 1) pointerHooks().setCursorShape(modeCursor(mode));
            continue;
        }
        if (*event == 3) {
            // A cancel puts the starting view back and redraws, since the steps so far may already
            // be on the screen.
            writeView(n, start);
            apply(n, start);
            fillFields(n);
            break;
        }
        if (*event == 4) {
            // A figure held in n itself has not been written to the table during the drag, so the
            // result has to come from v; the other drags are read from the table.
            const View now = handle != kNone ? v : readView(n);
            // The starting view is put back for a moment so that the history gets one entry for
            // the whole drag, the view before it. The result is then written again, and the
            // caller's apply rebuilds the matrices.
            writeView(n, start);
            awBuildProjection(n);
            awLoadViewMatrices(n);
            awPushViewHistory(n);
            writeView(n, now);
            if (now.scale != start.scale) {
                windowOpHooks().setScaleTitle(n);
                awRefreshWinTitle(n);
            }
            break;
        }
        if (*event != 10 && *event != 31) continue;
        if (handle != kNone) {
            if (!handleStep(n, handle, v, point, previous)) break;
            // A figure held in n itself moves alone; elsewhere n follows at once.
            if (pressWin != n) apply(n, v);
            showFigures(n, v, figures);
            if (pressWin != n) fillFields(n);
            continue;
        }
        // Without a handle only motion in the dialog's own window moves the camera.
        if (*source != -n) continue;
        int32_t held = 0;
        myEventLButton(&held);
        // A left press whose release went elsewhere: the drag ends where it got to.
        if (!held && pressEvent == 1) break;
        int32_t x = 0, y = 0, m = 0;
        S().eventPos(400 + n, &pane, &x, &y);
        myModifierState(&m);
        // The result is ignored: at a limit the view stays as it was and the drag goes on.
        awMoveViewStep(n, mode, x0, y0, xp, yp, x, y, m);
        // Pressing or releasing a modifier changes the kind of movement. The anchor moves to the
        // last position, so the new movement starts slowly instead of with the speed built up
        // before.
        if (m != keys) {
            x0 = xp;
            y0 = yp;
            keys = m;
        }
        xp = x;
        yp = y;
        showFigures(n, readView(n), figures);
        fillFields(n);
    }
    release();
    return DragEnd::Cycle;
}

}  // namespace

void resetMoveDialog()
{
    moveDialogWin = 0;
    eyeFigureId = 0;
    std::memset(viewDisplayFlags, 0, sizeof viewDisplayFlags);
    gPanel = 0;
    gLevel = 3;
    gBeeped = false;
}

}  // namespace kv::view

using namespace kv::view;

// The full horizontal angle in degrees: a width of 2000 at near distance 1000 gives 2 * atan(1) =
// 90. A window that does not exist, or a near distance that is not positive, gives 0.
double awMoveViewAngle(int32_t window)
{
    if (!exists(window)) return 0.0;
    const View v = readView(window);
    if (!(v.nearD > 0.0)) return 0.0;
    return 2.0 * std::atan(((v.extents[2] - v.extents[0]) / 2.0) / v.nearD) * 180.0 / kPi;
}

// Fields and cells are those of fillFields. It returns 0 when the value was taken, and changes the
// table without redrawing; the dialog applies the view afterwards.
int32_t awMoveViewTyped(int32_t window, int32_t field, int32_t cell, const char* text, int32_t length)
{
    if (!exists(window) || cell < 1 || cell > 3) return kRefused;
    double value = 0.0;
    // Text that is not a number and values that are not finite are refused before anything is read
    // or changed.
    if (m_aaatof(text, length, &value) != 0 || !std::isfinite(value)) return refuse(), kRefused;
    View v = readView(window);
    const double tol = tolerance();
    if (field == 2 || field == 4) {
        double pts[6] = {v.frame[0], v.frame[1], v.frame[2], v.target[0], v.target[1], v.target[2]};
        kv::view::workFramePoints(window, pts, 2, 1);
        double* p = field == 2 ? pts : pts + 3;
        p[cell - 1] = value;
        // Level walking and elevation views keep eye and target at one height.
        if (cell == 3 && (gLevel == 1 || group(window) == 3)) (field == 2 ? pts[5] : pts[2]) = value;
        const int32_t r = takePoints(window, pts, pts + 3);
        // Refilled after a refusal too, which brings back the coordinates in force.
        fillFields(window);
        return r;
    }
    if (field != 6) return kRefused;
    if (cell == 1) {
        if (value < 0.0) return refuse(), kRefused;
        // Zero is accepted but not stored: anything below the tolerance becomes 1.0, so the
        // divisions by nearD elsewhere have a usable value.
        if (value < tol) value = 1.0;
        if (awGetProjection(window) == 2 && v.nearD > 0.0) {
            // In perspective the extents grow with the near distance, which keeps the opening
            // angle. From 1000 to 2000 k is 2: the extents double and the scale halves.
            const double k = value / v.nearD;
            v.scale /= k;
            scaleExtents(v, k);
        }
        v.nearD = value;
    } else if (cell == 2) {
        // The far distance has to lie strictly beyond the near one; the negated form refuses an
        // equal value as well.
        if (!(value > v.nearD)) return refuse(), kRefused;
        v.farD = value;
    } else {
        if (awGetProjection(window) != 2) return kRefused;
        const double angle = std::clamp(value, 0.01, 170.0);
        // angle * pi / 360 is half the angle in radians. 90 degrees at near 1000 gives a width of
        // 2000; with a present width of 1000, k is 2.
        const double width = 2.0 * v.nearD * std::tan(angle * kPi / 360.0);
        const double w = v.extents[2] - v.extents[0];
        if (!(w > 0.0) || !(width > 0.0)) return refuse(), kRefused;
        const double k = width / w;
        v.scale /= k;
        scaleExtents(v, k);
    }
    // Reached only by accepted values of field 6. Eye and target have returned above, as
    // takePoints pushes its own history entry.
    awPushViewHistory(window);
    writeView(window, v);
    fillFields(window);
    return 0;
}

// One mouse movement from xp, yp to x, y in a drag begun at x0, y0. Returns 0 when handled and 1
// when the window cannot be used or a limit stops the step; the window is then unchanged.
int32_t awMoveViewStep(int32_t window, int32_t mode, int32_t x0, int32_t y0, int32_t xp, int32_t yp, int32_t x,
                       int32_t y, int32_t modifiers)
{
    if (!exists(window)) return 1;
    const int i = window - 1;
    const bool ctrl = (modifiers & 1) != 0, shift = (modifiers & 2) != 0;
    if (!ctrl && !shift) {
        // Walk flag 1 holds the pointer to the starting row and flag 2 to the starting column.
        // They apply only without Ctrl and Shift, and flag 1 goes first.
        if (walkFlags & 1) y = y0;
        else if (walkFlags & 2) x = x0;
    }
    const auto& rc = T().clientRect[i];
    const double l = rc[0], b = rc[1], r = rc[2], t = rc[3];
    // An empty or reversed client rectangle is refused here because its sides are divisors below.
    if (!(r > 0.0) || !(b > 0.0) || !(r - l > 0.0) || !(b - t > 0.0)) return 1;
    // Speed grows with the distance from the start of the drag, counted in sixths of the window:
    // with r = 1200, 100 pixels give 0.5 and 400 give 2.
    const double sx = std::abs(x - x0) / (r / 6.0), sy = std::abs(y - y0) / (b / 6.0);
    // Movement since the last event as a share of the window, upward positive although pixel rows
    // count downward. 12 pixels of 1200 give fx = 0.01.
    const double fx = (x - xp) / (r - l), fy = (yp - y) / (b - t);
    View v = readView(window);
    double* eye = v.frame.data();
    double* target = v.target.data();
    const double W = v.extents[2] - v.extents[0], H = v.extents[3] - v.extents[1];
    const double dv[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
    const double d = length(dv);
    const bool persp = awGetProjection(window) == 2;
    const int32_t g = group(window);
    static constexpr double kVertical[3] = {0, 0, 1};
    // A copy, since turnAbout turns the frame's own x axis while it still uses the axis it was
    // given.
    double horizontal[3] = {v.frame[3], v.frame[4], v.frame[5]};
    const double lh = length(horizontal);
    if (lh > 0.0)
        for (double& c : horizontal) c /= lh;
    // In parallel views the shift is the same share of the view's width as the pointer moved of
    // the window's, so the picture follows the pointer.
    const double s = persp ? 100000.0 * fx : W * fx;
    // True when the eye circles the target, false when the viewer walks or looks around. Ctrl
    // swaps the two.
    const bool orbit = (mode == 0) != ctrl;
    if (orbit) {
        if (!shift) {
            if ((persp && gLevel != 1) || g == 1) turnAbout(v, eye, target, horizontal, -(1.1 * kPi * fy * sy));
            // With fx = 0.01 and sx = 0.5 the turn is 1.1 * pi * 0.005, just under one degree.
            turnAbout(v, eye, target, kVertical, 1.1 * kPi * fx * sx);
        } else {
            if (persp) {
                // The two branches are inverses, so equal steps up and down cancel out: fy = 0.01
                // with sy = 0.5 gives 1.05, and fy = -0.01 gives 1 / 1.05.
                const double f = fy < 0 ? 1.0 / (1.0 - 10.0 * fy * sy) : 1.0 + 10.0 * fy * sy;
                // Stops before the scale gets too small, or so large that five pixels fall below
                // the tolerance. v is a working copy, so returning here drops the whole step.
                if (v.scale * f < 1e-5 || 5.0 / (v.scale * f) < tolerance()) return limit();
                v.scale *= f;
                scaleExtents(v, 1.0 / f);
            }
            if (g != 2) {
                // The eye moves along the line of sight in proportion to its distance, toward the
                // target for an upward drag: fy = 0.01 and sy = 0.5 take off 4 percent of d.
                const double step = -8.0 * fy * d * sy;
                const double* z = v.frame.data() + 9;
                const double along = dot(dv, z) + step;
                // The eye must stay at least 1 in front of the target, or it would pass through it
                // and the view would turn round.
                if (along < 1.0) return limit();
                for (int j = 0; j < 3; ++j) eye[j] += step * z[j];
            }
            for (int j = 0; j < 3; ++j) {
                // Eye and target shift together along the x axis, which leaves the direction of
                // view alone.
                eye[j] += s * v.frame[3 + j];
                target[j] += s * v.frame[3 + j];
            }
        }
    } else {
        // Walking and looking around exist only in group 1. Elsewhere the step counts as handled,
        // without a redraw.
        if (g != 1) return 0;
        const double* xa = v.frame.data() + 3;
        const double* za = v.frame.data() + 9;
        if (shift) {
            const double side = sx * s, forward = -100000.0 * fy * sy;
            for (int j = 0; j < 3; ++j) {
                // The sideways part never changes the height. The forward part changes it only in
                // parallel views, so a perspective walk stays at its level.
                const double m = (j < 2 ? side * xa[j] : 0.0) + (j < 2 || !persp ? forward * za[j] : 0.0);
                eye[j] += m;
                target[j] += m;
            }
        } else if (persp && gLevel == 1) {
            // Only x and y are changed, so with "水平" on the walk keeps eye and target at their
            // heights.
            for (int j = 0; j < 2; ++j) {
                const double m = 100000.0 * fx * xa[j] - 100000.0 * fy * za[j];
                eye[j] += m;
                target[j] += m;
            }
        } else {
            double a1 = -(1.2 * kPi * fx * sx), a2 = 1.2 * kPi * fy * sy;
            if (!persp && d > 0.0) {
                // In a parallel view the turn is reduced to the size of the picture relative to
                // the viewing distance: a width of 5000 at distance 20000 leaves a quarter of the
                // angle.
                a1 *= W / d;
                a2 *= H / d;
            }
            turnAbout(v, target, eye, kVertical, a1);
            // The x axis is read again because the turn about the vertical has just moved it; the
            // tilt has to use the new one.
            double hx[3] = {v.frame[3], v.frame[4], v.frame[5]};
            const double lx = length(hx);
            if (lx > 0.0)
                for (double& c : hx) c /= lx;
            turnAbout(v, target, eye, hx, a2);
        }
    }
    // Reached only by a step that goes through, so the next limit beeps again.
    gBeeped = false;
    apply(window, v);
    return 0;
}

// Runs the dialog until it is closed and always returns 0; the outcome is in *event. It is -1 for
// a missing window or a cancel, and otherwise the event that ended the dialog, left for the
// caller.
int32_t awmviw_(int32_t mode, int32_t* window, int32_t* source, int32_t* event, double* point)
{
    point[0] = 0.0;
    if (rotateRunning) return 0;
    const int32_t n = *window;
    if (!exists(n)) {
        *event = -1;
        return 0;
    }
    const int i = n - 1;
    // From here to the end there is no early return, because each setting changed below is put
    // back after the loop.
    viewBusy = 1;
    moveDialogWin = n;
    renderHooks().setEvalProjection(1);
    int32_t cursorBefore = 0;
    myGetCursorShape(&cursorBefore);
    azmGuidePush();
    // A slot sharing another's database works in that one for the dialog.
    const int32_t alias = S().currentSlotAlias();
    // The slot that was current is remembered, and is switched back to only if there was an alias.
    const int32_t slotBefore = alias != 0 ? S().switchDrawingSlot(alias) : 0;
    // Shared with the walk-through scripts: made once, exclusively.
    if (walkWorkFile[0] == '\0') makeWalkWorkFile();
    gHaveLastCamera = false;
    // The panel.
    gPanel = awGetProjection(n) == 2 ? 124 : 123;
    gLevel = 3;
    {
        int32_t x = 0, h = 0, pw = 0, ph = 0;
        // The size is asked for before the panel opens, since its height is needed to place it at
        // the bottom of the drawing area.
        kv::view::panelHooks().panelSize(gPanel, &pw, &ph);
        if (popupAtCursor == 1) {
            kvui::Point p{};
            kvui::getCursorPos(&p);
            kv::view::panelHooks().panelMove(gPanel, p.x - 10, p.y - 10);
        } else {
            awStripItemPos(n, &x, &h);
            // From n's drawing area to the screen, where the panel's frame lies.
            kvui::Point anchor{x, clientHeight(n) - ph};
            kvui::clientToScreen(T().canvasWnd[dcOwner(n) - 1], &anchor);
            kv::view::panelHooks().panelMove(gPanel, anchor.x, anchor.y);
        }
    }
    // Without a panel the dialog still runs: gPanel 0 turns the label, check box, field and walk
    // cell routines into no-ops, and views can still be dragged.
    if (kv::view::panelHooks().panelOpen(gPanel) != 0) gPanel = 0;
    label(1, 0);
    label(2, 0);
    checkBox(n);
    fillFields(n);
    walkCells();
    if (gPanel != 0 && awGetProjection(n) == 2) kv::view::panelHooks().panelCell(gPanel, 10, 1, 1, 1, 0, "水平", 4);
    // The present motion and button-up settings are saved first; drags need both kinds of event
    // switched on.
    int32_t motion = 0, buttonUp = 0;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&buttonUp);
    mySetMotionEvents(1);
    mySetButtonUpEvents(1);
    const int32_t overlays = overlayHooks().setOverlayMode(0);
    ViewPointInput input;
    S().getPointInput(&input);
    int32_t forceProject = 0;
    bwSwapForceProject(1, &forceProject);

    Figures figures;
    // Each round shows the figures for the window's present view, waits for one action, takes the
    // figures down and, if the view changed, applies it.
    for (bool done = false; !done;) {
        pointerHooks().setCursorShape(modeCursor(mode));
        const ViewPointInput free;
        S().setPointInput(&free);
        overlayHooks().setOverlayMode(0);
        const View start = readView(n);
        kv::view::guideHooks().guideShow(3109);
        showFigures(n, start, figures);
        // Set when the action may have changed the view; it decides whether the round ends with a
        // redraw.
        bool applied = false;
        for (;;) {
            // Read before the wait, because commands can run inside it and redraw the window. A
            // different count afterwards means that start and the figures are out of date.
            const int32_t redraws = T().redrawCount[i];
            awMenuInput(source, event, point);
            if (T().redrawCount[i] != redraws) {
                // Another command redrew the window: start afresh from its view.
                fillFields(n);
                break;
            }
            const int32_t e = *event;
            // The event is left as it is, so the caller can act on what ended the dialog.
            if (e == 999 || e == 30) {
                done = true;
                break;
            }
            if (e == 3) {
                *event = -1;
                done = true;
                break;
            }
            if (e == 600 || e == 601) {
                pointerHooks().setCursorShape(modeCursor(mode));
                continue;
            }
            if (gPanel != 0 && *source == gPanel) {
                int32_t sub = 0, pane = 0, field = 0, row = 0, cell = 0;
                kv::view::panelHooks().panelEventCell(&sub, &pane, &field, &row, &cell);
                if (e == 1 && pane == 10 && field == 1 && awGetProjection(n) == 2) {
                    levelSwitch(n);
                    applied = true;
                } else if (e == 1 && pane == kWalkPane && field == 1) {
                    // The walk-through cells: a new cycle after them.
                    takeDown(figures);
                    // The figures are taken down first because the walk commands work on the
                    // window themselves. The next round shows them again.
                    done = walkCell(n, cell, source, event, point);
                    break;
                } else if (e == 1 && pane == 1 && (field == 1 || field == 2)) {
                    takeDown(figures);
                    done = pickLabel(n, field, source, event, point);
                    // Set after a pick that was abandoned too; that round simply redraws the same
                    // view.
                    applied = !done;
                } else if (e == 307) {
                    int32_t key = 0, shift = 0;
                    myEventValue(&key);
                    myIsShiftDown(&shift);
                    // Key 432, or 9 with Shift, steps backward; 9 alone and 434 step forward.
                    if (key == 9 || key == 432 || key == 434)
                        moveFocus(n, field, cell, key == 432 || (key == 9 && shift));
                } else if (e == 15) {
                    kv::view::panelHooks().panelClose(gPanel);
                    // Closing the panel does not end the dialog. The 0 also keeps the code at the
                    // end from closing it a second time.
                    gPanel = 0;
                } else if (e == 301) {
                    // With the lock bit set the press changes nothing, and checkBox then shows the
                    // old state again.
                    if (!(viewDisplayFlags[i] & 1)) viewDisplayFlags[i] ^= 2;
                    checkBox(n);
                } else if (e == 300) {
                    int32_t len = 0;
                    char text[64];
                    if (kv::view::panelHooks().panelCellText(gPanel, field, cell, text, sizeof text, &len) == 0) {
                        applied = awMoveViewTyped(n, field, cell, text, std::clamp<int32_t>(len, 0, sizeof text)) == 0;
                        // A refused value keeps the focus in its cell for another try.
                        if (!applied) kv::view::panelHooks().panelFocusCell(gPanel, field, cell);
                    }
                }
                if (applied || done) break;
                continue;
            }
            if (*source > 0) {
                // Mere motion over another sub-window is ignored; anything else there ends the
                // dialog.
                if (e == 10) continue;
                done = true;  // another sub-window's event is the caller's
                break;
            }
            if (*source == 0) continue;
            const int32_t w = -*source;
            if (e == 10 || e == 31) {
                const int32_t h = handleAt(n, w, point, e, figures);
                // Over a figure the cursor shows that it can be held, with a shape of its own for
                // the line of sight.
                pointerHooks().setCursorShape(h == kLine ? 67 : h != kNone ? 66 : modeCursor(mode));
                continue;
            }
            if (e != 1 && e != 7) continue;
            const int32_t handle = handleAt(n, w, point, e, figures);
            // In other windows only a press on a figure counts; in n itself an empty spot starts a
            // camera drag.
            if (handle == kNone && w != n) continue;
            if (dragInWindow(n, mode, start, handle, w, figures, source, event, point) == DragEnd::Dialog) done = true;
            applied = !done;
            break;
        }
        // Each way out of the waiting loop comes through here, so no figure is left behind or
        // caught in the redraw below.
        takeDown(figures);
        if (done || !applied) continue;
        // The cycle's view goes to the window and the views that follow it.
        updateSubViews(n);
        pointerHooks().setCursorShape(1);
        overlayHooks().setOverlayMode(1);
        // Looks like a write of the same view, but typed values, picked points and figures held in
        // n have only changed the table. This rebuilds the matrices, redraws and records the
        // camera.
        apply(n, readView(n));
        overlayHooks().setOverlayMode(0);
        // Done before the next round reads the count, so the dialog does not take its own redraw
        // for another command's.
        ++T().redrawCount[i];
    }
    mySetMotionEvents(motion);
    mySetButtonUpEvents(buttonUp);
    overlayHooks().setOverlayMode(overlays);
    S().setPointInput(&input);
    bwSwapForceProject(forceProject, nullptr);
    aoBoxCacheDrop(n);
    if (alias != 0) S().switchDrawingSlot(slotBefore);
    if (gPanel != 0) kv::view::panelHooks().panelClose(gPanel);
    gPanel = 0;
    pointerHooks().setCursorShape(cursorBefore);
    walkFlags = 0;
    azmGuidePop();
    renderHooks().setEvalProjection(0);
    viewBusy = 0;
    // Cleared at the very end, since takeDown and recordCamera rely on it while the dialog runs.
    moveDialogWin = 0;
    return 0;
}
