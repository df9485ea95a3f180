// Arcs: classification of points and crossings with lines, rays, axis
// lines, segments and other arcs, with the position codes that picking and
// snapping read.
//
// Invariants
//  - Every crossing is found on the carrying circle first (the circle
//    routines) and then kept or tagged by m_a6apck and, for segments,
//    m_a6spck; a point never enters a result without its tags.
//  - A failure of a circle routine is returned with its own code and
//    nothing further is written.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "arc/curves.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using kv::fail;
using namespace kv::a6;

namespace {

// Order key of a point along the arc from its start: the start tag first,
// the end tag last, the others by pseudo-angle in the arc's direction.
double alongKey(const double* arc, const double* p, int32_t tag)
{
    // The tags decide before an angle is taken, because a point within eps of the start can
    // measure as almost a full turn. The key 9 stays above the angle values, which are cut off at
    // 8 below.
    if (tag == 1) return -1;
    if (tag == 3) return 9;
    double v = 0;
    // A failed angle and a value of 8 or more both become 0, so such a point sorts next to the
    // start instead of behind the others.
    if (m_a6vsag2(arc, arc + 4, p, arc[6], &v) != 0) return 0;
    return v >= 8 ? 0 : v;
}

void swapPoints(double* a, double* b)
{
    std::swap(a[0], b[0]);
    std::swap(a[1], b[1]);
}

// Swaps x and y of n points.
void swapXY(double* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) std::swap(p[2 * i], p[2 * i + 1]);
}

}  // namespace

extern "C" {

// Codes are -3 outside the circle, 3 inside it, and on it -1 start, 0 within the arc, 1 end, 2 off
// the arc. arcPointPos compares directions only, so the distance band has to be settled first.
KV_EXPORT int32_t m_a6acnp(const double* arc, const double* point, int32_t* pos)
{
    const double R = std::fabs(arc[6]);
    // Refusing a radius within eps keeps R - eps positive, so that squaring it below preserves the
    // order of distances.
    if (R <= eps()) return fail(1);
    const double d2 = dist2sq(point, arc + 4);
    // Squares are compared to avoid a root. With R = 5 and eps = 0.01 the circle is the band from
    // 24.9001 to 25.1001 in squared distance.
    if (d2 > (R + eps()) * (R + eps())) *pos = -3;
    else if (d2 < (R - eps()) * (R - eps())) *pos = 3;
    else *pos = arcPointPos(arc, point);
    return 0;
}

// Returns 1 for a radius within eps and 2 for a point off the plane, both from arcInPlane3 and
// both before pos is written. In the plane the signed radius is unchanged, so the 2D codes apply
// as they are.
KV_EXPORT int32_t m_a63acnp(const double* arc, const double* point, int32_t* pos)
{
    double a2[7], local[3];
    if (int32_t st = arcInPlane3(arc, point, a2, local); st != 0) return st;
    return m_a6acnp(a2, local, pos);
}

// The array holds start, end and centre, the two radii at 9 and 10, the X axis at 11 and the
// normal at 14. The point must lie within eps of the plane, otherwise the result is 2 and pos
// keeps its value.
KV_EXPORT int32_t m_a63ocnp(const double* arc, const double* point, int32_t* pos)
{
    if (std::fabs(arc[9]) <= eps()) return fail(1);
    double frame[12];
    copy3(arc + 6, frame);
    copy3(arc + 11, frame + 3);
    m_a6vep3(arc + 14, arc + 11, frame + 6);
    copy3(arc + 14, frame + 9);
    double local[3];
    m_a6tr3(frame, point, local);
    if (local[2] > eps() || local[2] < -eps()) return fail(2);
    double e2[10];
    m_a6tr32(frame, arc, 3, e2);
    e2[6] = arc[9];
    e2[7] = arc[10];
    // The frame's X is the ellipse axis itself, so in local coordinates its direction is (1, 0).
    e2[8] = 1;
    e2[9] = 0;
    return m_a6ocnp(e2, local, pos);
}

// Kind 1 is no crossing, 2 and 3 a touch within the arc or at an end. Of two circle crossings, 4
// and 5 mean one kept, within or at an end, and 6, 7, 8 mean both kept with none, one or two at
// ends. Only 3, 5 and 7 write sub: 1 for the start, 2 for the end.
KV_EXPORT int32_t m_a6acn1(const double* arc, const double* line, double* points, int32_t* kind,
                           int32_t* sub)
{
    double found[4];
    int32_t k = 0;
    // Whatever code the circle routine fails with, the caller receives 1.
    if (m_a6ccn1(arc + 4, line, found, &k) != 0) return fail(1);
    if (k == -3) {
        *kind = 1;
        return 0;
    }
    if (k == 0) {
        int32_t t = 0;
        m_a6apck(arc, found, &t);
        if (t == 0) {
            *kind = 1;
        } else if (t == 2) {
            *kind = 2;
            copy2(found, points);
        } else {
            *kind = 3;
            *sub = t == 1 ? 1 : 2;
            copy2(found, points);
        }
        return 0;
    }
    int32_t t[2] = {0, 0};
    m_a6apck(arc, found, &t[0]);
    m_a6apck(arc, found + 2, &t[1]);
    const double* kept[2];
    int32_t tags[2];
    int32_t n = 0;
    // The kept crossings are packed to the front with their tags, so the cases below read slot 0
    // whichever circle point was dropped.
    for (int i = 0; i < 2; ++i)
        if (t[i] != 0) {
            kept[n] = found + 2 * i;
            tags[n] = t[i];
            ++n;
        }
    if (n == 0) {
        *kind = 1;
        return 0;
    }
    if (n == 1) {
        copy2(kept[0], points);
        if (tags[0] == 2) {
            *kind = 4;
        } else {
            *kind = 5;
            *sub = tags[0] == 1 ? 1 : 2;
        }
        return 0;
    }
    const bool in0 = tags[0] == 2, in1 = tags[1] == 2;
    if (in0 && in1) {
        *kind = 6;
    } else if (in0 || in1) {
        *kind = 7;
        *sub = (in0 ? tags[1] : tags[0]) == 1 ? 1 : 2;
    } else {
        *kind = 8;
    }
    // In arc order; with equal keys the second circle point comes first.
    const double k0 = alongKey(arc, kept[0], tags[0]);
    const double k1 = alongKey(arc, kept[1], tags[1]);
    // Two crossings at the ends may arrive as tags 3 and 1. Their keys are 9 and -1, first becomes
    // 1, and the start is written before the end.
    const int first = k0 < k1 ? 0 : 1;
    copy2(kept[first], points);
    copy2(kept[1 - first], points + 2);
    return 0;
}

// Codes 1 and 2 are crossings towards the lower and the upper side, 3 and 4 the start leaving to
// the lower and the upper side, 5 and 6 the end reached from the upper and the lower side. -1 is a
// full circle touched, -2 a touch within the arc, -3 a crossing at the line's first point.
KV_EXPORT int32_t m_a6acr1x(const double* line, const double* arc, double* points,
                            int32_t* codes, int32_t* count)
{
    const double c = line[1];
    const double p1x = line[0];
    *count = 0;
    double box[4];
    m_a6abox(arc, box, 0);
    // The box rejects most misses cheaply. It is widened by eps so that a line just grazing the
    // arc still reaches the circle routine.
    if (c < box[1] - eps() || c > box[3] + eps()) return 0;
    double found[4];
    int32_t k = 0;
    if (int32_t st = m_a6ccn1x(arc + 4, c, found, &k); st != 0) return st;
    if (k == -3) return 0;
    // Crossings have y = c, as P1 does, so the difference in x is the whole distance.
    auto nearP1 = [&](const double* p) { return (p[0] - p1x) * (p[0] - p1x) <= eps2(); };
    const double* s = arc;
    const double* e = arc + 2;
    if (k == 0) {
        // Code -1 comes without a point. m_a6acr1 depends on this when it decides how many points
        // to transform back.
        if (isFullArc2(arc)) {
            codes[0] = -1;
            *count = 1;
            return 0;
        }
        int32_t t = 0;
        m_a6apck(arc, found, &t);
        if (t == 0) return 0;
        copy2(found, points);
        // At a touch the whole arc lies on one side of the line, so the height of its other end
        // tells which side the touched end leaves to or is reached from.
        if (nearP1(found)) codes[0] = -3;
        else if (t == 1) codes[0] = c > e[1] ? 3 : 4;
        else if (t == 2) codes[0] = -2;
        else codes[0] = c > s[1] ? 6 : 5;
        *count = 1;
        return 0;
    }
    int32_t t[2] = {0, 0};
    m_a6apck(arc, found, &t[0]);
    m_a6apck(arc, found + 2, &t[1]);
    // Both crossings are ordered along the arc, even one tagged 0, because the side test below
    // needs the complete stretch between them. A first crossing at the start is already in place.
    if (t[0] != 1) {
        const double k0 = alongKey(arc, found, t[0]);
        const double k1 = alongKey(arc, found + 2, t[1]);
        if (k1 < k0) {
            swapPoints(found, found + 2);
            std::swap(t[0], t[1]);
        }
    }
    // The stretch from the first crossing to the second, run in the arc's
    // direction, lies on the lower side when c is above its midpoint.
    const double stretch[7] = {found[0], found[1], found[2], found[3], arc[4], arc[5], arc[6]};
    double m[2];
    m_a6amp(stretch, m);
    // For a counter-clockwise circle of radius 5 about the origin, starting at (5, 0), and c = 3,
    // the stretch runs from (4, 3) to (-4, 3). Its midpoint is (0, 5), above is false, and the
    // codes are 2 and then 1.
    const bool above = c > m[1];
    int32_t n = 0;
    if (t[0] != 0) {
        copy2(found, points);
        // A crossing at P1 is reported alone, and the other crossing is not looked at.
        if (nearP1(found)) {
            codes[0] = -3;
            *count = 1;
            return 0;
        }
        if (t[0] == 1) codes[n] = above ? 3 : 4;
        else if (t[0] == 2) codes[n] = above ? 1 : 2;
        else codes[n] = above ? 5 : 6;  // reached at the end: the arc came from the other side
        ++n;
    }
    if (t[1] != 0) {
        // Here P1 overrides a first crossing already stored: slot 0 is overwritten and count is 1.
        if (nearP1(found + 2)) {
            copy2(found + 2, points);
            codes[0] = -3;
            *count = 1;
            return 0;
        }
        // Writing at n rather than at slot 1 leaves no gap when the first circle crossing was off
        // the arc.
        copy2(found + 2, points + 2 * n);
        if (t[1] == 2) codes[n] = above ? 2 : 1;
        else if (t[1] == 3) codes[n] = above ? 6 : 5;
        else codes[n] = above ? 4 : 3;  // leaves from the start towards the other side
        ++n;
    }
    *count = n;
    return 0;
}

KV_EXPORT int32_t m_a6acr1y(const double* line, const double* arc, double* points,
                            int32_t* codes, int32_t* count)
{
    // Exchanging x and y mirrors the plane: the arc turns the other way and
    // x < c becomes the lower side y < c.
    double l[4] = {line[1], line[0], line[3], line[2]};
    double a[7] = {arc[1], arc[0], arc[3], arc[2], arc[5], arc[4], -arc[6]};
    const int32_t st = m_a6acr1x(l, a, points, codes, count);
    if (st == 0) swapXY(points, std::min<int32_t>(*count, 2));
    return st;
}

// A line that is exactly horizontal or vertical goes to its own form unrotated. Otherwise the line
// becomes the X axis of a frame with its first point at the origin, so code -3 still refers to
// that point and the lower side is y < 0 in the frame.
KV_EXPORT int32_t m_a6acr1(const double* line, const double* arc, double* points, int32_t* codes,
                           int32_t* count)
{
    if (line[1] == line[3]) return m_a6acr1x(line, arc, points, codes, count);
    if (line[0] == line[2]) return m_a6acr1y(line, arc, points, codes, count);
    double frame[6];
    m_a6tm2(line, line + 2, frame);
    double a[7];
    m_a6tr2n(frame, arc, 3, a);
    a[6] = arc[6];
    const double l[4] = {0, 0, 1, 0};
    const int32_t st = m_a6acr1x(l, a, points, codes, count);
    if (st != 0) return st;
    // Code -1 left points unwritten, so there is nothing to take back out of the frame.
    const int32_t written = *count == 1 && codes[0] == -1 ? 0 : *count;
    m_a6tri2(frame, points, written, points);
    return 0;
}

// Flag 0 means the line y = c, another value x = c. Codes are 1 for a crossing within the arc, -1
// for a touch, 2 for the start and 3 for the end. The box must be the arc's own, since a c outside
// it ends the search.
KV_EXPORT int32_t m_a6acr1bxy(int32_t flag, double c, const double* arc, const double* box,
                              double* points, int32_t* codes, int32_t* count)
{
    *count = 0;
    const double lo = flag == 0 ? box[1] : box[0];
    const double hi = flag == 0 ? box[3] : box[2];
    if (c < lo - eps() || c > hi + eps()) return 0;
    double found[4];
    int32_t k = 0;
    const int32_t st = flag == 0 ? m_a6ccn1x(arc + 4, c, found, &k)
                                 : m_a6ccn1y(arc + 4, c, found, &k);
    if (st != 0) return st;
    if (k == -3) return 0;
    // A full circle is answered by count and codes alone, and points stays untouched.
    if (isFullArc2(arc)) {
        if (k == 3) {
            codes[0] = codes[1] = 1;
            *count = 2;
        } else {
            codes[0] = -1;
            *count = 1;
        }
        return 0;
    }
    const int32_t m = k == 3 ? 2 : 1;
    int32_t n = 0;
    int32_t firstTag = 0;
    for (int32_t i = 0; i < m; ++i) {
        int32_t t = 0;
        m_a6apck(arc, found + 2 * i, &t);
        if (t == 0) continue;
        if (n == 0) firstTag = t;
        copy2(found + 2 * i, points + 2 * n);
        codes[n] = t == 1 ? 2 : t == 3 ? 3 : (k == 3 ? 1 : -1);
        ++n;
    }
    // Two kept points are put in order of their angle from the start, codes moving with them. If
    // the first is the start itself no angle is needed.
    if (n == 2 && firstTag != 1) {
        double a0 = 0, a1 = 0;
        m_a6vag2(arc, arc + 4, points, arc[6], &a0);
        m_a6vag2(arc, arc + 4, points + 2, arc[6], &a1);
        if (a0 > a1) {
            swapPoints(points, points + 2);
            std::swap(codes[0], codes[1]);
        }
    }
    *count = n;
    return 0;
}

// Kind is 0 for nothing, 1 for a touch and 2 when the circle is crossed twice and at least one
// crossing is kept. Kind 2 can therefore come with a count of 1.
KV_EXPORT int32_t m_a6acr3(const double* arc, const double* segment, double* points,
                           int32_t* count, int32_t* kind)
{
    if (std::fabs(arc[6]) <= eps()) return fail(1);
    double found[4];
    int32_t k = 0;
    if (int32_t st = m_a6ccn1(arc + 4, segment, found, &k); st != 0) return st;
    *count = 0;
    if (k == -3) {
        *kind = 0;
        return 0;
    }
    const int32_t m = k == 3 ? 2 : 1;
    const int32_t n = keepOnBoth(found, m, m_a6spck, segment, m_a6apck, arc, points);
    *count = n;
    *kind = k == 0 ? n : (n != 0 ? 2 : 0);
    return 0;
}

KV_EXPORT void m_a6aln1(const double* arc, const double* segment, int32_t* count, double* points,
                        int32_t* posArc, int32_t* posSegment)
{
    *count = 0;
    double found[4];
    int32_t k = 0;
    if (m_a6ccn1(arc + 4, segment, found, &k) != 0 || k == -3) return;
    if (k == 0) {
        // Along a tangent the distance to the circle grows very slowly: for radius 100, a point
        // 0.1 along is only 0.00005 off. The computed touch can thus miss a shared end, so a
        // segment end lying at an arc end replaces it before the position tests.
        auto atArcEnd = [&](const double* p) {
            return dist2sq(p, arc) <= eps2() || dist2sq(p, arc + 2) <= eps2();
        };
        if (atArcEnd(segment)) copy2(segment, found);
        else if (atArcEnd(segment + 2)) copy2(segment + 2, found);
    }
    const int32_t m = k == 3 ? 2 : 1;
    *count = keepOnBoth(found, m, m_a6spck, segment, m_a6apck, arc, points, posSegment, posArc);
}

KV_EXPORT int32_t m_a6acra0(const double* a, const double* b, double* points, int32_t* count)
{
    *count = 0;
    // Exactly equal circles, sign of the radius included, give no points here. m_a6acra is the
    // routine that lists the ends of overlapping arcs.
    if (a[4] == b[4] && a[5] == b[5] && a[6] == b[6]) return 0;
    double found[4];
    int32_t k = 0;
    if (int32_t st = m_a6ccnc(a + 4, b + 4, found, &k); st != 0) return st;
    // Results 5 to 7 carry one candidate and 8 carries two.
    const int32_t m = k == 8 ? 2 : (k >= 5 ? 1 : 0);
    *count = keepOnBoth(found, m, m_a6apck, a, m_a6apck, b, points);
    return 0;
}

// Kind is 1 for arcs on one circle, 2 or 3 for a single common point, 4 for two circle crossings,
// and 0 whenever no point survives. Up to four points can be written, and several are sorted along
// a.
KV_EXPORT int32_t m_a6acra(const double* a, const double* b, double* points, int32_t* count,
                           int32_t* kind)
{
    if (a[6] * a[6] <= eps2() || b[6] * b[6] <= eps2()) return fail(1);
    double found[4];
    int32_t k = 0;
    if (int32_t st = m_a6ccnc(a + 4, b + 4, found, &k); st != 0) return st;
    *count = 0;
    if (k <= 3) {
        *kind = 0;
        return 0;
    }
    int32_t n = 0;
    if (k == 4) {
        *kind = 1;
        int32_t p = 0;
        m_a6apck(b, a, &p);
        if (p != 0) copy2(a, points + 2 * n++);
        m_a6apck(b, a + 2, &p);
        if (p != 0) copy2(a + 2, points + 2 * n++);
        m_a6apck(a, b, &p);
        // An end of b counts only strictly within a. Where it meets an end of an open arc a, that
        // end has already been listed.
        if (p == 2) copy2(b, points + 2 * n++);
        m_a6apck(a, b + 2, &p);
        if (p == 2) copy2(b + 2, points + 2 * n++);
    } else {
        *kind = k == 7 ? 3 : (k == 8 ? 4 : 2);
        // n is still 0 here: the candidates are the only points.
        n = keepOnBoth(found, k == 8 ? 2 : 1, m_a6apck, a, m_a6apck, b, points);
    }
    if (n == 0) *kind = 0;
    if (n >= 2) {
        if (int32_t st = m_a6psorta(a, points, n); st != 0) return st;
    }
    *count = n;
    return 0;
}

// Lists the ends of each arc that lie on the other, with both position tags. m_a6apck judges by
// direction, so the arcs must share their carrying circle. The result can have four entries.
KV_EXPORT void m_a6aack(const double* a, const double* b, int32_t* count, double* points,
                        int32_t* posA, int32_t* posB)
{
    int32_t n = 0;
    bool bStartTaken = false, bEndTaken = false;
    auto add = [&](const double* p, int32_t onA, int32_t onB) {
        copy2(p, points + 2 * n);
        posA[n] = onA;
        posB[n] = onB;
        ++n;
        // These flags stop an end of b from being added again after an end of a has been found on
        // it.
        if (onB == 1) bStartTaken = true;
        if (onB == 3) bEndTaken = true;
    };
    int32_t t = 0;
    m_a6apck(b, a, &t);
    if (t != 0) add(a, 1, t);
    // An end that coincides with the start would only repeat the entry above.
    if (!isFullArc2(a) && dist2sq(a, a + 2) > eps2()) {
        m_a6apck(b, a + 2, &t);
        if (t != 0) add(a + 2, 3, t);
    }
    if (!bStartTaken) {
        m_a6apck(a, b, &t);
        if (t != 0) add(b, t, 1);
    }
    if (!isFullArc2(b) && dist2sq(b, b + 2) > eps2() && !bEndTaken) {
        m_a6apck(a, b + 2, &t);
        if (t != 0) add(b + 2, t, 3);
    }
    *count = n;
}

// Drops the points that lie off the arc and sums up the rest in kind: 2 for each point, 1 more for
// each kept at an end, plus base, less a term for the dropped ones. Ends is 1 for the start, 2 for
// the end, and 0 for neither or both. The first direction is passed separately because m_a6atl may
// hand over a point that is not on the circle.
KV_EXPORT void m_a6achk(const double* arc, double ux, double uy, double* points, int32_t* n,
                        int32_t base, int32_t* kind, int32_t* ends, int32_t* index)
{
    const double tol2 = g_tol.angle;
    const double r = arc[6];
    const double a[2] = {arc[0] - arc[4], arc[1] - arc[5]};
    const double b[2] = {arc[2] - arc[4], arc[3] - arc[5]};
    double s = std::atan2(cross2(a, b), dot2(a, b));
    // An angle that rounding pushed slightly below zero must not become a full turn, hence the
    // tolerance.
    if (s < -tol2) s += twoPi();
    if (r < 0) s = twoPi() - s;
    if (s == 0) s = twoPi();
    *kind = 0;
    *ends = 0;
    *index = 0;
    int32_t u = 0;
    const int32_t N = *n;
    double d[2] = {ux, uy};
    double t = 0, v = 0;
    for (int32_t i = 0; i < N; ++i) {
        if (i > 0) {
            // Slot 1 survives the dropping of the first point, which only copies it down, so the
            // second pass can still read it.
            d[0] = points[2] - arc[4];
            d[1] = points[3] - arc[5];
        }
        *kind += 2;
        const double w = cross2(a, d), e = dot2(a, d);
        bool atStart = false;
        if (std::fabs(w) <= eps() && e > eps()) {
            *kind += 1;
            *ends = 1 - *ends / 2;
            t = 0;
            atStart = true;
        } else if (std::fabs(w) <= eps()) {
            // Opposite the start the angle is half a turn in either direction.
            t = pi();
        } else {
            t = std::atan2(w, e);
            if (t < -tol2) t += twoPi();
            if (r < 0) t = twoPi() - t;
        }
        if (!atStart) {
            if (s - t >= -tol2) {
                if (std::fabs(s - t) <= tol2) {
                    *kind += 1;
                    *ends = 2 - 2 * *ends;
                }
            } else {
                const int32_t before = *n;
                *n -= 1;
                // Of two points, one dropped gives u = 2 and both dropped give 2 and then 1 + 2 *
                // 2 = 5. With base 2 the kind is then 4 + 2 - 5 = 1, while one point kept within
                // the arc gives 4 + 2 - 2 = 4.
                u = before + 2 * u;
                *index = i;
                points[2 * i] = points[2];
                points[2 * i + 1] = points[3];
            }
        }
        if (i == 0) v = t;
    }
    *kind += base - u;
    // Both points survived but stand against the arc's direction, and index 1 records the
    // exchange.
    if (*n == 2 && v >= t) {
        *index = 1;
        swapPoints(points, points + 2);
    }
}

}  // extern "C"
