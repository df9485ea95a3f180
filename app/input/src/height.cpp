// Height modes, the Shift constraint, axis locks and the projections of a
// cursor point onto planes and lines.
//
// Invariants
//  - The saved copies are written only while no saved mode exists.
//  - A projection that fails leaves its outputs equal to its inputs.
#include "input/height.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "input/coordkeyin.h"
#include "input/snaprecord.h"
#include "internal.h"
#include "shell/timemarks.h"
#include "view/capture.h"
#include "view/inputsettings.h"
#include "view/reader.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/gditext.h"

namespace kv::input {
namespace {

// State shared by the setters, the key handler and aqBuildConstraint. mode 1 is free, 2 a plane, 3
// a line, 4 the nearer work-plane axis. state tells how much of record counts: 1 nothing, 2 a
// point, 3 a point followed by a direction. savedMode 0 means that no saved copy exists, so the
// default of 1 starts with a free one in place. temp is 0 when idle, 1 once Shift is seen down, 2
// while a temporary constraint is in force.
struct HeightConstraint {
    int32_t mode = 1, state = 1;
    double record[6] = {};
    int32_t savedMode = 1, savedState = 1;
    double savedRecord[6] = {};
    int32_t hold = 1;
    int32_t temp = 0;
} gH;

// Marks of one cycle's keys: 1 Shift down, 2 Shift up.
int32_t gMark = 0;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A window whose work plane was never set (no view commands yet) works on
// the XY plane of the current system.
void workPlane(int32_t window, double* plane)
{
    awGetWorkPlane(window, plane);
    // The twelve values are origin, x axis, y axis and normal, three each. A zero normal marks the
    // unset plane.
    if (dot(plane + 9, plane + 9) > 0) return;
    static const double xy[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(plane, xy, sizeof xy);
}

bool viewIs3d(int32_t window) { return awGetDimensionB(window) == 3 && awIsPlanWin(window) == 0; }

void currentPoint(int32_t* source, double* point) { aqKeyInPoint(source, point); }

// Must run before mode, state or record is overwritten. The first save wins, so several temporary
// changes in a row still lead back to the values from before the first one.
void saveCurrent()
{
    if (gH.savedMode != 0) return;
    gH.savedMode = gH.mode;
    gH.savedState = gH.state;
    std::memcpy(gH.savedRecord, gH.record, sizeof gH.record);
}

// One view point's ray (origin and direction, view coordinates).
void viewRay(int32_t window, const double* view, double* origin, double* dir)
{
    if (projectionOf(window) == 2) {
        origin[0] = origin[1] = origin[2] = 0;
        std::memcpy(dir, view, 3 * sizeof(double));
    } else {
        std::memcpy(origin, view, 3 * sizeof(double));
        dir[0] = dir[1] = 0;
        dir[2] = -1000;
    }
}

// A perspective window's view coordinates are on its picture plane: x and
// y scaled by the eye distance over the depth, z the depth. The eye's own
// coordinates, where rays and planes are straight, scale them back (as
// awViewToModel does) and forth (as awModelToView does).
double eyeDistance(int32_t window)
{
    // Window numbers start at 1, the table at 0. The 1.0 for a window that does not exist keeps
    // the divisions by this distance defined.
    return kv::view::exists(window) ? kv::view::table().perspDistance[window - 1] : 1.0;
}
void pictureToEye(int32_t window, double* p)
{
    double e = 0;
    m_a6z7eg(&e);
    const double D = eyeDistance(window), z = std::fabs(p[2]);
    // With D 500 and z -1000 the factor is 2, so x 30 on the picture is 60 at the eye. Depths
    // within the tolerance take -e / D, the exact inverse of the last case in eyeToPicture.
    const double f = z > e ? z / D : -e / D;
    p[0] *= f;
    p[1] *= f;
}
void eyeToPicture(int32_t window, double* p)
{
    double e = 0;
    m_a6z7eg(&e);
    const double D = eyeDistance(window);
    // The three cases must mirror pictureToEye, or a point taken there and back would move. z is
    // left alone by both, which is why the factor can be found again from it.
    const double f = p[2] > e ? D / p[2] : p[2] < -e ? -D / p[2] : -D / e;
    p[0] *= f;
    p[1] *= f;
}

// The ray through a model point meets the plane (view coordinates); false
// when parallel.
bool rayPlane(int32_t window, const double* point, const double* planePoint, const double* normal, double* out,
              bool footWhenParallel)
{
    const int32_t cs = currentCs();
    const bool eye = projectionOf(window) == 2;
    double v[3], pp[3], n[3];
    if (awModelToView(cs, point, 1, window, v) != 0) return false;
    // A plane point behind the eye still gives its eye coordinates back.
    if (awModelToView(cs, planePoint, 1, window, pp) != 0 && !eye) return false;
    awModelToViewVec(cs, normal, 1, window, n);
    if (eye) {
        pictureToEye(window, v);
        pictureToEye(window, pp);
    }
    double o[3], d[3];
    viewRay(window, v, o, d);
    const double den = dot(d, n);
    double hit[3];
    // Compares the sine of the angle between ray and plane with 1e-12. Scaling by both lengths
    // keeps the 1000 long direction of a parallel view, or a normal that is not unit length, from
    // changing the outcome.
    if (std::fabs(den) <= 1e-12 * std::sqrt(dot(d, d) * std::max(dot(n, n), 1e-300))) {
        if (!footWhenParallel) return false;
        const double nn = dot(n, n);
        if (nn <= 0) return false;
        const double w[3] = {v[0] - pp[0], v[1] - pp[1], v[2] - pp[2]};
        // Perpendicular foot: the part of v - pp along the normal is taken off. The zero normal
        // was rejected above because nn is the divisor.
        const double k = dot(w, n) / nn;
        for (int i = 0; i < 3; ++i) hit[i] = v[i] - k * n[i];
    } else {
        const double w[3] = {pp[0] - o[0], pp[1] - o[1], pp[2] - o[2]};
        // Solves (o + k d - pp) . n = 0. For o (5, 5, 0), d (0, 0, -1000) and the plane z = -20,
        // den is -1000, w . n is -20, k is 0.02 and the hit is (5, 5, -20).
        const double k = dot(w, n) / den;
        for (int i = 0; i < 3; ++i) hit[i] = o[i] + k * d[i];
    }
    // A perspective hit outside the depth range is pulled in, since a plane seen nearly edge on
    // can be met very far away or behind the eye. In front of the eye z is negative, so farZ is
    // the smaller number.
    if (projectionOf(window) == 2 && kv::view::exists(window)) {
        const auto& depth = kv::view::table().depthRange[window - 1];
        const double nearZ = depth[0], farZ = depth[1];
        double moved[3] = {hit[0], hit[1], hit[2]};
        bool move = false;
        // Slides the hit along its line through the eye, so it stays under the cursor: (10, 0,
        // -5000) moved to z -1000 has k 0.2 and becomes (2, 0, -1000).
        auto along = [&](double z) {
            if (hit[2] == 0) return;
            const double k = z / hit[2];
            moved[0] = hit[0] * k, moved[1] = hit[1] * k, moved[2] = z;
            move = true;
        };
        if (hit[2] > 0 || hit[2] < farZ) {
            if (hit[2] > 0) {
                // Behind the eye: the direction of the cursor ray instead.
                const double k = d[2] != 0 ? farZ / d[2] : 0;
                moved[0] = d[0] * k, moved[1] = d[1] * k, moved[2] = farZ;
                move = true;
            } else {
                along(farZ);
            }
        } else if (hit[2] > nearZ && nearZ < 0) {
            along(nearZ);
        }
        if (move) {
            // Along the view z back onto the plane.
            if (std::fabs(n[2]) > 1e-12) {
                // Only z changes here, by the amount that makes n . moved equal n . pp. The plane
                // takes priority over the depth range, so z may leave the range again. With n[2]
                // near zero no z shift can reach the plane and the clamped point stands.
                const double k = dot(n, pp) - dot(n, moved);
                moved[2] += k / n[2];
            }
            std::memcpy(hit, moved, sizeof hit);
        }
    }
    // awViewToModel expects picture coordinates, so the scaling undone for the intersection has to
    // be put back first.
    if (eye) eyeToPicture(window, hit);
    awViewToModel(window, hit, 1, cs, out);
    return true;
}

// All or nothing for the n points. Results gather in a separate vector, so in and out may be the
// same array, and one failing point leaves out as a copy of the whole input. A zero or negative n
// does nothing and returns 0.
int32_t projectMany(int32_t window, const double* planePoint, const double* normal, const double* in, int32_t n,
                    double* out, bool foot)
{
    std::vector<double> result(static_cast<size_t>(3 * std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i)
        if (!rayPlane(window, in + 3 * i, planePoint, normal, result.data() + 3 * i, foot)) {
            if (out != in) std::memmove(out, in, sizeof(double) * 3 * static_cast<size_t>(n));
            return kv::fail(1);
        }
    std::memcpy(out, result.data(), sizeof(double) * result.size());
    return 0;
}

}  // namespace

// Puts savedMode back to 1, so saveCurrent stays without effect until aqSetHeightMode has cleared
// it.
void resetHeight()
{
    gH = HeightConstraint{};
    gMark = 0;
}

}  // namespace kv::input

using namespace kv::input;

void aqShowHeightMode(int32_t i)
{
    // i is a display choice, not a mode number: callers pass 0 for mode 1 and 1 for the other
    // modes.
    if ((i != 0 && i != 1) || b1CoordMode() != 0) return;
    const char* text = i == 0 ? "高さﾌﾘｰ" : "高さ固定";
    // strlen counts bytes, so the length passed is larger than the number of Japanese characters.
    ajwStatusText(2, 0, text, static_cast<int32_t>(std::strlen(text)));
}

void aqSetHeightMode(int32_t mode)
{
    // While Shift is held but no temporary constraint exists yet, a new mode goes to the saved
    // copy and the current mode is left alone.
    if (gH.hold == 1 && gH.temp == 1) {
        gH.savedMode = mode;
        return;
    }
    gH.mode = mode;
    aqShowHeightMode(mode == 1 ? 0 : 1);
    // From here the current values are the lasting ones, and the next saveCurrent may write again.
    gH.savedMode = 0;
}

// Reports the lasting mode, so a caller does not see a temporary one while a saved copy exists.
void aqGetHeightMode(int32_t* mode) { *mode = gH.savedMode != 0 ? gH.savedMode : gH.mode; }

// Call aqSetHeightMode first: it clears savedMode, and while that is set aqGetHeightState reads
// the saved copy. State 2 takes three values from record, state 3 takes six, state 1 none. With a
// null record the state changes and the old values stay.
void aqSetHeightState(int32_t state, const double* record)
{
    const bool saved = gH.hold == 1 && gH.temp == 1;
    int32_t& s = saved ? gH.savedState : gH.state;
    double* r = saved ? gH.savedRecord : gH.record;
    s = state;
    if (state != 1 && record) std::memcpy(r, record, 3 * sizeof(double));
    if (state == 3 && record) std::memcpy(r + 3, record + 3, 3 * sizeof(double));
}

// record needs room for six values, since state 3 fills them all. It is left untouched in state 1,
// and may be null when just the state is wanted.
void aqGetHeightState(int32_t* state, double* record)
{
    const bool saved = gH.savedMode != 0;
    *state = saved ? gH.savedState : gH.state;
    const double* r = saved ? gH.savedRecord : gH.record;
    if (!record) return;
    if (*state != 1) std::memcpy(record, r, 3 * sizeof(double));
    if (*state == 3) std::memcpy(record + 3, r + 3, 3 * sizeof(double));
}

// With a value other than 1 aqHeightKey ignores keys and the setters write the current values
// directly; 0 also stops the Shift handling in aqBuildConstraint.
void aqSetHoldFlag(int32_t flag) { gH.hold = flag; }
void aqGetHoldFlag(int32_t* flag) { *flag = gH.hold; }
int32_t aqGetTempState(void) { return gH.temp; }
void aqSetTempState(int32_t state) { gH.temp = state; }

// The plane follows the current state: 1 the work plane, 2 a parallel of it through the record's
// point, 3 the record's own point and normal. An edge-on plane is a failure here, with out equal
// to in.
int32_t aqProjectToHeightPlane(int32_t window, const double* in, int32_t n, double* out)
{
    double plane[12];
    workPlane(window, plane);
    const double* point = plane;
    const double* normal = plane + 9;
    if (gH.state == 2) point = gH.record;
    if (gH.state == 3) point = gH.record, normal = gH.record + 3;
    return projectMany(window, point, normal, in, n, out, false);
}

// plane is a point followed by a normal. Unlike the height plane, one seen edge on gives the
// perpendicular foot instead of failing.
int32_t aqProjectToPlane(int32_t window, const double* plane, const double* in, int32_t n, double* out)
{
    return projectMany(window, plane, plane + 3, in, n, out, true);
}

// The points are in the current system, as for aqProjectToPlane, not in view coordinates.
int32_t aqViewToPlane(int32_t window, const double* plane, const double* in, int32_t n, double* out)
{
    return aqProjectToPlane(window, plane, in, n, out);
}

// Ignores mode, state and record, so the result lies on the work plane even while a height is
// fixed.
int32_t aqWorkPlanePoint(int32_t window, const double* in, int32_t n, double* out)
{
    double plane[12];
    workPlane(window, plane);
    return projectMany(window, plane, plane + 9, in, n, out, false);
}

// line is a point followed by a direction. The result is 0 in all cases: a point that cannot be
// projected becomes the line's own point, so callers cannot detect this from the return value. in
// and out may be the same array.
int32_t aqProjectToLine(int32_t window, const double* line, const double* in, int32_t n, double* out)
{
    const int32_t cs = currentCs();
    // A second point 100 direction lengths away gives the line's course on the screen.
    const double far[3] = {line[0] + 100 * line[3], line[1] + 100 * line[4], line[2] + 100 * line[5]};
    double a[3], b[3];
    const bool lineOk = awModelToView(cs, line, 1, window, a) == 0 && awModelToView(cs, far, 1, window, b) == 0;
    for (int32_t i = 0; i < n; ++i) {
        double result[3] = {line[0], line[1], line[2]};
        double v[3];
        if (lineOk && awModelToView(cs, in + 3 * i, 1, window, v) == 0) {
            // The cursor dropped onto the line on the screen.
            const double ux = b[0] - a[0], uy = b[1] - a[1];
            const double uu = ux * ux + uy * uy;
            // A line seen end on, up to the length tolerance over the 100
            // units its screen image spans, gives no foot: rounding alone
            // would put the point anywhere along it.
            const double lu[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            double eps = 0;
            m_a6z7eg(&eps);
            // Squared form of: screen length times 100 exceeds eps times the length in view space.
            // With eps 0.001 and a span 100 long, the screen image must be longer than 0.001.
            if (uu * 1e4 > eps * eps * dot(lu, lu)) {
                const double k = ((v[0] - a[0]) * ux + (v[1] - a[1]) * uy) / uu;
                // The foot keeps the cursor's depth, which gives viewRay a full 3D point.
                const double foot[3] = {a[0] + k * ux, a[1] + k * uy, v[2]};
                // The point of the 3D line nearest the ray through the foot.
                double o[3], d[3];
                viewRay(window, foot, o, d);
                const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const double w[3] = {a[0] - o[0], a[1] - o[1], a[2] - o[2]};
                const double uu3 = dot(u, u), ud = dot(u, d), dd = dot(d, d), uw = dot(u, w), dw = dot(d, w);
                const double den = uu3 * dd - ud * ud;
                if (std::fabs(den) > 1e-18 * std::max(1.0, uu3 * dd)) {
                    // s runs from 0 at a to 1 at b. For a (0, 0, 0), b (100, 0, 0) and a cursor at
                    // (30, 40, 0) in a parallel view, the foot is (30, 0, 0), uw is -3000, dd 1e6,
                    // den 1e10, and s is 0.3.
                    const double s = (ud * dw - dd * uw) / den;
                    const double pv[3] = {a[0] + s * u[0], a[1] + s * u[1], a[2] + s * u[2]};
                    awViewToModel(window, pv, 1, cs, result);
                    if (projectionOf(window) == 2) {
                        const double ll = dot(line + 3, line + 3);
                        if (ll > 0) {
                            const double q[3] = {result[0] - line[0], result[1] - line[1], result[2] - line[2]};
                            // Picture coordinates are scaled by depth, so a point between a and b
                            // there need not lie on the model line. Dropping it perpendicularly
                            // onto the line restores that.
                            const double t = dot(q, line + 3) / ll;
                            for (int k2 = 0; k2 < 3; ++k2) result[k2] = line[k2] + t * line[3 + k2];
                        }
                    }
                }
            }
        }
        std::memcpy(out + 3 * i, result, sizeof result);
    }
    return 0;
}

// Shift keys just leave a mark for the next aqBuildConstraint. result is set to 1 on Shift up and
// on a cancel, and otherwise not written, so the caller has to initialise it.
void aqHeightKey(int32_t window, int32_t key, int32_t* result)
{
    (void)window;
    if (gH.hold != 1) return;
    if (key == 501) gMark = 1;
    else if (key == 500) gMark = 2, *result = 1;
    else if (key == 27 && gH.savedMode > 0) {
        // temp must be 0 before the setters run; with 1 they would write the saved copy again and
        // the current values would not be restored.
        gH.temp = 0;
        const int32_t mode = gH.savedMode, state = gH.savedState;
        double record[6];
        std::memcpy(record, gH.savedRecord, sizeof record);
        aqSetHeightMode(mode);
        aqSetHeightState(state, record);
        *result = 1;
    }
}

// Frees the height for now and keeps the old one in the saved copy, from which key 27 brings it
// back. Returns 1 if something changed, 0 if the height was already free.
int32_t aqHeightFreeHold(void)
{
    if (gH.mode == 1) return 0;
    saveCurrent();
    gH.mode = 1, gH.state = 1;
    aqShowHeightMode(0);
    // Drops a pending Shift mark, which the next cycle would otherwise act on.
    gMark = 0;
    return 1;
}

int32_t aqHeightConstrained(void)
{
    double values[3];
    return gH.mode != 1 || gH.temp == 2 || aqKeyInLocks(values) != 0 ? 1 : 0;
}

// Runs once per cycle: updates the temporary Shift constraint, turns mode and state into geometry,
// combines that with the axis locks, then projects point in place. kind comes out as 1 height
// plane, 2 plane, 3 line or 4 fixed point. geometry holds six values, a point and a direction, and
// stays zero for kind 1. offPlane is 1 when a plane projection failed and point is unchanged.
void aqBuildConstraint(int32_t window, int32_t* kind, double* geometry, double* point, int32_t* offPlane)
{
    double values[3] = {};
    const int32_t locks = aqKeyInLocks(values);
    double plane[12];
    workPlane(window, plane);
    // Temporary constraint (steps 2 to 4).
    if (gH.hold != 0 && locks == 0) {
        // Without a key mark the real Shift position is compared with temp, so a press or release
        // that brought no key call is still noticed.
        if (gMark == 0) {
            int32_t down = 0;
            myIsShiftDown(&down);
            if (down && gH.temp == 0) gMark = 1;
            else if (!down && (gH.temp == 1 || gH.temp == 2)) gMark = 2;
        }
        int32_t source = 0;
        double current[3];
        currentPoint(&source, current);
        if (gH.temp == 0) {
            // The first cycle just arms the constraint; a later one, with temp already 1, builds
            // it.
            if (gMark == 1) gH.temp = 1;
        } else {
            const bool three = viewIs3d(window);
            if (gMark == 0 && source < 0) {
                saveCurrent();
                if (three) {
                    // In 3D the temporary constraint is a line through the current point. It runs
                    // along the work plane's normal unless a direction is already on record, and
                    // state must be tested before it is set to 3.
                    if (gH.state != 3) std::memcpy(gH.record + 3, plane + 9, 3 * sizeof(double));
                    gH.mode = 3, gH.state = 3;
                    std::memcpy(gH.record, current, 3 * sizeof(double));
                    gH.temp = 2;
                    aqShowHeightMode(1);
                } else {
                    gH.mode = 4, gH.state = 3;
                    if (gH.temp == 1) {
                        // The base point is taken once, on the step from 1 to 2, so the axes stay
                        // put while Shift remains down.
                        lastClicked(gH.record);
                        gH.temp = 2;
                        aqShowHeightMode(1);
                    }
                }
            } else if (gMark == 2 && three) {
                if (gH.temp == 2) {
                    // Letting go of Shift turns the line into a plane at the height reached. The
                    // saved copy stays, so the earlier height can still be restored.
                    gH.mode = 2, gH.state = 2;
                    std::memcpy(gH.record, current, 3 * sizeof(double));
                    aqShowHeightMode(1);
                } else if (gH.mode == 1 && source < 0) {
                    saveCurrent();
                    gH.mode = 2, gH.state = 2;
                    std::memcpy(gH.record, current, 3 * sizeof(double));
                    // Shift pressed and released without a temporary constraint frees a fixed
                    // height.
                    aqShowHeightMode(1);
                } else if (gH.mode != 1) {
                    saveCurrent();
                    gH.mode = 1, gH.state = 1;
                    aqShowHeightMode(0);
                }
                gH.temp = 0;
            } else if (gMark == 2) {
                if (gH.savedMode != 0) {
                    const int32_t mode = gH.savedMode, state = gH.savedState;
                    double record[6];
                    // With temp 1 the setter writes savedRecord itself, so it needs a separate
                    // source array to copy from.
                    std::memcpy(record, gH.savedRecord, sizeof record);
                    aqSetHeightMode(mode);
                    aqSetHeightState(state, record);
                }
                gH.temp = 0;
            }
        }
    }
    // A mark counts for one cycle, even when the block above was skipped.
    gMark = 0;
    // The constraint of the cycle (steps 5 to 9).
    const bool planFlag = bwForceProject == 0 && awIsPlanWin(window) != 0;
    *kind = (gH.temp == 0 && planFlag && gH.mode == 2 && gH.state != 3) ? 1 : gH.mode;
    std::memset(geometry, 0, 6 * sizeof(double));
    if (*kind == 4) {
        // The nearer of the two work-plane axes through the record's point.
        const int32_t cs = currentCs();
        double c[3], p[3], ax[3], ay[3];
        const double* o = gH.record;
        const double px[3] = {o[0] + plane[3], o[1] + plane[4], o[2] + plane[5]};
        const double py[3] = {o[0] + plane[6], o[1] + plane[7], o[2] + plane[8]};
        if (awModelToView(cs, point, 1, window, c) == 0 && awModelToView(cs, o, 1, window, p) == 0 &&
            awModelToView(cs, px, 1, window, ax) == 0 && awModelToView(cs, py, 1, window, ay) == 0) {
            // Screen distance of the cursor from the line p to q. -1 marks an axis seen end on,
            // which has no direction on the screen.
            auto dist = [&](const double* q) {
                const double ux = q[0] - p[0], uy = q[1] - p[1];
                const double l = std::sqrt(ux * ux + uy * uy);
                if (l <= 0) return -1.0;
                return std::fabs((c[0] - p[0]) * uy - (c[1] - p[1]) * ux) / l;
            };
            const double dx = dist(ax), dy = dist(ay);
            if (dx >= 0 || dy >= 0) {
                // Equal distances go to the x axis. For p (0, 0) and a cursor at (30, 8), with the
                // axes along the screen axes, dx is 8 and dy is 30, so the x axis is taken.
                const bool first = dy < 0 || (dx >= 0 && dx <= dy);
                std::memcpy(geometry, o, 3 * sizeof(double));
                std::memcpy(geometry + 3, first ? plane + 3 : plane + 6, 3 * sizeof(double));
                *kind = 3;
            }
        }
        if (*kind == 4) {
            // No line can be formed: the point stays on the work plane.
            *kind = 1;
        }
    } else if (*kind == 2 || *kind == 3) {
        // 24 and 48 are the bytes of three and six doubles.
        if (gH.state == 1) std::memcpy(geometry, plane, 3 * sizeof(double)), std::memcpy(geometry + 3, plane + 9, 24);
        else if (gH.state == 2) std::memcpy(geometry, gH.record, 24), std::memcpy(geometry + 3, plane + 9, 24);
        else std::memcpy(geometry, gH.record, 48);
    }
    if (locks != 0) {
        // The lock geometry in the work frame, then in the current system.
        int32_t frame = 0;
        a7GetWorkFrame(&frame);
        const int32_t cs = currentCs();
        double origin[3] = {};
        const bool relative = aqKeyInRelative(origin) != 0;
        double cur[3];
        a7PointsBetween(cs, point, 1, frame, cur);
        double lp[3];
        // Bits 1, 2 and 4 lock x, y and z. Free coordinates come from the cursor. With x locked at
        // 50 relative to an origin at 20, lp[0] is 70.
        for (int i = 0; i < 3; ++i) lp[i] = (locks & (1 << i)) ? values[i] + (relative ? origin[i] : 0) : cur[i];
        const int32_t count = ((locks & 1) != 0) + ((locks & 2) != 0) + ((locks & 4) != 0);
        double axis[3] = {};
        int32_t lockKind = 0;
        if (count == 1) {
            lockKind = 2;
            // One locked coordinate is a plane whose normal is that axis. Two make a line along
            // the remaining one: locks 3 fixes x and y and gives the z axis.
            axis[(locks & 1) ? 0 : (locks & 2) ? 1 : 2] = 1;
        } else if (count == 2) {
            lockKind = 3;
            axis[!(locks & 1) ? 0 : !(locks & 2) ? 1 : 2] = 1;
        }
        if (lockKind != 0) {
            double lg[6];
            a7PointsBetween(frame, lp, 1, cs, lg);
            double zero[3] = {0, 0, 0}, tip[3] = {axis[0], axis[1], axis[2]}, z2[3], t2[3];
            a7PointsBetween(frame, zero, 1, cs, z2);
            a7PointsBetween(frame, tip, 1, cs, t2);
            // The direction is the difference of two converted points, so the offset between the
            // two systems cancels out.
            for (int i = 0; i < 3; ++i) lg[3 + i] = t2[i] - z2[i];
            double eps = 1e-6;
            m_a6z7eg(&eps);
            const double* hp = geometry;
            const double* hv = geometry + 3;
            const double* kp = lg;
            const double* kv_ = lg + 3;
            if (*kind == 1) {
                std::memcpy(geometry, lg, sizeof lg);
                *kind = lockKind;
            } else if (*kind == 2 && lockKind == 2) {
                // Two planes: their line, or the lock plane when parallel.
                double dir[3] = {hv[1] * kv_[2] - hv[2] * kv_[1], hv[2] * kv_[0] - hv[0] * kv_[2],
                                 hv[0] * kv_[1] - hv[1] * kv_[0]};
                const double dd = dot(dir, dir);
                if (dd <= eps * eps) {
                    std::memcpy(geometry, lg, sizeof lg);
                } else {
                    const double d1 = dot(hv, hp), d2 = dot(kv_, kp);
                    const double n1n2 = dot(hv, kv_), n1 = dot(hv, hv), n2 = dot(kv_, kv_);
                    const double det = n1 * n2 - n1n2 * n1n2;
                    // Finds the point of both planes as c1 hv + c2 kv_. For z = 5 and x = 3, d1 is
                    // 5, d2 is 3 and det is 1, which gives (3, 0, 5) and the direction (0, 1, 0).
                    // p is needed because hp and hv point into geometry.
                    const double c1 = (d1 * n2 - d2 * n1n2) / det, c2 = (d2 * n1 - d1 * n1n2) / det;
                    double p[3];
                    for (int i = 0; i < 3; ++i) p[i] = c1 * hv[i] + c2 * kv_[i];
                    std::memcpy(geometry, p, 24);
                    std::memcpy(geometry + 3, dir, 24);
                    *kind = 3;
                }
            } else if ((*kind == 2 && lockKind == 3) || (*kind == 3 && lockKind == 2)) {
                // Sorts the pair into plane (pp, pn) and line (lp2, lv), whichever side each came
                // from.
                const double* pp = *kind == 2 ? hp : kp;
                const double* pn = *kind == 2 ? hv : kv_;
                const double* lp2 = *kind == 2 ? kp : hp;
                const double* lv = *kind == 2 ? kv_ : hv;
                const double den = dot(lv, pn);
                // Line and plane are parallel, so they share no single point. A height plane gives
                // way to the lock line; a height line keeps its direction and moves to the lock
                // point.
                if (std::fabs(den) <= eps) {
                    if (*kind == 2) std::memcpy(geometry, lg, sizeof lg), *kind = 3;
                    else std::memcpy(geometry, kp, 24);
                } else {
                    const double w[3] = {pp[0] - lp2[0], pp[1] - lp2[1], pp[2] - lp2[2]};
                    const double k = dot(w, pn) / den;
                    // lp2 may be geometry itself, so w and k have to be ready before this loop
                    // writes. A line from (0, 0, 0) along (0, 0, 2) meets z = 5 at k 2.5.
                    for (int i = 0; i < 3; ++i) geometry[i] = lp2[i] + k * lv[i];
                    *kind = 4;
                }
            } else if (*kind == 3 && lockKind == 3) {
                const double w[3] = {hp[0] - kp[0], hp[1] - kp[1], hp[2] - kp[2]};
                const double uu = dot(hv, hv), uv = dot(hv, kv_), vv = dot(kv_, kv_), uw = dot(hv, w), vw = dot(kv_, w);
                const double den = uu * vv - uv * uv;
                bool met = false;
                if (std::fabs(den) > 1e-18) {
                    const double s = (uv * vw - vv * uw) / den, t = (uu * vw - uv * uw) / den;
                    double a[3], b[3];
                    for (int i = 0; i < 3; ++i) a[i] = hp[i] + s * hv[i], b[i] = kp[i] + t * kv_[i];
                    const double g[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
                    // Two lines fix a point if their nearest points lie within the tolerance. If
                    // they miss each other, the lock line is used and kind stays 3.
                    if (std::sqrt(dot(g, g)) <= eps) std::memcpy(geometry, a, 24), *kind = 4, met = true;
                }
                if (!met) std::memcpy(geometry, lg, sizeof lg);
            }
        }
    }
    // Projection (step 10).
    int32_t r = 0;
    switch (*kind) {
    case 1: r = aqProjectToHeightPlane(window, point, 1, point); break;
    case 2: r = aqProjectToPlane(window, geometry, point, 1, point); break;
    case 3: r = aqProjectToLine(window, geometry, point, 1, point); break;
    default: std::memcpy(point, geometry, 24); break;
    }
    *offPlane = r != 0 ? 1 : 0;
}

// Looks in the snap buffer for the face of element id and writes it as header words, points in the
// current system and, for code 25, the normal. The first face whose plane contains point ends the
// search; otherwise the last one found remains. words 0 with result 0 means that none was found.
int32_t aqPlaneAdjust(int32_t window, int32_t id, const double* point, double* buffer, int32_t capacity,
                      int32_t* words)
{
    *words = 0;
    const SnapStream& b = *aqSnapBuffer();
    double eps = 1e-6;
    m_a6z7eg(&eps);
    const double* p = b.words;
    const double* end = b.words + b.length;
    bool selected = false;
    while (p && p < end) {
        const int32_t n = elementWords(p, end);
        // A length of 0 would keep p in place and the loop would not end.
        if (n == 0) break;
        const int32_t code = codeOf(p);
        if (code == kSnapRecordCode) {
            SnapRecordView v;
            // The elements after a snap record belong to it until the next one. The test of subId
            // against 0 keeps id 0 from matching records without a sub id.
            selected = aqReadSnapRecord(b.words, b.length, static_cast<int32_t>(p - b.words), &v) == 0 &&
                       (v.key == id || (v.subId != 0 && v.subId == id));
            p += n;
            continue;
        }
        if (selected && (code == 25 || code == 26 || code == 10026) && n >= 2) {
            const int32_t fmt = codeOf(p + 1), values = countOf(p + 1);
            const bool flat = code == 10026;
            // Format 8 holds x, y, z triples and 10008 x, y pairs. values + 2 must fit in the
            // element, or the reads below would run past it.
            if ((flat ? fmt == 10008 : fmt == 8) && values >= 0 && values + 2 <= n) {
                const int32_t pts = flat ? values / 2 : values / 3;
                // Four points of code 25 need 2 + 12 + 3 = 17 words, and the first header then
                // carries 16, its own word not counted. The capacity test comes before the first
                // write to buffer.
                const int32_t need = 2 + 3 * pts + (code == 25 ? 3 : 0);
                if (need > capacity) return kv::fail(1);
                buffer[0] = header(code == 10026 ? 26 : code, need - 1);
                buffer[1] = header(8, 3 * pts);
                for (int32_t i = 0; i < pts; ++i) {
                    double q[3] = {p[2 + (flat ? 2 : 3) * i], p[3 + (flat ? 2 : 3) * i], flat ? 0.0 : p[4 + 3 * i]};
                    awViewToModel(window, q, 1, currentCs(), buffer + 2 + 3 * i);
                }
                double normal[3];
                if (m_a6pnr3(buffer + 2, pts, normal) != 0) return kv::fail(2);
                if (code == 25) std::memcpy(buffer + 2 + 3 * pts, normal, 24);
                *words = need;
                // A flat element is accepted without testing whether point lies on its plane.
                if (flat) return 0;
                const double* f0 = buffer + 2;
                const double w[3] = {point[0] - f0[0], point[1] - f0[1], point[2] - f0[2]};
                if (std::fabs(dot(w, normal)) <= eps) return 0;
            }
        }
        p += n;
    }
    return 0;
}
