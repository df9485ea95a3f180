// Window-state accessors and the point-input resets.
#include "output/api.h"
#include "view/paperframe.h"
#include "view/overlayhooks.h"
#include "view/displayhooks.h"
#include "view/hooks.h"
#include "view/winaccess.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "../internal.h"
#include "db/sheetsettings.h"
#include "db/stream.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/create.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/edgeface.h"
#include "view/history.h"
#include "view/projection.h"
#include "view/switch.h"
#include "view/layout.h"
#include "view/sessionrec.h"
#include "view/tempdisp.h"
#include "view/transform.h"
#include "view/winslots.h"
#include "view/workplane.h"

namespace kv::view::winaccess {

// The undo menu's eight slot states.
std::array<int32_t, 8> gMenuSlots{1, 1, 1, 1, 1, 1, 1, 1};
// Switches and ints kept for other subsystems.
int32_t gSubViewSnap = 0, gEditMark = 0, gExitValue = 0;
constexpr int32_t kPlaneListCap = 100;
std::array<int32_t, kWindows> gAux{};
// Each entry is {count, first value, second value}, with 0 in the places that count leaves unused.
std::array<std::array<int32_t, 3>, kWindows> gMarks{};
// The fixed int store of awCopyToFixedStore.
std::array<int32_t, 64> gFixedStore{};

// Valid means that slotOf gives the number a slot, which is enough to index the tables. It is a
// separate test from exists, which the functions that touch a live window use instead.
bool valid(int32_t n) { return slotOf(n) >= 0; }
// Window numbers start at 1 and table rows at 0, so window 1 is row 0. The result is unsigned and
// a number below 1 would wrap to a huge index, so callers test the window first.
size_t at(int32_t n) { return static_cast<size_t>(n - 1); }

void field(int32_t n, const char* text)
{
    kv::view::frameHooks().statusField(n, text, static_cast<int32_t>(std::strlen(text)), 0);
}

}  // namespace kv::view::winaccess

using namespace kv::view;
using namespace kv::view::winaccess;

extern "C" {

// The scale is stored for a valid number even when the window does not exist; only the menu
// refresh needs an existing window.
void awSetWinDouble(int32_t n, double x)
{
    if (!valid(n)) return;
    T().drawScale[at(n)] = x;
    if (exists(n)) awRefreshWinMenus(n);
}

void awSetWinDrawStyle(int32_t n, int32_t style)
{
    // Index 5 here is option 6 in the 1-based numbering of awSetWinOptionRange.
    if (valid(n)) T().viewOptions[at(n)][5] = style;
}

void awGetWinDrawStyle(int32_t n, int32_t* out) { *out = valid(n) ? T().viewOptions[at(n)][5] : 0; }

void awSetWinOptionRange(int32_t n, int32_t first, int32_t count, const int32_t* values)
{
    if (!valid(n) || first < 1 || first > 9 || count <= 0 || !values) return;
    // A range running past the ninth option is cut, not refused: first 8 with count 5 becomes
    // count 2 and writes indices 7 and 8 only.
    count = std::min(count, 10 - first);
    std::memcpy(&T().viewOptions[at(n)][static_cast<size_t>(first - 1)], values,
                sizeof(int32_t) * static_cast<size_t>(count));
}

// For an invalid window out keeps what the caller had in it, so preset it if the number may be
// bad. The first value is the near depth that awGetViewAngle works with.
void awGetWinDepth(int32_t n, double* out)
{
    if (!valid(n)) return;
    out[0] = T().depthRange[at(n)][0];
    out[1] = T().depthRange[at(n)][1];
}

double awGetWinPictureDist(int32_t n) { return valid(n) ? T().perspDistance[at(n)] : 0.0; }

double awGetWinRefScale(int32_t n)
{
    if (!valid(n)) return 0.0;
    // Only an output job hands its own reference scale to parallel windows.
    if (kv::output::api().outputMode() != 0 && T().viewOptions[at(n)][kOptProjection] != 2) {
        const double output = kv::output::api().outputRefScale();
        // A negative value from the output job means it has none to offer, and the window's own
        // ratio below is used.
        if (output >= 0.0) return output;
    }
    return T().drawScaleRatio[at(n)];
}

// Returns 1 for a bad window and 0 on success, without going through kv::fail.
int32_t awSetWinRefScale(int32_t n, double x)
{
    if (n < 1 || !valid(n)) return 1;
    T().drawScaleRatio[at(n)] = x;
    return 0;
}

int32_t awSetWinRefScaleDen(int32_t n, int32_t d)
{
    if (d == 0) return 1;
    // The division is done in floating point, so a denominator of 50 stores 0.02. Zero has to be
    // turned away before this line.
    return awSetWinRefScale(n, 1.0 / d);
}

int32_t awGetWinViewByte(int32_t n) { return valid(n) ? T().styleByte[at(n)] : 0; }
void awSetWinViewByte(int32_t n, int32_t v)
{
    // Only the low eight bits survive the cast, so 257 is read back as 1.
    if (valid(n)) T().styleByte[at(n)] = static_cast<uint8_t>(v);
}

void awSetWinGridRange(int32_t n, double minX, double minY, double maxX, double maxY)
{
    if (!valid(n)) return;
    T().gridXMin[at(n)] = minX, T().gridYMin[at(n)] = minY;
    T().gridXMax[at(n)] = maxX, T().gridYMax[at(n)] = maxY;
}

void awSetWinGridPitch(int32_t n, double x)
{
    if (valid(n)) T().gridPitch[at(n)] = x;
}

// Gives the full horizontal angle in degrees and works for perspective windows only; otherwise it
// returns 2 and leaves out alone. A sub-view is measured by its area in the parent, other windows
// by their own extents.
int32_t awGetViewAngle(int32_t n, double* out)
{
    if (!valid(n) || T().viewOptions[at(n)][kOptProjection] != 2) return 2;
    const auto& box = T().parentWin[at(n)] != 0 ? T().subViewArea[at(n)] : T().viewExtents[at(n)];
    // Near depth is negative in front of the eye, hence the minus in the arctangent. The factor
    // 360/pi both doubles the half angle and converts to degrees: a half width of 1 at near -1
    // gives atan(1) = pi/4 and so 90 degrees.
    const double h = (box[2] - box[0]) / 2, near = T().depthRange[at(n)][0];
    *out = 360.0 / std::numbers::pi * std::atan(h / -near);
    return 0;
}

int32_t awGetWinRestoreMode(void) { return WinRestoreMode; }
void awSetWinRestoreMode(int32_t mode) { WinRestoreMode = mode; }
void awSetViewCommandBusy(int32_t busy) { viewBusy = busy; }
// Layout of awPartnerPair as used here: 0 is the master window, 1 its partner, 2 the overlay
// figure of the outline and 3 the state.
void awSetPartnerState(int32_t state) { awPartnerPair[3] = state; }
// A 0 in the pair stands for no window, so n = 0 must not match it.
int32_t awIsPartnerWin(int32_t n) { return n != 0 && n == awPartnerPair[0] ? 1 : 0; }
int32_t awGetResizeWin(void) { return awResizeWin; }

int32_t awSetMenuSlotState(int32_t k, int32_t a)
{
    if (k < 1 || k > 8) return kv::fail(2);
    int32_t& s = gMenuSlots[static_cast<size_t>(k - 1)];
    // The sign holds on or off and the size is kept: a slot at -3 set with a = 1 becomes 3, and
    // with a = 0 goes back to -3. A slot of 0 could carry no sign, so it is treated as 1.
    s = (a >= 1 ? 1 : -1) * (s == 0 ? 1 : std::abs(s));
    return 0;
}

// An answer of 0 marks a slot number outside 1 to 8, since the setter leaves a nonzero value
// behind.
int32_t awGetMenuSlotState(int32_t k) { return k >= 1 && k <= 8 ? gMenuSlots[static_cast<size_t>(k - 1)] : 0; }

void awSetPendingPlace(const int32_t* rect, int32_t d)
{
    // Entry 0 flags that a placement is waiting, entries 1 to 4 take the rectangle (16 bytes are
    // four ints) and entry 5 takes d. A second call overwrites a placement not yet used.
    awPendingPlace[0] = 1;
    std::memcpy(awPendingPlace + 1, rect, 16);
    awPendingPlace[5] = d;
}

namespace {
// Copies one layout's preset into the view or the function table. The code decides how many ints
// are read from v, from four down to one, and an unknown code changes nothing.
void setPreset(bool views, int32_t code, const int32_t* v)
{
    switch (code) {
    case 10000: std::memcpy(views ? awLayout4Views : awLayout4Funcs, v, 16); break;
    case 10001: std::memcpy(views ? awLayout3Views : awLayout3Funcs, v, 12); break;
    case 10003: std::memcpy(views ? awLayout2HViews : awLayout2HFuncs, v, 8); break;
    // This layout reads v[2] and v[3], so the caller must pass at least four values although only
    // two are stored.
    case 10004: std::memcpy(views ? awLayout2VViews : awLayout2VFuncs, v + 2, 8); break;
    case 10005: (views ? awLayout1View : awLayout1Func) = v[0]; break;
    default: break;
    }
}
}  // namespace

void awSetLayoutPresetA(int32_t code, const int32_t* values) { setPreset(false, code, values); }
void awSetLayoutPresetB(int32_t code, const int32_t* values) { setPreset(true, code, values); }

void bwResetInputState(int32_t a, int32_t b)
{
    // The pair 3, 3 leaves the input state, the status fields and the input aids as they are.
    if (a == 3 && b == 3) return;
    S().inputResetState();
    const int32_t m = S().statusMode();
    if (m == 0) {
        // Labels stand in the even status fields and their values in the odd field after each.
        // Mode 0 shows three coordinates, mode 2 only two, moved to fields 6 to 9; in other modes
        // the fields are not written.
        field(4, "x"), field(6, "y"), field(8, "z");
        for (int32_t f : {5, 7, 9}) field(f, "       0.0");
    } else if (m == 2) {
        field(6, "x"), field(8, "y");
        for (int32_t f : {7, 9}) field(f, "       0.0");
    }
    if (S().coordToolbarOpen() != 0) S().coordToolbarRebuild();
    bwClearInputAids();
}

void bwInputDefaults(void)
{
    static constexpr int32_t kSix[6] = {1, 1, 1, 0, 1, 1};
    S().inputSwitches(kSix);
    if (S().statusMode() == 0) {
        static constexpr char kFree[] = "高さﾌﾘｰ";
        // The length is in bytes without the closing zero, not in characters, which matters
        // because the text is multibyte.
        kv::view::frameHooks().statusField(2, kFree, static_cast<int32_t>(sizeof kFree - 1), 0);
    }
}

void awRefreshAllWins(void)
{
    for (int32_t n = 1; n <= kWindows; ++n)
        if (exists(n) && T().parentWin[at(n)] == 0) awRefreshWinMenus(n);
}

// Writes two closed rectangles into out, the sheet and then the area inside its margins, as two
// records of nine doubles. Coordinates are multiplied by c. On failure count is 0 and out is
// untouched.
int32_t awSheetFrameOutline(int32_t a, int32_t b, const double* margins, int32_t c, double* out, int32_t size,
                            int32_t* count)
{
    *count = 0;
    double pq[2] = {0, 0};
    // The paper lookup stands last so that it runs only when the other arguments have passed.
    if (a < 0 || a > 21 || c < 1 || size < 18 || brPaperSize(a, b, pq) != 0) return kv::fail(1);
    const double P = pq[0], Q = pq[1];
    const int32_t header[2] = {kv::db::ElementCodeTable::ClosedPolyline + 10000, 8};
    const double* m = margins;
    // Q runs along x and P along y. Margins are ordered top, left, bottom, right: with P 210, Q
    // 297 and all margins 10, the inner rectangle goes from (10, 10) to (287, 200) before scaling
    // by c.
    const double points[2][8] = {{0, 0, Q, 0, Q, P, 0, P},
                                 {m[1], m[2], Q - m[3], m[2], Q - m[3], P - m[0], m[1], P - m[0]}};
    for (int k = 0; k < 2; ++k) {
        // The first double of a record is not a number but holds two 32-bit ints, the element code
        // and the count 8 of coordinates that follow. It must be copied as bytes and read back the
        // same way.
        std::memcpy(out + 9 * k, header, 8);
        for (int j = 0; j < 8; ++j) out[9 * k + 1 + j] = points[k][j] * c;
    }
    *count = 18;
    return 0;
}

int32_t awSheetFrameOutline1(int32_t a, int32_t b, const double* margins, double* out, int32_t size, int32_t* count)
{
    return awSheetFrameOutline(a, b, margins, 1, out, size, count);
}

// The current window wins at once if its function row has view class 2. Otherwise the class 2
// window with the largest client area in the same drawing is taken, sub-views left out; out stays
// 0 when there is none.
void awLargestWin(int32_t* out)
{
    *out = 0;
    if (!exists(awCurWin)) return;
    const auto perspectiveClass = [](int32_t n) {
        const FunctionRow* row = functionRow(T().func[at(n)]);
        return row && row->viewClass == 2;
    };
    if (perspectiveClass(awCurWin)) {
        *out = awCurWin;
        return;
    }
    const int32_t slot = T().drawingSlot[at(awCurWin)];
    int64_t best = -1;
    for (int32_t n = 1; n <= kWindows; ++n) {
        if (!exists(n) || T().parentWin[at(n)] != 0 || T().drawingSlot[at(n)] != slot || !perspectiveClass(n)) continue;
        // The product is formed in 64 bits so that large sizes cannot overflow. Starting best at
        // -1 lets even a window of zero area be chosen, and on equal areas the lower window number
        // stays.
        const int64_t area = static_cast<int64_t>(clientWidth(n)) * clientHeight(n);
        if (area > best) best = area, *out = n;
    }
}

// Moves eye and target together so that the target lies under the middle of the client area, then
// makes the extents symmetric about it. Distance and viewing direction stay as they were.
int32_t awRecentreOnPicture(int32_t n)
{
    if (!exists(n)) return kv::fail(1);
    WindowTable& t = T();
    const auto i = at(n);
    const auto& r = t.clientRect[i];
    // In clientRect the bottom is larger than the top, as pixel rows count downwards, so the
    // height is r[1] - r[3]. A window less than two pixels wide or high has no usable middle and
    // fails here.
    const int32_t c = (r[2] - r[0]) / 2, d = (r[1] - r[3]) / 2;
    if (c < 1 || d < 1) return kv::fail(1);
    const int32_t pixel[2] = {c, d};
    double p[3];
    awPixelsToView(n, pixel, 1, p);
    const auto& f = t.viewFrame[i];
    const auto& target = t.viewTarget[i];
    const double dx = target[0] - f[0], dy = target[1] - f[1], dz = target[2] - f[2];
    // The middle pixel is given the depth of the present target, negative because the view looks
    // along minus z. Without this the new target would lie at another distance from the eye.
    p[2] = -std::sqrt(dx * dx + dy * dy + dz * dz);
    double m[3];
    awViewToModel(n, p, 1, t.viewFrameCs[i], m);
    for (int k = 0; k < 3; ++k) {
        // The eye must move before the target is overwritten on the next line, since the shift is
        // the difference between new and old target.
        t.viewFrame[i][static_cast<size_t>(k)] += m[k] - target[static_cast<size_t>(k)];
        t.viewTarget[i][static_cast<size_t>(k)] = m[k];
    }
    double mx = 0, my = 0;
    pixelSize(&mx, &my);
    // A scale of zero or less counts as 1 so that the division below holds. For example 800 pixels
    // of 0.25 at scale 0.5 give a half width of 200 and extents from -200 to 200.
    const double scale = t.viewScale[i] > 0 ? t.viewScale[i] : 1.0;
    const double w = (r[2] - r[0]) * mx / scale / 2, h = (r[1] - r[3]) * mx / scale / 2;
    t.viewExtents[i] = {-w, -h, w, h};
    awDropMatrixCache(n, 0);
    awBuildProjection(n);
    return 0;
}

void awProjectPoints(int32_t n, const double* src, int32_t k, int32_t cs, double* dst)
{
    if (k <= 0 || !valid(n)) return;
    if (T().func[at(n)] % 1000 == 11) {
        // These windows pass points through unchanged. memmove allows the two buffers to overlap.
        if (dst != src) std::memmove(dst, src, sizeof(double) * 3 * static_cast<size_t>(k));
        return;
    }
    double transform[12];
    awViewTransformFor(n, cs, transform);
    // Work goes on in a copy because the perspective step rewrites x and y, and src belongs to the
    // caller.
    std::vector<double> points(src, src + 3 * static_cast<size_t>(k));
    if (T().viewOptions[at(n)][kOptProjection] == 2) {
        double eps = 0;
        m_a6z7eg(&eps);
        const double distance = T().perspDistance[at(n)];
        for (int32_t j = 0; j < k; ++j) {
            double* q = &points[3 * static_cast<size_t>(j)];
            const double z = std::abs(q[2]) > eps ? -std::abs(q[2]) : eps;
            // Perspective stretches x and y in proportion to depth before the transform: (10, 5,
            // -200) with distance 100 becomes (20, 10, -200). A distance of 0 skips the step and
            // avoids dividing by it.
            if (distance != 0.0) q[0] *= z / -distance, q[1] *= z / -distance;
        }
    }
    m_a6tr3n(transform, points.data(), k, dst);
}

void awPointsToPicture2D(int32_t n, const double* points, int32_t k, double* out)
{
    if (!valid(n)) return;
    const auto& M = T().projMatrix[at(n)];
    const bool perspective = T().viewOptions[at(n)][kOptProjection] == 2;
    const double distance = T().perspDistance[at(n)];
    for (int32_t j = 0; j < k; ++j) {
        double x = points[2 * j], y = points[2 * j + 1];
        double ox = M[12], oy = M[13];
        // A point at depth -distance divided by distance is (x/distance, y/distance, -1). That
        // constant -1 brings in the matrix's z column with a minus, which is why M[8] and M[9] are
        // subtracted from the offset.
        if (perspective && distance != 0.0) x /= distance, y /= distance, ox -= M[8], oy -= M[9];
        out[2 * j] = M[0] * x + M[4] * y + ox;
        out[2 * j + 1] = M[1] * x + M[5] * y + oy;
    }
}

// Applies a transform to the camera of each existing window whose view frame is held in coordinate
// system cs. The frame's first three values go through as a point and the nine after them as three
// vectors.
void awTransformWinCameras(int32_t cs, const double* transform)
{
    for (int32_t n = 1; n <= kWindows; ++n) {
        if (!exists(n) || T().viewFrameCs[at(n)] != cs) continue;
        auto& f = T().viewFrame[at(n)];
        m_a6tr3n(transform, f.data(), 1, f.data());
        m_a6tr3v(transform, f.data() + 3, 3, f.data() + 3);
        // Cached matrices come from the old frame, so they are dropped before the projection is
        // built again.
        awDropMatrixCache(n, 0);
        awBuildProjection(n);
        if (T().viewOptions[at(n)][kOptDisplay] == 3) {
            m_a6tr3n(transform, T().viewTarget[at(n)].data(), 1, T().viewTarget[at(n)].data());
            awLoadViewMatrices(n);
        }
    }
}

// Mode 1 sets the origin and mode 2 adds to it: from origin x 10, a point x of 5 gives 5 or 15.
// The call fails for a window without a work plane, that is with state 0.
int32_t awSetPlaneOrigin(int32_t mode, int32_t n, const double* point)
{
    if (!exists(n) || T().workPlaneState[at(n)] == 0 || (mode != 1 && mode != 2)) return kv::fail(1);
    // A negative state means the window uses the common plane instead of its own. The changed
    // plane has to go back through the matching setter.
    const bool common = T().workPlaneState[at(n)] < 0;
    std::array<double, 12> plane{};
    if (common) std::copy_n(awCommonPlane, 12, plane.begin());
    else plane = T().workPlane[at(n)];
    // Only the first three of the twelve values are the origin; the other nine are carried over
    // unchanged.
    for (int k = 0; k < 3; ++k) plane[static_cast<size_t>(k)] = (mode == 2 ? plane[static_cast<size_t>(k)] : 0.0) + point[k];
    if (common) awSetCommonPlane(plane.data());
    else awSetWinPlane(n, plane.data(), T().workPlaneAxis[at(n)]);
    return 0;
}

int32_t awSetPlaneOriginAbs(int32_t n, const double* point) { return awSetPlaneOrigin(1, n, point); }
int32_t awSetPlaneOriginRel(int32_t n, const double* point) { return awSetPlaneOrigin(2, n, point); }

int32_t awGetSubViewSnap(void) { return gSubViewSnap; }
int32_t awSetSubViewSnap(int32_t value) { return gSubViewSnap = value; }
void awSetEditMark(int32_t value) { gEditMark = value; }
int32_t awGetEditMark(void) { return gEditMark; }
// The drawing's switch that makes work planes follow the group is the snap
// and display switch the figure store keeps with settings record 20020.
int32_t bwGetDbWorkValue(void) { return SnapDisplaySwitch; }
void bwSetDbWorkValue(int32_t value) { SnapDisplaySwitch = value; }
int32_t bwGetExitValue(void) { return gExitValue; }
int32_t awGetPlaneListCap(void) { return kPlaneListCap; }
void awSetAuxValue(int32_t n, int32_t value)
{
    if (valid(n)) gAux[at(n)] = value;
}
int32_t awGetAuxValue(int32_t n) { return valid(n) ? gAux[at(n)] : 0; }

void awSetPartnerWin(int32_t n)
{
    // Sub-views cannot be partners. Such a call is dropped without a sign and the earlier partner
    // stays.
    if (valid(n) && T().parentWin[at(n)] == 0) awPartnerPair[1] = n;
}
void awSetPartnerMaster(int32_t n)
{
    if (valid(n) && T().parentWin[at(n)] == 0) awPartnerPair[0] = n;
}

// Window 0 means all existing windows. A count of 0 clears the marks and does not read values,
// while count 1 with value 7 stores {1, 7, 0}.
void awSetWinMarkState(int32_t a, const int32_t* values, int32_t count)
{
    if (count < 0 || count > 2) return;
    const auto set = [&](int32_t n) {
        gMarks[at(n)] = {count, count > 0 ? values[0] : 0, count > 1 ? values[1] : 0};
        // The marks change what the cached boxes stand for, so the window's box cache goes with
        // each change.
        aoBoxCacheDrop(n);
    };
    if (a == 0) {
        for (int32_t n = 1; n <= kWindows; ++n)
            if (exists(n)) set(n);
    } else if (valid(a)) {
        set(a);
    }
}

void awGetWinMarkState(int32_t n, int32_t* values)
{
    // The caller's buffer needs room for three ints and is left alone for an invalid window.
    if (!valid(n)) return;
    std::copy(gMarks[at(n)].begin(), gMarks[at(n)].end(), values);
}

void awGetWinTransform(int32_t n, int32_t cs, double* out)
{
    if (valid(n)) awViewTransformFor(n, cs, out);
}

// Shifts the extents so that their middle falls on the middle of the window's own box, keeping
// width and height; x only goes into viewScale. Extents {0, 0, 100, 50} and a box {200, 200, 300,
// 400} give {200, 275, 300, 325}.
void awCentreOwnBox(int32_t n, double x)
{
    if (!exists(n)) return;
    double box[4];
    awGetOwnExtents(n, box);
    T().viewScale[at(n)] = x;
    const double cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
    auto& e = T().viewExtents[at(n)];
    const double hw = (e[2] - e[0]) / 2, hh = (e[3] - e[1]) / 2;
    e = {cx - hw, cy - hh, cx + hw, cy + hh};
    awDropMatrixCache(n, 0);
    awBuildProjection(n);
    awRefreshAfterView(n, 0);
}

// Acts only when a is the master and a partner is set. Clearing the overlay number after the erase
// keeps a second call from erasing the same figure again.
void awDropPartnerOutline(int32_t a)
{
    if (a == 0 || a != awPartnerPair[0] || awPartnerPair[1] == 0) return;
    awPartnerPair[3] = 0;
    if (awPartnerPair[2] != 0) {
        overlayHooks().overlayErase(awPartnerPair[2]);
        awPartnerPair[2] = 0;
    }
}

void awMarkModelWinsDamaged(int32_t flag)
{
    for (int32_t n = 1; n <= kWindows; ++n) {
        if (!exists(n) || T().parentWin[at(n)] != 0) continue;
        const int32_t kind = T().kind[at(n)];
        if (kind != 3 && kind != 4) continue;
        awAddDamageBoxes(n, 0, nullptr, flag == 0 ? 0 : kind == 4 ? -99 : -1);
    }
}

void awMoveDrawChild(int32_t n, const int32_t* rect)
{
    if (!exists(n) || !rect) return;
    if (const kvui::Hwnd child = T().canvasWnd[at(n)])
        kvui::moveWindow(child, rect[0], rect[3], rect[2] - rect[0] + 1, rect[1] - rect[3] + 1, true);
}

void awTermWinModule(void)
{
    // Every drawing's windows, sub-views before their sheets.
    for (int32_t n = 1; n <= kWindows; ++n)
        if (exists(n)) bwCloseSlotWindows(T().drawingSlot[at(n)]);
    // What still has a slot and a frame after that is unregistered one by one.
    for (int32_t n = 1; n <= kWindows; ++n)
        if (slotOf(n) >= 0 && T().frameWnd[at(n)]) awUnregisterWin(n);
}

int32_t awCopyToFixedStore(const int32_t* values, int32_t a)
{
    if (a < 0 || (a > 0 && !values)) return kv::fail(1);
    // Longer input is cut to the 64 places and still reported as a failure: with a = 70 the first
    // 64 values are stored and the result is an error. Shorter input leaves the remaining places
    // at their old values.
    const size_t n = std::min(static_cast<size_t>(a), gFixedStore.size());
    std::copy(values, values + n, gFixedStore.begin());
    return static_cast<size_t>(a) > gFixedStore.size() ? kv::fail(1) : 0;
}

// Hands out the store itself, so the next awCopyToFixedStore changes what the pointer shows.
const int32_t* awFixedStore(void) { return gFixedStore.data(); }

void awAfterWinCreate(int32_t n)
{
    if (!exists(n)) return;
    awResetWinMarks(n);
    awAddDamageBoxes(n, 0, nullptr, 0);
    tempFigureHooks().aoIdxInitPseudo(n);
    awResetGridAndPlane(n);
    // The hook runs last and so meets a window whose marks, grid and plane are already reset.
    S().openHook(n);
}

void awRestoreWinDisplay(int32_t n)
{
    if (!exists(n)) return;
    const int32_t previous = awCurWin;
    // The window is made current only for the length of this call; the one before it is activated
    // again at the end if it still exists.
    if (previous != n) awActivateWin(n);
    const int32_t parent = T().parentWin[at(n)];
    // A sub-view is put in its place within the parent before its display state is reset.
    if (parent > 0 && T().subViewState[at(n)] != 0 && exists(parent)) awPlaceSubView(parent, n);
    awAfterWinCreate(n);
    kv::view::highlightHooks().aohlsw(n, 0);
    if (previous != n && exists(previous)) awActivateWin(previous);
}

}  // extern "C"
