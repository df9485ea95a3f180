// The length along a curve from its start to a point on it, which tells
// two cuts on one segment apart.
#include <cmath>

#include "curve_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/curve.h"

namespace kv::shape::curve {
namespace {

// The length of the arc from `from` to `to` about the element's centre, in
// the sense of its signed radius; false for a radius within eps.
bool arcLength(const Element& e, const double* from, const double* to, const double* centre, double radius,
               const double* normal, double* length)
{
    // The order the length call takes: start, end and centre as x, y pairs, then the signed
    // radius.
    double arc[7];
    if (e.dim == 2) {
        arc[0] = from[0];
        arc[1] = from[1];
        arc[2] = to[0];
        arc[3] = to[1];
        arc[4] = centre[0];
        arc[5] = centre[1];
    } else {
        // In the arc's own plane: centre at the origin, X towards the start.
        double frame[12], pts[6] = {from[0], from[1], from[2], to[0], to[1], to[2]}, local[4];
        m_a6tm3z(centre, e.words + 1, normal, frame);
        // The two 3D points become four plane coordinates, so a 3D arc goes through the same 2D
        // length call as a flat one.
        m_a6tr32(frame, pts, 2, local);
        arc[0] = local[0];
        arc[1] = local[1];
        arc[2] = local[2];
        arc[3] = local[3];
        arc[4] = arc[5] = 0.0;
    }
    arc[6] = radius;
    return m_a6al(arc, length) == 0;
}

// The whole length of a polyline run of stride s.
double runLength(const Element& e, int32_t s)
{
    // A run of fewer than two whole points has length 0.
    const int32_t n = pointCount(e, s);
    double total = 0, a[3], b[3];
    for (int32_t i = 0; i + 1 < n; ++i) {
        pointAt(e, i, s, a);
        pointAt(e, i + 1, s, b);
        total += distance(a, b, e.dim);
    }
    return total;
}

// The Bezier's expansion under a level of the caller's name.
int32_t bezierLength(const Element& e, const char* level, const double* point, bool whole, double* length)
{
    // The expansion lies in this level's work words, so the length has to be summed before the
    // function returns.
    kv::WorkLevel scope(level);
    Element p;
    if (const int32_t r = expandBezier(e, &p); r != 0) return r;
    const int32_t d = p.dim, n = pointCount(p, d);
    double total = 0, a[3], b[3];
    for (int32_t i = 0; i + 1 < n; ++i) {
        pointAt(p, i, d, a);
        pointAt(p, i + 1, d, b);
        // For a cut, the first segment holding the point ends the walk: with segments 3 and 4 long
        // and the point 1 into the second, the result is 3 + 1 = 4.
        if (!whole) {
            double seg[6];
            for (int32_t k = 0; k < d; ++k) {
                seg[k] = a[k];
                seg[d + k] = b[k];
            }
            // 9 lies outside the accepted range of -1 to 1, so a call that leaves pos alone is not
            // taken as a hit.
            int32_t pos = 9;
            const int32_t r = d == 2 ? m_a6bcn3(point, seg, &pos) : m_a63cn3(point, seg, &pos);
            if (r == 0 && pos >= -1 && pos <= 1) {
                *length = total + distance(a, point, d);
                return 0;
            }
        }
        total += distance(a, b, d);
    }
    if (whole) {
        *length = total;
        return 0;
    }
    // On a closed expansion, a point found on none of the listed segments is taken to lie on the
    // closing one, so its distance from the last point is added to the full run.
    if (p.code == 8 && n >= 1) {
        pointAt(p, n - 1, d, a);
        *length = total + distance(a, point, d);
        return 0;
    }
    // The point lies on no segment of an open expansion.
    return 5;
}

int32_t lengthOn(const Element& e, int32_t offset, const double* point, double* length)
{
    *length = 0;
    const int32_t d = e.dim;
    switch (e.code) {
    case 5: {
        if (e.count < 2 * d) return 1;
        *length = distance(e.words + 1, point, d);
        return 0;
    }
    // The offset is the payload word where the cut segment's first vertex begins, 1 + i * d. For
    // 2D points (0,0), (3,0), (3,4) with offset 3 and point (3,1), the first segment adds 3 and
    // the second vertex matches, giving 3 + 1 = 4. An offset that is no vertex's first word, such
    // as 2, ends in status 2. The last vertex of a closed run measures along the closing segment.
    case 6:
    case 8: {
        const int32_t n = pointCount(e, d);
        double total = 0, a[3], b[3];
        for (int32_t i = 0; i < n; ++i) {
            pointAt(e, i, d, a);
            if (1 + i * d == offset) {
                *length = total + distance(a, point, d);
                return 0;
            }
            if (i + 1 < n) {
                pointAt(e, i + 1, d, b);
                total += distance(a, b, d);
            }
        }
        return 2;
    }
    case 10:
    case 11: {
        const bool arc = e.code == 11;
        // An arc stores start, end and centre, a circle start and centre; both add a radius and,
        // in 3D, a normal. That makes 7 or 13 words for an arc and 5 or 10 for a circle.
        if (e.count < (arc ? 3 : 2) * d + 1 + (d == 3 ? 3 : 0)) return 1;
        const double* start = e.words + 1;
        const double* centre = start + (arc ? 2 : 1) * d;
        const double radius = centre[d];
        const double* normal = d == 3 ? centre + d + 1 : nullptr;
        const double tol = eps();
        bool same = true;
        for (int32_t k = 0; k < d; ++k)
            if (std::fabs(start[k] - point[k]) > tol) same = false;
        // A point at the start, within the tolerance on each axis, has length 0, and the arc
        // computation is not asked about coinciding ends.
        if (same) return 0;
        return arcLength(e, start, point, centre, radius, normal, length) ? 0 : 1;
    }
    case 16:
    case 17:
        return bezierLength(e, "b0gsls", point, false, length);
    default:
        return 1;
    }
}

// The whole length of a sub-element the point lies beyond; 1 for a kind
// whose length is not taken here.
int32_t wholeLength(const Element& e, double* length)
{
    *length = 0;
    const int32_t d = e.dim;
    switch (e.code) {
    case 5:
        if (e.count < 2 * d) return 1;
        *length = distance(e.words + 1, e.words + 1 + d, d);
        return 0;
    case 6:
        *length = runLength(e, d);
        return 0;
    case 11: {
        if (e.count < 3 * d + 1 + (d == 3 ? 3 : 0)) return 1;
        const double* centre = e.words + 1 + 2 * d;
        return arcLength(e, e.words + 1, e.words + 1 + d, centre, centre[d], d == 3 ? centre + d + 1 : nullptr,
                         length)
                   ? 0
                   : 1;
    }
    case 16:
        // The null point is not read, since a whole length skips the search and returns before the
        // closing segment case.
        return bezierLength(e, "b0gsll", nullptr, true, length);
    default:
        return 1;
    }
}

// Each exit of the two entry points passes here, so azerr is set on success too and a failure
// leaves length at 0.
int32_t finish(int32_t status, double* length)
{
    if (status != 0) *length = 0;
    azerr = status;
    return status;
}

}  // namespace
}  // namespace kv::shape::curve

using namespace kv::shape::curve;

int32_t b0gsls(const double* curve, int32_t offset, const double* point, double* length)
{
    *length = 0;
    const Element e = read(curve);
    if (e.code < 0) return finish(1, length);
    return finish(lengthOn(e, offset, point, length), length);
}

int32_t b0gsll(const double* curve, int32_t offset, const double* point, double* length)
{
    *length = 0;
    const Element e = read(curve);
    // Anything but a composite, an unreadable curve included, goes on with its offset unchanged.
    if (e.code != 22 && e.code != 23) return b0gsls(curve, offset, point, length);
    double total = 0;
    for (int64_t off = 1; off <= e.count;) {
        const Element sub = read(curve + off);
        if (!fitsIn(sub, off, e.count)) break;
        // off + sub.count + 1 is the next sub-element's header word, so a smaller offset belongs
        // to this one and is rebased to it. After a 2D segment at words 1 to 5, the next header is
        // word 6, and offset 9 becomes 9 - 6 = 3, the second vertex of a 2D polyline there.
        if (offset < off + sub.count + 1) {
            double part = 0;
            const int32_t r = lengthOn(sub, static_cast<int32_t>(offset - off), point, &part);
            if (r != 0) return finish(r, length);
            *length = total + part;
            return finish(0, length);
        }
        double whole = 0;
        // A sub-element before the cut whose whole length is not available makes the query fail,
        // as the total would come out short.
        if (const int32_t r = wholeLength(sub, &whole); r != 0) return finish(r, length);
        total += whole;
        off += sub.count + 1;
    }
    // The offset lies beyond the last sub-element that could be read.
    return finish(1, length);
}
