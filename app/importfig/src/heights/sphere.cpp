// Spheres and spheroids from arcs whose centres lie on height points.
#include <cmath>

#include "common.h"
#include "hlwa6/line3.h"
#include "hlwa6/pointgroup.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"

// Finds the first height point matching the arc's centre and layer and writes one figure there: a
// sphere record when the arc's ratio is exactly 1, otherwise a half ellipse turned through a full
// circle. One matrix, built from the arc's tilt, the point's optional second value and the centre,
// places the local points and directions. Bad input and too little room both fail before out or
// written is touched.
extern "C" int32_t a8j2sphere(int32_t layerKey, double baseHeight, const ArcParams* arc, const int32_t* layerKeys,
                              const double* positions, const double* values, const int32_t* counts, int32_t n,
                              double* out, int32_t room, int32_t* written)
{
    (void)baseHeight;  // the centre's height is the point's own
    const kv::importfig::PointTable t(layerKeys, positions, values, counts, n);
    if (!t.ok || !arc || !out || !written || !kv::importfig::finite(&arc->cx, 8)) return kv::fail(3);
    const int32_t i = kv::importfig::firstMatch(t, layerKey, arc->cx, arc->cy, 1, 3);
    // No matching point counts as success with zero words, so the return value alone does not tell
    // that a figure exists.
    if (i < 0) {
        *written = 0;
        return 0;
    }
    double m[12], step[12];
    m_a6bgrmz(arc->tilt, m);
    if (t.count(i) >= 2) {
        // The second value is in thousandths of a degree: 90000 gives 90 degrees, pi/2.
        m_a6bgrmy(t.value(i, 1) / 1000.0 * M_PI / 180.0, step);
        m_a6bcm3(step, m, m);
    }
    const double to[3] = {arc->cx, arc->cy, t.value(i, 0)};
    m_a6bgrmv(to, step);
    m_a6bcm3(m, step, m);
    kv::importfig::Writer w{out, room};
    const double r = arc->r;
    if (arc->ratio == 1.0) {
        if (room < 12) return kv::fail(1);
        const double local[6] = {0, r, 0, 0, 0, 0}, axis[3] = {1, 0, 0};
        double placed[6], turned[3];
        m_a6bm33(local, 2, m, placed);
        m_a6bm3v(axis, 1, m, turned);
        w.header(128, 11);
        w.point(placed);
        w.point(placed + 3);
        w.put(r);
        w.point(turned);
        w.put(1.0);
    } else {
        // The counts nest: 22 is 1 + 18 + 3, and 31 is 1 + 22 + 8, so a field added inside changes
        // each enclosing count and this room check.
        if (room < 32) return kv::fail(1);
        // The half of the ellipse on the positive Y side, turned about its
        // first axis.
        const double local[15] = {r, 0, 0, -r, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
        const double dirs[6] = {1, 0, 0, 0, 0, 1};
        double placed[15], turned[6];
        m_a6bm33(local, 5, m, placed);
        m_a6bm3v(dirs, 2, m, turned);
        w.header(33, 31);
        w.header(25, 22);
        w.header(13, 18);
        w.point(placed);
        w.point(placed + 3);
        w.point(placed + 6);
        w.put(r);
        w.put(arc->ratio * r);
        w.point(turned);
        w.point(turned + 3);
        w.put(1.0);
        w.point(turned + 3);
        w.point(placed + 9);
        w.point(placed + 12);
        w.put(2 * M_PI);
        w.put(1.0);
    }
    *written = int32_t(w.at);
    return 0;
}
