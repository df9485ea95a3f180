// Further 3D routines: collinear joins and merges, box and ball tests,
// circle and ellipse crossings, 3D line-list marks, spike removal and the
// nearest point of a planar region.
//
// Invariants
//  - m_a63elns changes nothing when it cannot get its work buffers.
//  - The 3D line-list routines insert only between a list's two ends and
//    never beyond its capacity.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment3.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "frame/vecops.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::dot3;

namespace {

// Squared, so that callers compare it with eps2() and need no root.
double dist2(const double* a, const double* b)
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return dot3(d, d);
}

// A mark of 0 means unmarked. Two unmarked points get the next number of the counter (from 0, the
// first is 1), a single mark is copied to the other point, and two marks already set stay as they
// are.
void markIds(int32_t& a, int32_t& b, int32_t* counter)
{
    if (a == 0 && b == 0) a = b = ++*counter;
    else if (a == 0) a = b;
    else if (b == 0) b = a;
}

// Places every point of `from` on the line list `onto`, inserting the inner
// ones; false when onto is full.
bool placeAll(const double* from, int32_t* fromIds, int32_t fromCount, double* onto,
              int32_t* ontoIds, int32_t ontoCap, int32_t* ontoCount, int32_t* smallest,
              int32_t* counter)
{
    for (int32_t i = 0; i < fromCount; ++i) {
        const double* x = from + 3 * i;
        const double* first = onto;
        // onto may have grown in the step before, so its last point is looked up anew for each x.
        const double* last = onto + 3 * (*ontoCount - 1);
        int32_t index = -1;
        if (dist2(x, first) <= eps2()) index = 0;
        else if (dist2(x, last) <= eps2()) index = *ontoCount - 1;
        else {
            // Seen from x, the ends of a segment around it lie in opposite directions. With ends
            // at 0 and 10, x = 4 gives -4 * 6 < 0 and is inserted, x = 12 gives -12 * -2 > 0 and
            // is skipped. The distance of x from the line is not tested, so both lists must lie
            // along one line.
            const double a[3] = {first[0] - x[0], first[1] - x[1], first[2] - x[2]};
            const double b[3] = {last[0] - x[0], last[1] - x[1], last[2] - x[2]};
            if (dot3(a, b) > 0) continue;  // beyond the segment
            // m_a63isr2 is not told the capacity, so the room is checked before the call.
            if (*ontoCount >= ontoCap) return false;
            m_a63isr2(onto, ontoIds, ontoCount, x, &index);
        }
        // A later insertion at or below this index shifts the point up, but then reports an index
        // no larger itself, so the smallest stays right.
        markIds(fromIds[i], ontoIds[index], counter);
        *smallest = std::min(*smallest, index);
    }
    return true;
}

}  // namespace

extern "C" {

// Spans two segments of one line by one segment, lower end first along the axis where s1 extends
// most. A gap between them is covered too, so the caller must have found that they belong
// together.
KV_EXPORT void m_a63bind(const double* s1, const double* s2, double* out)
{
    auto tiny = [](const double* s) {
        double sum = 0;
        for (int k = 0; k < 3; ++k) sum += (s[3 + k] - s[k]) * (s[3 + k] - s[k]);
        return sum <= eps2();
    };
    // A segment shorter than eps adds nothing, so the other is copied with its direction
    // unchanged; s1 is taken when both are that short. memmove, because out may be the segment
    // copied.
    if (tiny(s2)) {
        std::memmove(out, s1, 6 * sizeof(double));
        return;
    }
    if (tiny(s1)) {
        std::memmove(out, s2, 6 * sizeof(double));
        return;
    }
    const double d[3] = {std::fabs(s1[3] - s1[0]), std::fabs(s1[4] - s1[1]), std::fabs(s1[5] - s1[2])};
    // The longest extent tells the ends apart even where other coordinates are equal. Ties go to
    // the lower axis: extents 3, 4, 4 give k = 1.
    int k = d[1] > d[0] ? 1 : 0;
    if (d[2] > std::max(d[0], d[1])) k = 2;
    double low[3], high[3];
    const bool endLow = s1[3 + k] <= s1[k];
    std::memcpy(low, endLow ? s1 + 3 : s1, sizeof low);
    std::memcpy(high, endLow ? s1 : s1 + 3, sizeof high);
    const double e[6] = {s2[0], s2[1], s2[2], s2[3], s2[4], s2[5]};
    for (int j = 0; j < 2; ++j) {
        // With s1 from 0 to 4 and s2 from 6 to 2, the 6 replaces high and the 2 changes nothing,
        // which gives 0 to 6.
        const double* p = e + 3 * j;
        if (p[k] < low[k]) std::memcpy(low, p, sizeof low);
        else if (p[k] > high[k]) std::memcpy(high, p, sizeof high);
    }
    // Nothing is written before both ends are settled, so out may be s1 or s2; m_a63elns passes
    // s2.
    std::memcpy(out, low, sizeof low);
    std::memcpy(out + 3, high, sizeof high);
}

KV_EXPORT int32_t m_a63elns(double* segments, int32_t n, int32_t* count)
{
    if (n <= 0) {
        *count = std::max(n, 0);
        return 0;
    }
    kv::WorkLevel level("a63elns");
    double* boxes = nullptr;
    int32_t* merged = nullptr;
    if (m_adgwbd(6 * n, &boxes) != 0 || m_adgwbl(n, &merged) != 0) return fail(10);
    for (int32_t i = 0; i < n; ++i) {
        const double* s = segments + 6 * i;
        for (int k = 0; k < 3; ++k) {
            boxes[6 * i + k] = std::min(s[k], s[3 + k]);
            boxes[6 * i + 3 + k] = std::max(s[k], s[3 + k]);
        }
        merged[i] = 0;
    }
    for (int32_t i = n - 1; i >= 1; --i) {
        double wide[6];
        for (int k = 0; k < 3; ++k) {
            // Taken afresh for each i, since earlier merges may have enlarged its box. Widening
            // one box of the pair lets segments up to eps apart through to the closer tests.
            wide[k] = boxes[6 * i + k] - eps();
            wide[3 + k] = boxes[6 * i + 3 + k] + eps();
        }
        for (int32_t j = i - 1; j >= 0; --j) {
            if (merged[j]) continue;
            int32_t overlap = 0;
            m_a63cbb(wide, boxes + 6 * j, &overlap);
            if (!overlap) continue;
            int32_t kind = 99, pos = 99;
            if (m_a63cc1(segments + 6 * i, segments + 6 * j, nullptr, &kind) != 0 || kind != 0)
                continue;
            if (m_a63cn3(segments + 6 * i, segments + 6 * j, &pos) != 0) continue;
            m_a63bind(segments + 6 * i, segments + 6 * j, segments + 6 * j);
            for (int k = 0; k < 3; ++k) {
                // This takes in the eps of wide, so the box may exceed the joined segment a
                // little. It is just a first filter, so that costs some extra tests and loses no
                // pair.
                boxes[6 * j + k] = std::min(boxes[6 * j + k], wide[k]);
                boxes[6 * j + 3 + k] = std::max(boxes[6 * j + 3 + k], wide[3 + k]);
            }
            // The union now stands at j and is tested against the lower segments when the outer
            // loop gets there. So 0..2, 5..7, 1..6 become 0..2, 1..7 and then 0..7.
            merged[i] = 1;
            break;
        }
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (merged[i]) continue;
        // kept never passes i, so no segment is overwritten before it is read, and the order is
        // preserved.
        if (kept != i) std::memmove(segments + 6 * kept, segments + 6 * i, 6 * sizeof(double));
        ++kept;
    }
    *count = kept;
    return 0;
}

KV_EXPORT void m_a63cbb(const double* a, const double* b, int32_t* flag)
{
    *flag = 1;
    // Boxes hold the low corner, then the high one. Touching counts as meeting: a high x of 2
    // against a low x of 2 leaves the flag at 1.
    for (int k = 0; k < 3; ++k)
        if (a[k] > b[3 + k] || b[k] > a[3 + k]) *flag = 0;
}

KV_EXPORT void m_a63cbg(const double* box, const double* ball, int32_t* flag)
{
    const double r = ball[3];
    // The ball is replaced by its bounding cube, so a flag of 1 is no proof of contact: for the
    // box 0..1 and radius 1 about (1.9, 1.9, 1.9), the cube meets the box, while the nearest
    // corner is about 1.56 away.
    const double cube[6] = {ball[0] - r, ball[1] - r, ball[2] - r, ball[0] + r, ball[1] + r, ball[2] + r};
    m_a63cbb(box, cube, flag);
}

KV_EXPORT void m_a63cgg(const double* a, const double* b, int32_t* flag)
{
    const double limit = (a[3] - b[3]) * (a[3] - b[3]);
    double d2 = 0;
    for (int k = 0; k < 3; ++k) {
        d2 += (a[k] - b[k]) * (a[k] - b[k]);
        if (d2 > limit) {
            *flag = 0;
            return;
        }
    }
    *flag = 1;
}

KV_EXPORT int32_t m_a63cr1(const double* a, const double* b, int32_t* kind)
{
    return m_a63cc1(a, b, nullptr, kind);
}

KV_EXPORT int32_t m_a63ccn1(const double* circle, const double* line, double* points,
                            int32_t* count, int32_t* planeCode)
{
    *count = 0;
    // A circle is its centre, its radius at 3 and its normal from 4; centre and normal give the
    // plane.
    const double plane[6] = {circle[0], circle[1], circle[2], circle[4], circle[5], circle[6]};
    if (const int32_t s = m_a6pcn1(plane, line, points, planeCode); s != 0) return s;
    const double r = circle[3];
    if (*planeCode == 0) {
        double frame[12];
        // Code 0 is handled as a line within the circle's plane: centre and line go into a plane
        // frame, are crossed there in 2D, and the points found are lifted back.
        m_a6tm3z(line, line + 3, circle + 4, frame);
        double local[6];
        m_a6tr32(frame, circle, 1, local);
        m_a6tr32(frame, line, 2, local + 2);
        const double c2[3] = {local[0], local[1], r};
        double found[4];
        int32_t kind = -3;
        m_a6ccn1(c2, local + 2, found, &kind);
        *count = kind == 0 ? 1 : kind == 3 ? 2 : 0;
        if (*count > 0) m_a6tri23(frame, found, *count, points);
    } else if (*planeCode == 2) {
        const double d2 = dist2(circle, points);
        // Together the two ranges accept a distance strictly between r - eps and r + eps.
        // Otherwise count stays 0 although points was used, so callers must go by count.
        const double lo = (r - eps()) * (r - eps()), hi = (r + eps()) * (r + eps());
        if ((lo < d2 && d2 <= r * r) || (r * r < d2 && d2 < hi)) *count = 1;
    }
    return 0;
}

KV_EXPORT void m_a63ecn1(const double* ellipse, const double* segment, double* points,
                         int32_t* count)
{
    *count = 0;
    // The centre starts at 3, the half axes are at 6 and 7, and the directions for the frame start
    // at 8 and 11. In that frame the ellipse is x²/a² + y²/b² = 1.
    const double* c = ellipse + 3;
    const double a = ellipse[6], b = ellipse[7];
    double frame[12];
    m_a6tmxz(c, ellipse + 8, ellipse + 11, frame);
    double local[6];
    m_a6tr3n(frame, segment, 2, local);
    const double* p = local;
    const double* q = local + 3;
    // The zeros matter: z is never set below, nor is y for a touching vertical line.
    double found[6] = {0, 0, 0, 0, 0, 0};
    int32_t n = 0;
    if (q[0] == p[0]) {
        // A line across the first axis: x fixed, y from the ellipse.
        const double x = p[0];
        // This is y squared: a = 5, b = 3, x = 4 give 9 * (1 - 16/25) = 3.24, so y = ±1.8. Values
        // within eps2() of 0 count as touching, with one point.
        const double s = b * b * (1 - x * x / (a * a));
        if (s < -eps2()) return;
        if (s <= eps2()) {
            found[0] = x;
            n = 1;
        } else {
            const double y = std::sqrt(s);
            found[0] = x;
            found[1] = y;
            found[3] = x;
            found[4] = -y;
            n = 2;
        }
    } else {
        const double m = (q[1] - p[1]) / (q[0] - p[0]);
        const double k = p[1] - m * p[0];
        // Putting y = m x + k into the ellipse leaves a quadratic in x whose roots depend on the
        // sign of d. For a = 5, b = 3 and the line y = 3, d = 9 - 9 = 0 and the one point is (0,
        // 3).
        const double d = a * a * m * m + b * b - k * k;
        const double l = b * b + a * a * m * m;
        if (d < -eps2()) return;
        if (d <= eps2()) {
            found[0] = -a * a * m * k / l;
            found[1] = b * b * k / l;
            n = 1;
        } else {
            const double root = std::sqrt(d);
            found[0] = (-a * a * m * k + a * b * root) / l;
            found[1] = (b * b * k + a * b * m * root) / l;
            found[3] = (-a * a * m * k - a * b * root) / l;
            found[4] = (b * b * k - a * b * m * root) / l;
            n = 2;
        }
    }
    // points needs room for two points even when one or none is reported in the end.
    m_a6tri3(frame, found, n, points);
    // For a segment in the ellipse's plane the crossings of its whole line are reported, without a
    // test against its ends.
    if (std::fabs(p[2]) <= eps() && std::fabs(q[2]) <= eps()) {
        *count = n;
        return;
    }
    // Off the plane, the candidates come from the segment's projection, so one counts only if it
    // also lies on the segment in space.
    for (int32_t i = 0; i < n; ++i) {
        int32_t pos = 99;
        if (m_a63cn3(points + 3 * i, segment, &pos) == 0 && pos == 0) {
            if (i > 0) std::memmove(points, points + 3 * i, 3 * sizeof(double));
            *count = 1;
            return;
        }
    }
}

KV_EXPORT void m_a63isr2(double* points, int32_t* ids, int32_t* count, const double* x,
                         int32_t* index)
{
    const int32_t n = *count;
    // Copied first, since x may point into the list that is shifted below.
    const double xs[3] = {x[0], x[1], x[2]};
    int32_t at = n - 1;
    for (int32_t i = 1; i <= n - 2; ++i) {
        const double* q = points + 3 * i;
        // Tested before the direction, so that a point within eps of x is reused even if x falls
        // just short of it.
        if (dist2(q, xs) <= eps2()) {
            *index = i;
            return;
        }
        const double u[3] = {points[0] - xs[0], points[1] - xs[1], points[2] - xs[2]};
        const double v[3] = {q[0] - xs[0], q[1] - xs[1], q[2] - xs[2]};
        // x lies between the first point and q. In 0, 3, 7, 10, x = 5 passes 3 and stops at 7, so
        // it goes in at index 2.
        if (dot3(u, v) < 0) {
            at = i;
            break;
        }
    }
    // An empty list takes x as its first point. The caller must provide room for one more point
    // and id.
    if (at < 0) at = 0;
    std::memmove(points + 3 * (at + 1), points + 3 * at, sizeof(double) * 3 * (n - at));
    std::memmove(ids + at + 1, ids + at, sizeof(int32_t) * (n - at));
    std::memcpy(points + 3 * at, xs, sizeof xs);
    ids[at] = 0;
    *count = n + 1;
    *index = at;
}

KV_EXPORT int32_t m_a63sill(double* p1, int32_t* ids1, int32_t cap1, int32_t* count1,
                            int32_t* first1, double* p2, int32_t* ids2, int32_t cap2,
                            int32_t* count2, int32_t* first2, int32_t* counter)
{
    int32_t smallest1 = azimax, smallest2 = azimax;
    *first1 = *first2 = -1;
    if (*count1 <= 0 || *count2 <= 0) return 0;
    // Lists 0, 10 and 4, 14 show both passes: the first puts 10 into list 2 at index 1; the second
    // puts 4 into list 1 at index 1 and finds 10 there already, with the same mark.
    const bool ok2 = placeAll(p1, ids1, *count1, p2, ids2, cap2, count2, &smallest2, counter);
    *first2 = smallest2 == azimax ? -1 : smallest2;
    // Points placed before the list ran full stay in it, and its first index is still reported.
    if (!ok2) return fail(4);
    const bool ok1 = placeAll(p2, ids2, *count2, p1, ids1, cap1, count1, &smallest1, counter);
    *first1 = smallest1 == azimax ? -1 : smallest1;
    if (!ok1) return fail(3);
    return 0;
}

KV_EXPORT void m_a63lpkd(double* points, int32_t* count, int32_t* flag)
{
    *flag = 0;
    int32_t n = *count;
    if (n >= 2 && dist2(points, points + 3 * (n - 1)) <= eps2()) --n;
    // Taken after the repeated closing point is left out, so that alone changes neither flag nor
    // count; once a spike goes, the count excludes it.
    const int32_t original = n;
    for (int32_t i = 0; i < n && n >= 3;) {
        const double* a = points + 3 * (i == 0 ? n - 1 : i - 1);
        const double* q = points + 3 * i;
        const double* b = points + 3 * (i + 1 == n ? 0 : i + 1);
        const double u[3] = {a[0] - q[0], a[1] - q[1], a[2] - q[2]};
        const double v[3] = {b[0] - q[0], b[1] - q[1], b[2] - q[2]};
        const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        // Both neighbours lie to the same side, and the nearer one is within eps of the line to
        // the farther. From 0 to 10 and back to 4, the point at 10 goes. A neighbour equal to q
        // gives a product of 0, so q stays.
        if (dot3(u, v) > 0 && dot3(c, c) <= eps2() * std::max(dot3(u, u), dot3(v, v))) {
            std::memmove(points + 3 * i, points + 3 * (i + 1), sizeof(double) * 3 * (n - i - 1));
            --n;
            // The point before has a new neighbour and may now be a spike itself.
            if (i > 0) --i;
            continue;
        }
        ++i;
    }
    if (n != original) {
        *flag = 1;
        *count = n;
    }
}

KV_EXPORT int32_t m_a63pdf(const double* points, int32_t n, const double* normal,
                           const double* p, double* nearest, int32_t* offset, int32_t* code)
{
    if (n < 1) return fail(2);
    kv::WorkLevel level("a63pdf");
    double* local = nullptr;
    // Two doubles more than the points need, for the closing point added below.
    if (m_adgwbd(2 * n + 2, &local) != 0) return fail(10);
    double frame[12];
    m_a6tmlz(points, n, normal, frame);
    m_a6tr32(frame, points, n, local);
    double lp[3];
    m_a6tr3(frame, p, lp);
    double box[4];
    m_a6lsq(local, n, box);
    int32_t where = 1;
    m_a6lcp2(lp, local, n, box, &where);
    // The projection of p falls in the region and is itself the answer; offset is not set in this
    // case.
    if (where == -1 || where == 2) {
        *code = 0;
        m_a6tri23(frame, lp, 1, nearest);
        return 0;
    }
    int32_t m = n;
    // The repeated first point lets the loop reach the closing edge: for four points without it,
    // that is edge 3, offset 9.
    if (local[0] != local[2 * (n - 1)] || local[1] != local[2 * (n - 1) + 1]) {
        local[2 * n] = local[0];
        local[2 * n + 1] = local[1];
        m = n + 1;
    }
    double best = azdmax, bestPoint[2] = {0, 0};
    int32_t bestEdge = -1, bestPos = 0;
    for (int32_t i = 0; i + 1 < m; ++i) {
        double foot[2], d2 = 0;
        int32_t pos = 0;
        if (m_a6bdf4(2, lp, local + 2 * i, foot, &d2, &pos) != 0) continue;
        // Strict, so at a corner shared by two equally near edges the earlier one is reported.
        if (d2 < best) {
            best = d2;
            bestPoint[0] = foot[0];
            bestPoint[1] = foot[1];
            bestEdge = i;
            bestPos = pos;
        }
    }
    // No edge was usable, as with a single point.
    if (bestEdge < 0) return fail(2);
    *code = bestPos == 0 ? 1 : 2;
    *offset = 3 * bestEdge;
    m_a6tri23(frame, bestPoint, 1, nearest);
    return 0;
}

}  // extern "C"
