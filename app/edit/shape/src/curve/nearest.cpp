// The nearest point of a curve to a picked point, with the word position of
// its vertex and whether it is the curve's start, its end or neither.
#include <cmath>
#include <optional>

#include "curve_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/distance.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/curve.h"

namespace kv::shape::curve {
namespace {

// kind is 0 for no result, 1 for the curve's start, 2 for its end and 3 for a place between.
// vertex counts words from 1 with the header as word 1, so the first payload word is 2.
struct Result {
    int32_t vertex = 0;
    double point[3] = {0, 0, 0};
    double measure = 0;
    int32_t kind = 0;
    bool plain = false;  // the measure is the distance itself, not its square

    // Brings both forms of measure to one scale: a plain distance of 3 must lose to a squared 4,
    // which is a distance of 2, and does so as 9 against 4.
    double squared() const { return plain ? measure * measure : measure; }
};

void copyPoint(const double* from, int32_t dim, double* to)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = dim == 3 ? from[2] : 0.0;
}

// A segment, or an open polyline of exactly two points.
Result nearestOnSegment(const Element& e, const double* query)
{
    Result r;
    const int32_t d = e.dim;
    if (e.count < 2 * d) return r;
    double nearest[3] = {0, 0, 0}, dist = 0;
    int32_t pos = 0;
    if (m_a6bdf3(d, query, e.words + 1, nearest, &dist, &pos) != 0) return r;
    copyPoint(nearest, d, r.point);
    r.measure = dist;
    r.plain = true;
    // The sign of pos tells which end the nearest point falls on; zero is a place between the
    // ends.
    r.kind = pos < 0 ? 1 : pos > 0 ? 2 : 3;
    r.vertex = 2;
    return r;
}

// Polylines, point lists and expanded Bezier curves; bezierCount is the
// Bezier's own word count (0 for anything else).
Result nearestOnPolyline(const Element& e, const double* query, int32_t bezierCount, int32_t bezierDim)
{
    Result r;
    // In a code 14 list each point carries two further words after its coordinates, so the stride
    // is wider than the dimension.
    const int32_t d = e.dim, s = e.code == 14 ? d + 2 : d;
    const int32_t n = pointCount(e, s);
    const bool closed = e.code == 8 || e.code == 14;
    double best = azdmax, foot[3] = {0, 0, 0};
    int32_t bestStart = -1, bestCode = 0;
    bool footResult = false;
    int32_t vertexPoint = -1;  // the point of a vertex result

    // Measures the segment from point i to point j. A code of 0 means that the nearest point lies
    // inside the segment, a negative one its first end and a positive one its second. foot is
    // overwritten by each inside hit, even one that then loses, which is why the winner's is kept
    // in footBest.
    auto test = [&](int32_t i, int32_t j, double* measure, int32_t* code) {
        double seg[6];
        const double* a = e.words + 1 + static_cast<int64_t>(i) * s;
        const double* b = e.words + 1 + static_cast<int64_t>(j) * s;
        for (int32_t k = 0; k < d; ++k) {
            seg[k] = a[k];
            seg[d + k] = b[k];
        }
        if (m_a6bd4(d, query, seg, measure, code) != 0) return false;
        if (*code == 0) {
            int32_t pos = 0;
            m_a6bf3(d, query, seg, foot, &pos);
        }
        return true;
    };
    double footBest[3] = {0, 0, 0};
    for (int32_t i = 0; i + 1 < n; ++i) {
        double m = 0;
        int32_t code = 0;
        // The strict comparison keeps the earlier segment on a tie, as at a vertex shared by two
        // segments, and also drops a NaN measure.
        if (!test(i, i + 1, &m, &code) || !(m < best)) continue;
        best = m;
        bestStart = i;
        bestCode = code;
        footResult = code == 0;
        vertexPoint = code > 0 ? i + 1 : code < 0 ? i : -1;
        if (footResult) copyPoint(foot, 3, footBest);
    }
    // The closing segment runs from the last point back to the first, so its second end is point 0
    // and not point n.
    if (closed && n >= 2) {
        double m = 0;
        int32_t code = 0;
        if (test(n - 1, 0, &m, &code) && m < best) {
            best = m;
            bestCode = code;
            if (code > 0) {
                bestStart = 0;
                vertexPoint = 0;
                footResult = false;
            } else {
                bestStart = n - 1;
                footResult = code == 0;
                vertexPoint = footResult ? -1 : n - 1;
                if (footResult) copyPoint(foot, 3, footBest);
            }
        }
    }
    // No segment could be measured, for instance with fewer than two points, and kind stays 0.
    if (bestStart < 0) return r;
    (void)bestCode;
    // A point inside a segment is reported under the segment's first vertex, a hit on a vertex
    // under that vertex itself.
    int32_t offsetPoint = bestStart;
    if (footResult) {
        copyPoint(footBest, d, r.point);
        r.kind = 3;
    } else {
        pointAt(e, vertexPoint, s, r.point);
        offsetPoint = vertexPoint;
        // The first and last points count as start and end in a closed run as well.
        r.kind = vertexPoint == 0 ? 1 : vertexPoint == n - 1 ? 2 : 3;
    }
    // Point k begins at payload word 1 + k * s, and one more turns that into a count from 1: point
    // 3 of a 2D polyline gives 1 + 6 + 1 = 8.
    r.vertex = 1 + offsetPoint * s + 1;
    // Positions in the expansion mean nothing to the caller, so a Bezier result refers to the
    // Bezier's own words: its last dim words for the end, else its first payload word. With 9
    // payload words in 2D the end is 9 + 2 - 2 = 9.
    if (bezierCount > 0) r.vertex = !footResult && vertexPoint == n - 1 ? bezierCount + 2 - bezierDim : 2;
    r.measure = best;
    return r;
}

// The nearest point of the full circle of a circle or an arc.
bool onFullCircle(const Element& e, const double* centre, double radius, const double* normal, const double* query,
                  double* out)
{
    // The sign of the radius gives the sense of travel and has no part in the distance.
    const double r = std::fabs(radius);
    if (e.dim == 2) {
        const double v[2] = {query[0] - centre[0], query[1] - centre[1]};
        double u[2];
        // Without a direction from the centre to the query there is no single nearest point.
        if (m_a6vnrm2(v, u) != 0) return false;
        out[0] = centre[0] + r * u[0];
        out[1] = centre[1] + r * u[1];
        out[2] = 0.0;
        return true;
    }
    const double tol = eps();
    double v[3], w[3];
    for (int32_t k = 0; k < 3; ++k) v[k] = query[k] - centre[k];
    // Taking away the part along the normal drops the query into the circle's plane, which relies
    // on a normal of unit length. With centre 0, normal (0,0,1) and radius 10, the query (3,4,7)
    // becomes (3,4,0) of length 5, is scaled by 2 and gives (6,8,0).
    const double vn = v[0] * normal[0] + v[1] * normal[1] + v[2] * normal[2];
    for (int32_t k = 0; k < 3; ++k) w[k] = v[k] - vn * normal[k];
    const double w2 = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    // On the axis every point of the circle is equally near, and the scale below would divide by a
    // length near zero.
    if (w2 < tol * tol) return false;
    const double f = r / std::sqrt(w2);
    for (int32_t k = 0; k < 3; ++k) out[k] = centre[k] + f * w[k];
    return true;
}

Result nearestOnCircle(const Element& e, const double* query)
{
    Result r;
    const int32_t d = e.dim;
    // Start, centre, radius, then the normal in 3D.
    if (e.count < 2 * d + 1 + (d == 3 ? 3 : 0)) return r;
    const double* start = e.words + 1;
    const double* centre = start + d;
    const double radius = centre[d];
    const double* normal = d == 3 ? centre + d + 1 : nullptr;
    double p[3];
    if (!onFullCircle(e, centre, radius, normal, query, p)) return r;
    const double tol = eps();
    r.measure = distance2(query, p, d);
    // A circle has one marked point, its start, so kind 2 does not occur here.
    r.kind = distance2(p, start, d) < tol * tol ? 1 : 3;
    copyPoint(p, d, r.point);
    r.vertex = 2;
    return r;
}

Result nearestOnArc(const Element& e, const double* query)
{
    Result r;
    const int32_t d = e.dim;
    // Start, end, centre, signed radius, then the normal in 3D.
    if (e.count < 3 * d + 1 + (d == 3 ? 3 : 0)) return r;
    const double* arc = e.words + 1;
    const double* start = arc;
    const double* end = arc + d;
    const double* centre = arc + 2 * d;
    const double radius = centre[d];
    const double* normal = d == 3 ? centre + d + 1 : nullptr;
    double p[3];
    if (!onFullCircle(e, centre, radius, normal, query, p)) return r;
    int32_t pos = 0;
    if ((d == 2 ? m_a6acnp(arc, p, &pos) : m_a63acnp(arc, p, &pos)) != 0) return r;
    // The nearest point of the full circle falls outside the arc, so the nearer of the two ends
    // takes its place; the end wins a tie.
    if (pos == 2) {
        const double d1 = distance2(query, start, d), d2 = distance2(query, end, d);
        if (d2 > d1) {
            copyPoint(start, d, r.point);
            r.kind = 1;
            r.measure = d1;
        } else {
            copyPoint(end, d, r.point);
            r.kind = 2;
            r.measure = d2;
        }
    } else if (pos == -1 || pos == 0 || pos == 1) {
        copyPoint(p, d, r.point);
        r.measure = distance2(query, p, d);
        r.kind = pos == -1 ? 1 : pos == 1 ? 2 : 3;
    } else {
        // An unknown position is left as no result.
        return r;
    }
    r.vertex = 2;
    return r;
}

Result nearest(const double* words, const double* query)
{
    const Element e = read(words);
    switch (e.code) {
    case 5:
        return nearestOnSegment(e, query);
    case 6:
        // An open polyline of two points takes the segment path, so its measure is a plain
        // distance, while longer ones give a squared one.
        if (e.count == 2 * e.dim) return nearestOnSegment(e, query);
        return nearestOnPolyline(e, query, 0, 0);
    case 8:
    case 14:
        return nearestOnPolyline(e, query, 0, 0);
    case 16:
    case 17: {
        // The level covers both the expansion and the search in it; the result holds its own
        // coordinates and can outlive it.
        kv::WorkLevel level("b0bgpp");
        Element polyline;
        if (expandBezier(e, &polyline) != 0) return Result{};
        return nearestOnPolyline(polyline, query, e.count, e.dim);
    }
    case 10:
        return nearestOnCircle(e, query);
    case 11:
        return nearestOnArc(e, query);
    default:
        return Result{};
    }
}

void give(const Result& r, int32_t* vertex, double* point, double* measure, int32_t* kind)
{
    *kind = r.kind;
    *vertex = r.kind == 0 ? 0 : r.vertex;
    // Without a result point and measure keep what the caller had in them, so kind has to be
    // looked at first.
    if (r.kind == 0) return;
    for (int32_t k = 0; k < 3; ++k) point[k] = r.point[k];
    *measure = r.measure;
}

}  // namespace
}  // namespace kv::shape::curve

using namespace kv::shape::curve;

void b0bgpp(const double* curve, const double* query, int32_t* vertex, double* point, double* measure, int32_t* kind)
{
    give(nearest(curve, query), vertex, point, measure, kind);
}

void b0CurveNearestPoint(const double* curve, const double* query, int32_t* element, int32_t* vertex, double* point,
                         double* measure, int32_t* kind)
{
    *element = *vertex = *kind = 0;
    const Element e = read(curve);
    // A curve that is no composite counts as element 1 when something is found.
    if (e.code != 22 && e.code != 23) {
        b0bgpp(curve, query, vertex, point, measure, kind);
        if (*kind != 0) *element = 1;
        return;
    }
    // Sub-elements are compared by squared distance whatever form their own
    // measure takes; the measure given is the form of the element found.
    double best = azdmax;
    *measure = azdmax;
    // The sub-elements in order; the last is known only once the walk ends.
    struct Found {
        int32_t offset, index;
        Result r;
    };
    std::optional<Found> found;
    int32_t lastOffset = 0, index = 0;
    for (int64_t off = 1; off <= e.count; ++index) {
        const Element sub = read(curve + off);
        if (!fitsIn(sub, off, e.count)) break;
        const Result r = nearest(curve + off, query);
        const double d2 = r.squared();
        // A NaN must not become the first best, because each later comparison with it would be
        // false. On a tie the earlier sub-element stays.
        if (r.kind != 0 && !std::isnan(d2) && (!found || d2 < best)) {
            best = d2;
            found = Found{static_cast<int32_t>(off), index, r};
        }
        // Recorded for sub-elements without a result too, since the end of the whole curve belongs
        // to the last one read.
        lastOffset = static_cast<int32_t>(off);
        off += sub.count + 1;
    }
    // For a composite without a result, measure stays at azdmax and point is not written.
    if (!found) return;
    Result r = found->r;
    // The start of a later sub-element, or the end of an earlier one, is a joint inside the
    // composite and so becomes kind 3.
    if (r.kind == 1 && found->offset != 1) r.kind = 3;
    if (r.kind == 2 && found->offset != lastOffset) r.kind = 3;
    *element = found->offset + 1;
    *vertex = found->offset + r.vertex;
    // vertex is moved from the sub-element's count to the composite's by adding the offset: vertex
    // 4 of a sub-element at word 6 becomes 10.
    for (int32_t k = 0; k < 3; ++k) point[k] = r.point[k];
    *measure = r.measure;
    *kind = r.kind;
}
