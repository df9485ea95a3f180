// Sheet sub-views: enumeration, hit test and mapping; grid snap.
//
// Invariants
//  - Sub-views are listed in three passes (2D, 3D kind 3, 3D kind 4), each
//    by window number; the cursor names the first window not yet stored.
//  - A grid snap never moves a point off its height over the work plane.
#include <cmath>
#include <cstring>

#include "hlwa6/distance.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"
#include "internal.h"
#include "view/grid.h"
#include "view/inputsettings.h"
#include "view/subview.h"
#include "view/transform.h"
#include "view/workplane.h"

// Zero makes awGridSnap hand every point back unsnapped.
int32_t gridSnapOn = 1;

namespace kv::view {
namespace {

int passOf(int32_t w)
{
    // Finds the pass in which a listing resumes. It must agree with inPass for each window that
    // can be stored, or a continued listing would skip or repeat sub-views.
    const WindowTable& t = T();
    if (t.viewOptions[w - 1][1] != 3) return 0;
    return t.kind[w - 1] == 3 ? 1 : 2;
}

bool inPass(int32_t w, int pass)
{
    const WindowTable& t = T();
    const int32_t dim = t.viewOptions[w - 1][1], kind = t.kind[w - 1];
    switch (pass) {
    case 0: return dim == 2;
    case 1: return dim == 3 && kind == 3;
    default: return dim == 3 && kind == 4;
    }
}

// Work-plane coordinates of window n to cs and back (the plane's frame
// taken from cs).
void planeToModel(int32_t n, int32_t cs, const double* in, int32_t count, double* out)
{
    // Inverts the same frame that modelToPlane applies, so the two mappings undo each other.
    double toPlane[12], back[12];
    awFrameToWorkPlane(cs, n, toPlane);
    m_a6tim3(toPlane, back);
    m_a6tr3n(back, in, count, out);
}

void modelToPlane(int32_t n, int32_t cs, const double* in, int32_t count, double* out)
{
    double toPlane[12];
    awFrameToWorkPlane(cs, n, toPlane);
    m_a6tr3n(toPlane, in, count, out);
}

// The node nearest to v on a grid of the pitch; ties go toward zero.
double nearestNode(double v, double pitch)
{
    // g1 is the node on the zero side of v and g2 the next one outward. With pitch 10, -17 lies
    // between -10 and -20 and gives -20, while 15 is a tie and gives 10. The pitch must not be
    // zero.
    const double g1 = std::trunc(v / pitch) * pitch;
    const double g2 = v < 0 ? g1 - pitch : g1 + pitch;
    return std::fabs(g2 - v) >= std::fabs(v - g1) ? g1 : g2;
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// Start with *cursor at 0 and call again until it comes back 0. With three sub-views and capacity
// 2, the first call stores two and leaves the third's number in the cursor; the second stores that
// one and resets it to 0.
void awEnumSubViews(int32_t s, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor)
{
    int32_t stored = 0;
    int pass = 0, start = 1;
    if (*cursor >= 1 && *cursor <= kWindows) {
        pass = passOf(*cursor);
        start = *cursor;
    }
    // Only the resumed pass begins at the cursor; the following passes go back to window 1.
    for (; pass < 3; ++pass, start = 1)
        for (int32_t w = start; w <= kWindows; ++w) {
            if (!exists(w) || T().parentWin[w - 1] != s || !inPass(w, pass)) continue;
            // Fullness is tested only when another match turns up, so a list filled exactly by the
            // last sub-view still ends with cursor 0.
            if (stored >= capacity) {
                *count = stored;
                *cursor = w;
                return;
            }
            list[stored++] = w;
        }
    *count = stored;
    *cursor = 0;
}

void awSubViewsAtPoint(int32_t s, const double* point, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    if (capacity > 0) list[0] = 0;
    if (capacity <= 0) return;
    int32_t stored = 0;
    do {
        int32_t v = 0, got = 0;
        // Fetching one sub-view at a time keeps the cursor just past the last one tested, so a
        // caller whose list filled up can continue from there.
        awEnumSubViews(s, &v, 1, &got, cursor);
        if (got == 0) break;
        const auto& p = T().subViewPlacement[v - 1];
        // The placement holds the low x and y, then the high ones. Edges count as inside, so a
        // point on a shared edge hits both sub-views.
        if (p[0] <= point[0] && point[0] <= p[2] && p[1] <= point[1] && point[1] <= p[3]) {
            list[stored++] = v;
            if (stored >= capacity) break;
        }
    } while (*cursor != 0);
    *count = stored;
}

// Overlaps go to the first hit in listing order, so a 2D sub-view wins over a 3D one. The result
// is 0 when nothing is hit.
void awSubViewAtPoint(int32_t s, const double* point, int32_t* subView)
{
    int32_t count = 0, cursor = 0;
    *subView = 0;
    awSubViewsAtPoint(s, point, subView, 1, &count, &cursor);
    if (count == 0) *subView = 0;
}

int32_t awSheetToSubView(int32_t s, const double* points, int32_t n, int32_t v, double* out)
{
    if (v == 0) return 1;
    if (s < 1 || n <= 0 || slotOf(s) < 0 || slotOf(v) < 0) return 2;
    const WindowTable& t = T();
    // With sheet scale 1, sub-view scale 2, placement corner 100 and area corner 10, sheet x = 120
    // becomes (120 - 100) * 0.5 + 10 = 20. The input z is ignored.
    const double r = t.viewScale[s - 1] / t.viewScale[v - 1];
    const auto& P = t.subViewPlacement[v - 1];
    const auto& A = t.subViewArea[v - 1];
    const double z = t.viewOptions[v - 1][0] == 2 ? -t.perspDistance[v - 1] : 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double x = points[3 * i], y = points[3 * i + 1];
        out[3 * i] = (x - P[0]) * r + A[0];
        out[3 * i + 1] = (y - P[1]) * r + A[1];
        out[3 * i + 2] = z;
    }
    return 0;
}

int32_t awSubViewToSheetPts(int32_t n, const double* points, int32_t count, double* out)
{
    // The codes differ from awSheetToSubView: 2 is a zero window or no points, 1 a window without
    // a slot or parent.
    if (n == 0 || count == 0) return 2;
    if (slotOf(n) < 0 || T().parentWin[n - 1] == 0) return 1;
    const WindowTable& t = T();
    const int32_t s = t.parentWin[n - 1];
    const double ratio = t.viewScale[s - 1] / t.viewScale[n - 1];
    const auto& P = t.subViewPlacement[n - 1];
    const auto& A = t.subViewArea[n - 1];
    for (int32_t i = 0; i < count; ++i) {
        const double x = points[3 * i], y = points[3 * i + 1];
        // Exact reverse of the mapping in awSheetToSubView. Both coordinates are read before the
        // output is written, so out may be the same array as points.
        out[3 * i] = (x - A[0]) / ratio + P[0];
        out[3 * i + 1] = (y - A[1]) / ratio + P[1];
        out[3 * i + 2] = 0;
    }
    return 0;
}

int32_t awSubViewToSheet(int32_t n, const double* points, int32_t count, double* out)
{
    return awSubViewToSheetPts(n, points, count, out);
}

// On a snap, snapped is the node at the point's own height and onPlane the node on the work plane.
// Otherwise snapped is the point itself and onPlane its foot on the plane, or the point again when
// the window does not exist.
void awGridSnap(int32_t n, int32_t cs, const double* point, double* snapped, double* onPlane, int32_t* snappedFlag)
{
    double local[3] = {point[0], point[1], point[2]};
    const bool valid = exists(n);
    if (valid) modelToPlane(n, cs, point, 1, local);
    const double height = local[2];
    auto noSnap = [&] {
        // The copy lets snapped be the same array as point.
        const double in[3] = {point[0], point[1], point[2]};
        std::memcpy(snapped, in, sizeof in);
        *snappedFlag = 0;
        if (!valid) {
            std::memcpy(onPlane, in, sizeof in);
            return;
        }
        const double flat[3] = {local[0], local[1], 0};
        planeToModel(n, cs, flat, 1, onPlane);
    };
    if (!valid || gridSnapOn == 0) return noSnap();
    const WindowTable& t = T();
    const int i = n - 1;
    double pitch;
    // The subdivided grid is tried first, then the main one: pitch 100 with span 5 snaps every 20
    // while that grid is not too dense.
    if (awShowGrid != 0 && awGridTooDense(n, 1) == 0 && t.gridSpan[i] != 0) pitch = t.gridPitch[i] / t.gridSpan[i];
    else if (awShowGrid != 0 && awGridTooDense(n, 0) == 0) pitch = t.gridPitch[i];
    else return noSnap();
    // Both values are divisors further down; the negated form also turns away NaN.
    if (!(pitch > 0) || !(t.viewScale[i] > 0)) return noSnap();
    const double tolerance = 1.0 / t.viewScale[i] * bwPickAperture;
    const double gx = nearestNode(local[0], pitch), gy = nearestNode(local[1], pitch);
    // A node beyond the grid's extent is refused, not pulled back to the edge.
    if (gx < t.gridXMin[i] || gx > t.gridXMax[i] || gy < t.gridYMin[i] || gy > t.gridYMax[i]) return noSnap();
    const double both[6] = {local[0], local[1], 0, gx, gy, 0};
    double model[6], view[6];
    planeToModel(n, cs, both, 2, model);
    awModelToView(cs, model, 2, n, view);
    // Depth is dropped so that the tolerance applies to the distance seen in the view, even on a
    // tilted plane.
    view[2] = view[5] = 0;
    const double dx = view[3] - view[0], dy = view[4] - view[1];
    if (std::sqrt(dx * dx + dy * dy) > tolerance) return noSnap();
    const double node[3] = {gx, gy, height};
    planeToModel(n, cs, node, 1, snapped);
    planeToModel(n, cs, both + 3, 1, onPlane);
    *snappedFlag = 1;
}
