// Crossings and classification of 2D lines and segments: the codes every
// crossing, clipping and loop routine of the kernel decides by.
//
// Invariants
//  - Pure: each routine reads its inputs and the tolerance record at the
//    moment of the call and writes only its outputs; no work memory.
//  - No square root: on-line tests compare squared cross products with
//    eps2 times a squared length; a crossing point costs one division.
//  - An optional point output is written only when it is given and only
//    for the kinds that name a point.
#include "hlwa6/segment.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;

namespace {

struct V2 {
    double x, y;
};

V2 pointAt(const double* p) { return {p[0], p[1]}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
// Positive when b points counter-clockwise from a, with y upwards; the side codes below rest on
// this sign.
double cross(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }
double dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
double len2(V2 a) { return dot(a, a); }
// A distance exactly at the tolerance still counts as the same point.
bool coincide(V2 a, V2 b) { return len2(a - b) <= eps2(); }

void put(double* out, double x, double y)
{
    // A null output is how callers that want just the kind, such as m_a6bcr1, skip the point.
    if (out) {
        out[0] = x;
        out[1] = y;
    }
}
void put(double* out, V2 p) { put(out, p.x, p.y); }

// The other line against the axis line at `level` (horizontal when
// `horizontal`). The tests are absolute: eps bounds the coordinate
// differences whatever the lengths.
void lineAgainstAxis(const double* other, double level, bool horizontal, double* point,
                     int32_t* kind)
{
    const int along = horizontal ? 0 : 1;  // coordinate that varies along the axis line
    const int across = 1 - along;
    // a and b are the signed distances of the other line's two points from the axis line.
    const double a = other[across] - level;
    const double b = other[2 + across] - level;
    // When both points are almost equally far from the level, the lines are parallel: kind 0 if
    // both are on it, -1 otherwise. Returning here also keeps b - a away from zero in the division
    // below.
    if ((b - a) * (b - a) <= eps2()) {
        *kind = (a * a <= eps2() && b * b <= eps2()) ? 0 : -1;
        return;
    }
    *kind = 1;
    // Through (0,-1) and (4,3) at level 0, a = -1 and b = 3, so t = (0 * 3 + 4 * 1) / 4 = 1.
    const double t = (other[along] * b - other[2 + along] * a) / (b - a);
    if (horizontal) put(point, t, level);
    else put(point, level, t);
}

// Parallel decision shared by the two-point and point-direction forms.
int32_t parallelKind(V2 d, V2 e, V2 offset1, V2 offset2, double t)
{
    // The longer direction fixes the line more precisely. t was scaled by the same longer squared
    // length, so each test below bounds a perpendicular distance.
    const V2 dl = len2(e) > len2(d) ? e : d;
    const double c1 = cross(offset1, dl);
    if (c1 * c1 > t) return -1;
    // Both offsets must pass: two nearly parallel lines can be close at their first points and
    // apart at their second.
    const double c2 = cross(offset2, dl);
    return c2 * c2 > t ? -1 : 0;
}

// Segment against an axis line; absolute tests on the coordinate across
// the line, as the ray-casting and clipping callers expect.
void segmentAgainstAxis(const double* s, double level, bool horizontal, double* point,
                        int32_t* kind)
{
    const int along = horizontal ? 0 : 1;
    const int across = 1 - along;
    const double a = s[across] - level;
    const double b = s[2 + across] - level;
    auto write = [&](double t) {
        if (horizontal) put(point, t, level);
        else put(point, level, t);
    };
    // The start is tested before the end, so a segment lying in the line gives kind 0 together
    // with its start point.
    if (a * a <= eps2()) {
        *kind = b * b <= eps2() ? 0 : 2;
        write(s[along]);
    } else if (b * b <= eps2()) {
        *kind = 3;
        write(s[2 + along]);
    } else if (a * b < 0) {
        *kind = 1;
        // Reached only with a and b of opposite sign, so a - b is not zero. For (1,2)-(5,-2) at
        // level 0 it gives (2 * 5 + 2 * 1) / 4 = 3.
        write((a * s[2 + along] - b * s[along]) / (a - b));
    } else {
        *kind = -1;
    }
}

// Ray-casting crossing with the axis line through P. `above(u)` and
// `below(u)` decide the sides by the coordinate across the line; r is the
// offset along it. Absolute tolerance eps on coordinates.
void rayCrossing(const double* p, const double* s, bool horizontal, double* point, int32_t* kind)
{
    const int along = horizontal ? 0 : 1;
    const int across = 1 - along;
    const double u1 = s[across] - p[across];
    const double u2 = s[2 + across] - p[across];
    const double r1 = s[along] - p[along];
    const double r2 = s[2 + along] - p[along];
    // Horizontal line: "above" is u > eps. Vertical line: an end left of the
    // line (u < -eps) plays the part of an end above.
    auto side = [&](double u) {
        // Negating u for the vertical line lets both directions share the kind table below.
        const double w = horizontal ? u : -u;
        return w > eps() ? 1 : (w < -eps() ? -1 : 0);
    };
    const int s1 = side(u1), s2 = side(u2);
    // A segment lying in the line is judged by its extent along it: 0 when wholly behind P, -2
    // when wholly ahead, -3 when it reaches P within eps. No point is written.
    if (s1 == 0 && s2 == 0) {
        const double hi = r1 > r2 ? r1 : r2;
        const double lo = r1 < r2 ? r1 : r2;
        *kind = hi < -eps() ? 0 : (lo > eps() ? -2 : -3);
        return;
    }
    // Kinds 1 and 2 cross from above to below and from below to above. Kinds 5 and 6 end on the
    // line, coming from above and from below; 4 and 3 start on it and go above or below.
    if (s1 == 1) *kind = s2 == 1 ? 0 : (s2 == -1 ? 1 : 5);
    else if (s1 == -1) *kind = s2 == -1 ? 0 : (s2 == 1 ? 2 : 6);
    else *kind = s2 == 1 ? 4 : 3;
    if (*kind == 0) return;
    // The sides differ here, so u1 - u2 is not zero. With P at the origin and a horizontal line,
    // (2,1)-(4,-1) gives 2 + 2 * 1 / 2 = 3.
    const double x = r1 + (r2 - r1) * u1 / (u1 - u2);
    // A crossing at P itself overrides the direction code, and its point is still written. A
    // crossing behind P keeps its kind, so the caller has to compare the point with P.
    if (-eps() <= x && x <= eps()) *kind = -3;
    if (horizontal) put(point, p[0] + x, p[1]);
    else put(point, p[0], p[1] + x);
}

}  // namespace

namespace kv::a6 {

void a6bcc2y(const double* segment, double v, double* point, int32_t* kind)
{
    segmentAgainstAxis(segment, v, false, point, kind);
}

}  // namespace kv::a6

extern "C" {

KV_EXPORT int32_t m_a6bcc1(const double* a, const double* b, double* point, int32_t* kind)
{
    // Axis-parallel shortcuts by exact equality; a line of two equal points
    // is taken as horizontal.
    if (a[1] == a[3]) return lineAgainstAxis(b, a[1], true, point, kind), 0;
    // Order matters: A is tried before B and horizontal before vertical. The comma expression
    // stores the kind and returns status 0.
    if (a[0] == a[2]) return lineAgainstAxis(b, a[0], false, point, kind), 0;
    if (b[1] == b[3]) return lineAgainstAxis(a, b[1], true, point, kind), 0;
    if (b[0] == b[2]) return lineAgainstAxis(a, b[0], false, point, kind), 0;
    const V2 a1 = pointAt(a), a2 = pointAt(a + 2), b1 = pointAt(b), b2 = pointAt(b + 2);
    const V2 da = a2 - a1, db = b2 - b1;
    const double la = len2(da), lb = len2(db);
    // Scaling by the longer squared length makes the parallel test ask whether the shorter vector
    // drifts across the longer one by no more than eps.
    const double t = eps2() * (la > lb ? la : lb);
    const double c = cross(da, db);
    if (c * c <= t) {
        *kind = parallelKind(da, db, b1 - a1, b2 - a2, t);
        return 0;
    }
    *kind = 1;
    // s is the position along A where it meets B's line. For A (0,0)-(2,2) and B (0,2)-(2,0), c =
    // -8 and the numerator is -4, so s = 0.5 and the point is (1,1).
    const double s = cross(b1 - a1, db) / c;
    put(point, a1.x + s * da.x, a1.y + s * da.y);
    return 0;
}

KV_EXPORT int32_t m_a6bcr1(const double* a, const double* b, int32_t* kind)
{
    return m_a6bcc1(a, b, nullptr, kind);
}

KV_EXPORT int32_t m_a6bcc1v(const double* p, const double* d, const double* q, const double* e,
                            double* point, int32_t* kind)
{
    const V2 vd = pointAt(d), ve = pointAt(e);
    const double ld = len2(vd), le = len2(ve);
    // A direction too short to define a line ends the call before kind or point is written, so
    // check the status first.
    if (ld <= eps2() || le <= eps2()) return fail(2);
    const V2 vp = pointAt(p), vq = pointAt(q);
    const double t = eps2() * (ld > le ? ld : le);
    const double c = cross(vd, ve);
    if (c * c <= t) {
        // Second points are built as point plus direction, so parallelKind gets the same pair of
        // offsets as in m_a6bcc1.
        const V2 qe = {vq.x + ve.x, vq.y + ve.y}, pd = {vp.x + vd.x, vp.y + vd.y};
        *kind = parallelKind(vd, ve, vq - vp, qe - pd, t);
        return 0;
    }
    *kind = 1;
    const double s = cross(vq - vp, ve) / c;
    put(point, vp.x + s * vd.x, vp.y + s * vd.y);
    return 0;
}

KV_EXPORT void m_a6bcc1nv(const double* p, const double* d, const double* q, const double* e,
                          double* point, int32_t* kind)
{
    // Unit directions: the products are compared with eps2 as they are (an
    // angle of eps radians, a distance of eps).
    const V2 vd = pointAt(d), ve = pointAt(e);
    const double a = cross(vd, ve);
    const double b = cross(pointAt(q) - pointAt(p), ve);
    if (a * a <= eps2()) {
        *kind = b * b <= eps2() ? 0 : -1;
        return;
    }
    *kind = 1;
    // The point is written directly rather than through put, so it must not be null when the lines
    // cross.
    point[0] = p[0] + (b / a) * vd.x;
    point[1] = p[1] + (b / a) * vd.y;
}

KV_EXPORT int32_t m_a6bcc2(const double* segment, const double* line, double* point,
                           int32_t* kind)
{
    const V2 l1 = pointAt(line), dl = pointAt(line + 2) - l1;
    const double ll = len2(dl);
    if (ll <= eps2()) return fail(1);
    const V2 s1 = pointAt(segment), s2 = pointAt(segment + 2);
    const double t = eps2() * ll;
    // d1 and d2 are the distances of the segment's ends from the line times the line's length,
    // which is why t carries ll.
    const double d1 = cross(l1 - s1, dl);
    const double d2 = cross(l1 - s2, dl);
    if (d1 * d1 <= t) {
        *kind = d2 * d2 <= t ? 0 : 2;
        put(point, s1);
    } else if (d2 * d2 <= t) {
        *kind = 3;
        put(point, s2);
    } else if (d1 * d2 < 0) {
        *kind = 1;
        const V2 ds = s2 - s1;
        // cross(ds, dl) equals d1 - d2, nonzero because the signs differ, so f lies between 0 and
        // 1. Line (0,0)-(4,0) with segment (1,3)-(5,-1) gives 12 / 16 = 0.75 and the point (4,0).
        const double f = d1 / cross(ds, dl);
        put(point, s1.x + f * ds.x, s1.y + f * ds.y);
    } else {
        *kind = -1;
    }
    return 0;
}

KV_EXPORT void m_a6bcc2x(const double* segment, double h, double* point, int32_t* kind)
{
    segmentAgainstAxis(segment, h, true, point, kind);
}

KV_EXPORT void m_a6bcc2xy(int32_t flag, const double* segment, double c, double* point,
                          int32_t* kind)
{
    // Flag 0 selects the horizontal line y = c, any other value the vertical line x = c.
    segmentAgainstAxis(segment, c, flag == 0, point, kind);
}

KV_EXPORT int32_t m_a6bcc3(const double* a, const double* b, double* point, int32_t* kind,
                           int32_t* sub)
{
    *kind = -1;
    const V2 a1 = pointAt(a), a2 = pointAt(a + 2), b1 = pointAt(b), b2 = pointAt(b + 2);
    auto apart = [](double p1, double p2, double q1, double q2) {
        const double pmin = p1 < p2 ? p1 : p2, pmax = p1 < p2 ? p2 : p1;
        const double qmin = q1 < q2 ? q1 : q2, qmax = q1 < q2 ? q2 : q1;
        // Extents are widened by eps, so that ends touching within tolerance still reach the exact
        // tests.
        return qmax < pmin - eps() || qmin > pmax + eps();
    };
    if (apart(a1.x, a2.x, b1.x, b2.x) || apart(a1.y, a2.y, b1.y, b2.y)) return 0;

    const V2 da = a2 - a1, db = b2 - b1;
    const double tb = eps2() * len2(db);
    // a1c and a2c tell on which side of B's line the ends of A lie; b1c and b2c do the same for B
    // against A's line.
    const double a1c = cross(b1 - a1, db);
    const double a2c = cross(b1 - a2, db);
    const bool a1on = a1c * a1c <= tb, a2on = a2c * a2c <= tb;
    // Two ends strictly on one side cannot cross. An end on the line is kept, since it may be a
    // touch.
    if (!a1on && !a2on && a1c * a2c > 0) return 0;
    const double ta = eps2() * len2(da);
    const double b1c = cross(da, b1 - a1);
    const double b2c = cross(da, b2 - a1);
    const bool b1on = b1c * b1c <= ta, b2on = b2c * b2c <= ta;
    if (!b1on && !b2on && b1c * b2c > 0) return 0;

    auto touch = [&](int32_t k, int32_t code, V2 p) {
        *kind = k;
        *sub = code;
        put(point, p);
        return 0;
    };

    // Either pair is enough for collinear, because each is measured against a different segment
    // and a short one gives a less certain line.
    if ((b1on && b2on) || (a1on && a2on)) {
        if (dot(da, db) >= 0) {
            // Running the same way, B's end at A's start is an end-to-end touch, kind 5. If B's
            // start is there too, B is no longer than the tolerance and the result is 0.
            if (coincide(b2, a1)) {
                if (coincide(b1, a1)) return *kind = 0, 0;
                return touch(5, 2, a1);
            }
            // B finishes before A starts, so the kind stays -1.
            if (dot(da, b2 - a1) < 0) return 0;
            if (coincide(b1, a2)) {
                if (coincide(b2, a2)) return *kind = 0, 0;
                return touch(5, 3, a2);
            }
            if (dot(da, b1 - a2) > 0) return 0;
            return *kind = 0, 0;
        }
        // In opposite directions B's start is the end that comes near A's start, so the same tests
        // run with b1 and b2 exchanged.
        if (coincide(b1, a1)) {
            if (coincide(b2, a1)) return *kind = 0, 0;
            return touch(5, 1, a1);
        }
        if (dot(da, b1 - a1) < 0) return 0;
        if (coincide(b2, a2)) {
            if (coincide(b1, a2)) return *kind = 0, 0;
            return touch(5, 4, a2);
        }
        if (dot(da, b2 - a2) > 0) return 0;
        return *kind = 0, 0;
    }

    // Shared ends go before the interior tests, so a common corner is kind 4 and not 2 or 3. The
    // sub codes name the same pairs as in kind 5: 1 both starts, 2 B's end at A's start, 3 B's
    // start at A's end, 4 both ends.
    if (coincide(b1, a1)) return touch(4, 1, a1);
    if (coincide(b2, a2)) return touch(4, 4, a2);
    if (coincide(b2, a1)) return touch(4, 2, a1);
    if (coincide(b1, a2)) return touch(4, 3, a2);

    // A negative dot product puts the point between the two ends. Kind 2 is an end of B inside A,
    // kind 3 an end of A inside B; sub says which end.
    if (b1on && dot(b1 - a1, b1 - a2) < 0) return touch(2, 1, b1);
    if (b2on && dot(b2 - a1, b2 - a2) < 0) return touch(2, 2, b2);
    if (a1on && dot(b1 - a1, b2 - a1) < 0) return touch(3, 1, a1);
    if (a2on && dot(b1 - a2, b2 - a2) < 0) return touch(3, 2, a2);

    if (b1on || b2on || a1on || a2on) return 0;  // an end on the other's line, outside it

    *kind = 1;
    // The ends of A lie on opposite sides of B's line by now, so the divisor, equal to a1c - a2c,
    // is not zero.
    const double f = a1c / cross(da, db);
    put(point, a1.x + f * da.x, a1.y + f * da.y);
    return 0;
}

KV_EXPORT void m_a6bcr3(const double* a, const double* b, int32_t* kind)
{
    int32_t sub = 0;
    m_a6bcc3(a, b, nullptr, kind, &sub);
    // Touches of kind 2 to 5 are folded into 1; 0 and -1 pass through.
    if (*kind > 1) *kind = 1;
}

KV_EXPORT int32_t m_a6bccs(const double* a, const double* b, int32_t* relation,
                           int32_t* detail)
{
    const V2 a1 = pointAt(a), a2 = pointAt(a + 2), b1 = pointAt(b), b2 = pointAt(b + 2);
    const V2 da = a2 - a1, db = b2 - b1;
    const double la = len2(da), lb = len2(db);
    const double c = cross(da, db);
    if (c * c > eps2() * (la > lb ? la : lb)) return fail(1);
    // Collinearity is measured from the longer segment's line, since the shorter one's direction
    // is less exact.
    if (la >= lb) {
        const double c1 = cross(da, b1 - a1), c2 = cross(da, b2 - a1);
        if (c1 * c1 > eps2() * la || c2 * c2 > eps2() * la) return fail(1);
    } else {
        const double c1 = cross(b1 - a1, db), c2 = cross(b1 - a2, db);
        if (c1 * c1 > eps2() * lb || c2 * c2 > eps2() * lb) return fail(1);
    }

    const bool s = la <= lb;  // A is not the longer
    const bool e11 = coincide(b1, a1), e22 = coincide(b2, a2);
    const bool e21 = coincide(b2, a1), e12 = coincide(b1, a2);
    auto answer = [&](int32_t r, int32_t d) {
        *relation = r;
        *detail = d;
        return 0;
    };
    // With one end shared, 2 means A lies in B and 1 means B lies in A; equal lengths count as A
    // in B.
    const int32_t within = s ? 2 : 1;

    // Both ends match, in either direction. detail is not written for relation 0.
    if ((e11 && e22) || (e21 && e12)) {
        *relation = 0;
        return 0;
    }
    if (dot(da, db) >= 0) {
        if (e11) return answer(within, 1);
        // Normally B ends where A starts, relation 6. If B's end also matches A's end, A is within
        // tolerance of a point and is reported as contained in B.
        if (e21) return (s && e22) ? answer(2, 4) : answer(6, 2);
        if (e12) return (s || !e22) ? answer(6, 3) : answer(1, 4);
        if (e22) return answer(within, 4);
    } else {
        if (e11) {
            if (s && e12) return answer(2, 3);
            if (!s && e21) return answer(1, 2);
            return answer(6, 1);
        }
        if (e21) return answer(within, 2);
        if (e12) return answer(within, 3);
        if (e22) return answer(6, 4);
    }

    // No ends coincide from here on; w selects the detail code for segments running in opposite
    // directions.
    const bool w = dot(da, db) <= 0;
    const bool b1Outside = dot(b1 - a1, b1 - a2) > 0;
    const bool b2Within = dot(b2 - a1, b2 - a2) <= 0;
    if (b1Outside && b2Within) return answer(5, w ? 4 : 2);
    if (b1Outside) {
        // Both ends of B are outside A. On the same side of a1 they leave the segments apart,
        // relation 7; on different sides B covers A, relation 4. A (0,0)-(1,0) and B (2,0)-(3,0)
        // give 7 with detail 3.
        if (dot(b1 - a1, b2 - a1) > 0) {
            if (dot(da, b1 - a1) > 0) return answer(7, w ? 4 : 3);
            return answer(7, w ? 1 : 2);
        }
        return answer(4, w ? 2 : 1);
    }
    if (b2Within) return answer(3, w ? 2 : 1);
    return answer(5, w ? 1 : 3);
}

KV_EXPORT int32_t m_a6bcn1(const double* x, const double* line, int32_t* pos)
{
    const V2 l1 = pointAt(line), dl = pointAt(line + 2) - l1;
    const double ll = len2(dl);
    if (ll <= eps2()) return fail(1);
    // Positive when x is to the left of the line's direction, reported as 3; the right side is -3.
    const double c = cross(dl, pointAt(x) - l1);
    *pos = c * c <= eps2() * ll ? 0 : (c > 0 ? 3 : -3);
    return 0;
}

KV_EXPORT int32_t m_a6bcn3(const double* x, const double* segment, int32_t* pos)
{
    const V2 s1 = pointAt(segment), s2 = pointAt(segment + 2), vx = pointAt(x);
    const V2 ds = s2 - s1;
    const double ls = len2(ds);
    if (ls <= eps2()) return fail(1);
    const double to1 = len2(vx - s1), to2 = len2(vx - s2);
    // Nearness to an end is decided first, so -1 and 1 win over the on-line and side codes.
    if (to1 <= eps2() || to2 <= eps2()) {
        *pos = to2 > to1 ? -1 : 1;  // a tie goes to the end
        return 0;
    }
    const double c = cross(ds, vx - s1);
    if (c * c <= eps2() * ls) {
        // On the line but away from both ends: -2 before the start, 2 past the end, 0 between.
        if (dot(ds, vx - s1) < 0) *pos = -2;
        else if (dot(ds, vx - s2) > 0) *pos = 2;
        else *pos = 0;
    } else {
        *pos = c > 0 ? 3 : -3;
    }
    return 0;
}

// There is no distance test against the line, so x should already be known to lie on it: for
// (0,0)-(4,0) the point (2,1) also gives 2.
KV_EXPORT void m_a6spck(const double* segment, const double* x, int32_t* pos)
{
    const V2 s1 = pointAt(segment), s2 = pointAt(segment + 2), vx = pointAt(x);
    if (coincide(vx, s1)) *pos = 1;
    else if (coincide(vx, s2)) *pos = 3;
    else *pos = dot(vx - s1, vx - s2) < 0 ? 2 : 0;
}

KV_EXPORT void m_a6bcl2(const double* p1, const double* p2, const double* p3, int32_t* side)
{
    const V2 a = pointAt(p1);
    const V2 chord = pointAt(p3) - a;
    // If p1 and p3 are equal the chord is zero, both sides of the comparison are 0 and the side is
    // 0.
    const double c = cross(chord, pointAt(p2) - a);
    *side = c * c <= eps2() * len2(chord) ? 0 : (c > 0 ? 1 : -1);
}

KV_EXPORT void m_a6bcl1(const double* p1, const double* c, const double* p2,
                        const double* line, int32_t* code)
{
    // Only the direction of the line is used; the legs are measured from c, as if the line ran
    // through it.
    const V2 l = pointAt(line + 2) - pointAt(line);
    const V2 vc = pointAt(c);
    const V2 leg1 = pointAt(p1) - vc, leg2 = pointAt(p2) - vc;
    const double c1 = cross(l, leg1), c2 = cross(l, leg2);
    const double d1 = dot(l, leg1), d2 = dot(l, leg2);
    // Products compared with eps2 unscaled: a distance of eps for a unit l.
    const bool on1 = c1 * c1 <= eps2(), on2 = c2 * c2 <= eps2();
    // Neither leg along the line: 0 when it separates them, 1 when both are on one side. With one
    // leg along it, the code tells which leg and whether it points with the line. With both, 7 is
    // both against it, 8 both with it and 6 the remaining cases.
    if (!on1 && !on2) *code = c1 * c2 < 0 ? 0 : 1;
    else if (!on1) *code = d2 >= 0 ? 2 : 3;
    else if (!on2) *code = d1 >= 0 ? 4 : 5;
    else if (d1 < 0) *code = d2 < 0 ? 7 : 6;
    else *code = d2 > 0 ? 8 : 6;
}

KV_EXPORT void m_a6bcr13x(const double* p, const double* segment, double* point, int32_t* kind)
{
    rayCrossing(p, segment, true, point, kind);
}

KV_EXPORT void m_a6bcr13y(const double* p, const double* segment, double* point, int32_t* kind)
{
    rayCrossing(p, segment, false, point, kind);
}

}  // extern "C"
