// Ellipses and elliptic arcs: each is squeezed onto the circle of radius
// |a| in its own frame, flattened there by the arc routine (so the chord
// count and the failures are those of arcs) and stretched back; points are
// spaced evenly in eccentric angle.
//
// Invariants
//  - The first point is the stored start, the last the stored end whenever
//    the list is complete.
//  - The tangent lists are all or nothing: status 1 writes no tangents.
#include <algorithm>

#include "curves.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

using namespace kv::curves;

namespace {

// The elliptic arc reduced to a circle: its frame (6 doubles in 2D, 12 in
// 3D), k = |b / a|, and the local points written by the arc routine.
struct Reduced {
    // Maps between the drawing and the ellipse's own axes; reduce uses it one way, its callers the
    // other.
    double frame[12];
    double k = 1;
    // Counts 2D points, also for a 3D arc, because the flattening happens in the plane of the
    // ellipse.
    int32_t points = 0;  // points written
    int32_t status = 0;  // of the arc routine
};

// Layout offsets of an elliptic-arc record in D dimensions.
template <int D>
struct Layout {
    // In 2D a record has 11 doubles: start at 0, end at 2, centre at 4, a at 6, b at 7, axis at 8,
    // factor at 10. In 3D it has 18, with the axis at 11, the normal at 14 and the factor at 17.
    static constexpr int start = 0, end = D, centre = 2 * D, a = 3 * D, b = 3 * D + 1, axis = 3 * D + 2;
    static constexpr int normal = 4 * D + 2;                    // 3D only
    static constexpr int factor = D == 2 ? 3 * D + 4 : 5 * D + 2;
    static constexpr int doubles = factor + 1;
};

// Leaves r.points local circle points in out, which the caller still has to stretch by k and map
// back. It returns a bare status for the caller to pass to kv::fail. A short list (status 1) is
// not an error here: it is left in r.status, and each caller decides.
template <int D>
int32_t reduce(const double* rec, double* out, int32_t capacity, bool outer, Reduced& r)
{
    using L = Layout<D>;
    const double a = rec[L::a], b = rec[L::b];
    const double eps = lengthTolerance();
    // Both half axes must exceed the tolerance, because k divides by a and the local points are
    // divided by k. Written as a negation, the test also refuses a value that is not a number.
    if (!(std::fabs(a) > eps) || !(std::fabs(b) > eps)) return 12;
    double local[4];
    if constexpr (D == 2) {
        const double* u = rec + L::axis;
        const double f[6] = {rec[L::centre], rec[L::centre + 1], u[0], u[1], -u[1], u[0]};
        std::memcpy(r.frame, f, sizeof f);
        // Start and end lie next to each other at the front of the record, so one call converts
        // both.
        m_a6tr2n(r.frame, rec, 2, local);
    } else {
        m_a6tmxz(rec + L::centre, rec + L::axis, rec + L::normal, r.frame);
        m_a6tr32(r.frame, rec, 2, local);
    }
    r.k = std::fabs(b / a);
    // With a = 10 and b = 5, k is 0.5 and the local point (0,5) becomes (0,10), which lies on the
    // circle of radius 10.
    local[1] /= r.k;
    local[3] /= r.k;
    const double arc[8] = {local[0], local[1], local[2], local[3], 0, 0, a, rec[L::factor]};
    int32_t w = 0;
    // The arc routine writes two doubles per point, but a 3D result needs three. A capacity of 100
    // allows 33 points, so the routine is given 66 and the later expansion in the same buffer
    // still fits.
    r.status = arcPoints(arc, out, D == 2 ? capacity : capacity / 3 * 2, &w, outer);
    if (r.status != 0 && r.status != 1) return r.status;
    r.points = w / 2;
    return 0;
}

template <int D>
int32_t ellPoints(const double* rec, double* out, int32_t capacity, int32_t* written, bool outer)
{
    Reduced r;
    if (const int32_t s = reduce<D>(rec, out, capacity, outer, r)) {
        *written = 0;
        return kv::fail(s);
    }
    const int32_t p = r.points;
    // Point 0 is skipped because the stored start replaces it below.
    for (int32_t i = 1; i < p; ++i) out[2 * i + 1] *= r.k;
    if constexpr (D == 2) {
        if (p > 1) m_a6tri2(r.frame, out + 2, p - 1, out + 2);
    } else {
        // Source and target are the same buffer while each point grows from two doubles to three,
        // so this relies on the routine coping with that overlap.
        if (p > 0) m_a6tri23(r.frame, out, p, out);
    }
    if (p > 0) std::memcpy(out, rec, sizeof(double) * D);
    // A list cut short ends somewhere along the arc, so its last point must not be replaced by the
    // stored end.
    if (r.status == 0 && p > 0) std::memcpy(out + D * (p - 1), rec + D, sizeof(double) * D);
    *written = D * p;
    return r.status ? kv::fail(r.status) : 0;
}

// Writes each point followed by its unit tangent, 2 * D doubles per point. Unlike ellPoints it
// refuses a shortened list, and on status 1 it leaves *written as the caller had it.
template <int D>
int32_t ellTangents(const char* name, const double* rec, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level(name);
    Reduced r;
    if (const int32_t s = reduce<D>(rec, out, capacity, false, r)) {
        *written = 0;
        return kv::fail(s);
    }
    if (r.status) return kv::fail(r.status);
    const int32_t p = r.points;
    if (int64_t{2} * D * p > capacity) return kv::fail(1);
    double* points = nullptr;
    double* tangents = nullptr;
    // The local points in out would be overwritten by the wider result, so points and tangents are
    // first collected in two work buffers, taken inside the level opened above.
    if (m_adgwbd(D * p, &points) != 0 || m_adgwbd(D * p, &tangents) != 0) {
        *written = 0;
        return kv::fail(10);
    }
    const double k2 = r.k * r.k;
    double local[2 * 2];
    for (int32_t i = p - 1; i >= 0; --i) {
        // The tangent (-y, x * k2) is the derivative of the ellipse up to a positive factor. For a
        // = 10 and b = 5, the point (10,0) gives (0, 2.5) and the point (0,5) gives (-5, 0), both
        // anticlockwise in the local frame.
        const double x = out[2 * i], y = out[2 * i + 1] * r.k;
        local[0] = x;
        local[1] = y;
        local[2] = -y;
        local[3] = x * k2;
        if constexpr (D == 2) {
            m_a6tri2(r.frame, local, 1, points + 2 * i);
            m_a6tri2v(r.frame, local + 2, 1, tangents + 2 * i);
        } else {
            m_a6tri23(r.frame, local, 1, points + 3 * i);
            m_a6tri23v(r.frame, local + 2, 1, tangents + 3 * i);
        }
    }
    for (int32_t i = 0; i < p; ++i) {
        double* o = out + 2 * D * i;
        std::memcpy(o, points + D * i, sizeof(double) * D);
        const double* t = tangents + D * i;
        double len = 0;
        for (int c = 0; c < D; ++c) len += t[c] * t[c];
        // The local tangents vary in length around the ellipse, so each is brought to length 1
        // here.
        len = std::sqrt(len);
        for (int c = 0; c < D; ++c) o[D + c] = t[c] / len;
    }
    // The stored ends replace the computed ones, free of rounding from the two transforms; their
    // tangents stay as computed.
    std::memcpy(out, rec, sizeof(double) * D);
    std::memcpy(out + 2 * D * (p - 1), rec + D, sizeof(double) * D);
    *written = 2 * D * p;
    return 0;
}

// An ellipse record (start, then the rest) as the arc with end = start.
template <int D>
void ellipseAsArc(const double* ellipse, double* arc)
{
    std::memcpy(arc, ellipse, sizeof(double) * D);
    std::memcpy(arc + D, ellipse, sizeof(double) * D);
    // An ellipse record lacks the end point, so it is D doubles shorter than an arc record: 9
    // instead of 11 in 2D, 15 instead of 18 in 3D. The copy takes the 7 or 12 doubles behind the
    // start.
    std::memcpy(arc + 2 * D, ellipse + D, sizeof(double) * (Layout<D>::doubles - 2 * D));
}

}  // namespace

extern "C" KV_EXPORT int32_t agEllArcToPoints(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    return ellPoints<2>(arc, out, capacity, written, false);
}

extern "C" KV_EXPORT int32_t agEllArcToPointsOuter(const double* arc, double* out, int32_t capacity,
                                                   int32_t* written)
{
    return ellPoints<2>(arc, out, capacity, written, true);
}

// Takes an ellipse record without an end point, not an arc record as agEllArcToPoints does.
extern "C" KV_EXPORT int32_t agEllArcToPointsCopy(const double* ellipse, double* out, int32_t capacity,
                                                  int32_t* written)
{
    double arc[Layout<2>::doubles];
    ellipseAsArc<2>(ellipse, arc);
    return agEllArcToPoints(arc, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agEllArc3ToPoints(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    return ellPoints<3>(arc, out, capacity, written, false);
}

extern "C" KV_EXPORT int32_t agEllArc3ToPointsCopy(const double* ellipse, double* out, int32_t capacity,
                                                   int32_t* written)
{
    double arc[Layout<3>::doubles];
    ellipseAsArc<3>(ellipse, arc);
    return agEllArc3ToPoints(arc, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agEll3ToPointsCopy(const double* ellipse, double* out, int32_t capacity,
                                                int32_t* written)
{
    return agEllArc3ToPointsCopy(ellipse, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agodvnv(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    return ellTangents<2>("agodvnv", arc, out, capacity, written);
}

// Expects the shorter ellipse record; the tangents of the full turn then come from the arc
// version.
extern "C" KV_EXPORT int32_t agodvnvCopy(const double* ellipse, double* out, int32_t capacity, int32_t* written)
{
    double arc[Layout<2>::doubles];
    ellipseAsArc<2>(ellipse, arc);
    return agodvnv(arc, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agodvnvTwin(const double* ellipse, double* out, int32_t capacity, int32_t* written)
{
    return agodvnvCopy(ellipse, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agodv3v(const double* arc, double* out, int32_t capacity, int32_t* written)
{
    return ellTangents<3>("agodv3v", arc, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agodv3vCopy(const double* ellipse, double* out, int32_t capacity, int32_t* written)
{
    double arc[Layout<3>::doubles];
    ellipseAsArc<3>(ellipse, arc);
    return agodv3v(arc, out, capacity, written);
}
