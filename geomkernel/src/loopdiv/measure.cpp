// Small polyline routines: measures, boxes, cleaning, back-and-forth
// edges, triangle halving and segments against planes.
//
// Invariants
//  - Routines that may work in place (m_a6lpa2, m_a6lelns, m_a63lelns)
//    never write a point before every input point at or below that slot
//    has been read.
//  - m_a6ldvs appends a triangle only after checking the room; triangles
//    already appended stay when a later one fails.
#include <cmath>
#include <cstring>

#include "hlwa6/distance.h"
#include "hlwa6/line3.h"
#include "hlwa6/loopdiv.h"
#include "hlwa6/plane.h"
#include "hlwa6/polyline.h"
#include "hlwa6/segment.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;

namespace {

// Squared, so callers compare with eps2() or a squared limit and no root is taken.
double d2(const double* a, const double* b, int dim)
{
    double s = 0;
    for (int k = 0; k < dim; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return s;
}

// The limit itself counts as coincident; m_a6lddl uses its own strict test instead.
bool within(const double* a, const double* b, int dim) { return d2(a, b, dim) <= eps2(); }

// Bridge groups for points of `dim` doubles.
void backAndForth(const double* p, int32_t n, int dim, int32_t* groups, int32_t* nGroups)
{
    *nGroups = 0;
    // With one point or none, groups is left unwritten; only the count is set.
    if (n <= 1) return;
    // Cleared before a closing repeat is left out, so that the repeat's entry is 0 as well and
    // callers may read all n entries.
    for (int32_t i = 0; i < n; ++i) groups[i] = 0;
    if (within(p + dim * (n - 1), p, dim)) --n;
    // Edge i runs from point i to i + 1, and its partners are later edges that run the same way
    // back. For the loop A B C B the edges are AB, BC, CB, BA, and the groups come out as 1 2 2 1.
    for (int32_t i = 0; i + 1 < n; ++i) {
        if (groups[i] != 0) continue;
        for (int32_t j = i + 1; j < n; ++j) {
            if (groups[j] != 0) continue;
            const double* after = p + dim * (j + 1 < n ? j + 1 : 0);
            if (within(p + dim * j, p + dim * (i + 1), dim) && within(after, p + dim * i, dim)) {
                // The number is drawn only once a partner is found, so groups count from 1 without
                // gaps; further partners of the same edge share its number.
                if (groups[i] == 0) groups[i] = ++*nGroups;
                groups[j] = groups[i];
            }
        }
    }
}

// Keeps only the ends of each straight run. The start may itself lie inside a run that passes
// through the closing point, so the end of the list is walked backwards first to find the true
// first corner, and then one forward pass drops the middle points.
int32_t collinearClean(const double* in, int32_t n, double* out, int32_t* count, int dim)
{
    if (n <= 2) {
        if (out != in) std::memmove(out, in, sizeof(double) * dim * static_cast<size_t>(n > 0 ? n : 0));
        *count = n > 0 ? n : 0;
        return *count;
    }
    // r starts at 1, so a test that leaves it unset counts as not on the line and the point is
    // kept.
    auto onLine = [dim](const double* a, const double* mid, const double* b) {
        int32_t r = 1;
        if (dim == 2)
            m_a6bcl2(a, mid, b, &r);
        else
            m_a63cl2(a, mid, b, &r);
        return r == 0;
    };
    // Copies, because out may be the input array and its first two slots are written before the
    // rest is read.
    double first[3], second[3];
    std::memcpy(first, in, sizeof(double) * dim);
    std::memcpy(second, in + dim, sizeof(double) * dim);
    int32_t taken = -1;  // index of the last point taken over
    int32_t j = n - 1;
    // Each point accepted here becomes the new start. For the closed square (1,0) (2,0) (2,2)
    // (0,2) (0,0) (1,0), the start moves back to (0,0) if the test accepts the closing repeat, and
    // taken ends at 4.
    for (; j > 1; --j) {
        if (!onLine(second, in + dim * j, first)) break;
        std::memcpy(first, in + dim * j, sizeof(double) * dim);
        taken = j;
    }
    // The loop can only run out at j == 1 when every point from index 2 on was accepted, so the
    // whole list is one straight line.
    if (j == 1) {
        std::memcpy(out, first, sizeof(double) * dim);
        std::memcpy(out + dim, second, sizeof(double) * dim);
        *count = 2;
        return 2;
    }
    // The forward pass stops at the point that became the start, so a closed loop ends on its new
    // first point: the square above gives (0,0) (2,0) (2,2) (0,2) (0,0). With nothing taken over,
    // the original last point stays.
    const int32_t last = taken >= 0 ? taken : n - 1;
    std::memcpy(out, first, sizeof(double) * dim);
    std::memcpy(out + dim, second, sizeof(double) * dim);
    int32_t c = 2;
    for (int32_t k = 2; k <= last; ++k) {
        // c never exceeds k, so in place the slot written may be the very one just read; the copy
        // in v avoids an overlapping memcpy.
        double v[3];
        std::memcpy(v, in + dim * k, sizeof(double) * dim);
        // The last kept point is the middle one under test. When it lies on the line it is
        // overwritten by v, so a run stretches forward without growing the output.
        if (onLine(out + dim * (c - 2), out + dim * (c - 1), v))
            std::memcpy(out + dim * (c - 1), v, sizeof(double) * dim);
        else
            std::memcpy(out + dim * c++, v, sizeof(double) * dim);
    }
    *count = c;
    return c;
}

// Turned upwards: -N when N.z <= -eps.
double side(const double* x, const double* plane)
{
    // Planes whose normal is flat to within eps keep the direction given. The result is a true
    // distance only for a normal of unit length.
    const double s = plane[5] <= -eps() ? -1.0 : 1.0;
    return s * (plane[3] * (x[0] - plane[0]) + plane[4] * (x[1] - plane[1]) +
                plane[5] * (x[2] - plane[2]));
}

// Splits at the middle of the longest edge until no squared edge length exceeds limit, writing the
// leaves in depth-first order. Legs of 2 with limit 1 go through longest squares 8, 4, 2, 1: three
// rounds of halving, so 8 triangles or 72 doubles.
int32_t halve(const double* t, double limit, double* out, int32_t capacity, int32_t* count,
              int depth)
{
    const double* p[3] = {t, t + 3, t + 6};
    // Edges ending at P2, P1, P0: P1->P2, P0->P1, P2->P0.
    const int from[3] = {1, 0, 2}, to[3] = {2, 1, 0};
    double longest = 0;
    int pick = -1;
    for (int k = 0; k < 3; ++k) {
        const double l = d2(p[from[k]], p[to[k]], 3);
        if (l > longest) longest = l, pick = k;
    }
    // pick stays -1 when all three corners coincide; such a triangle is written as it is.
    if (pick >= 0 && longest > limit) {
        // Bounds the recursion; the status differs from the 1 that stands for lack of room.
        if (depth >= 200) return 2;
        const double* a = p[from[pick]];
        const double* b = p[to[pick]];
        // The corner indices add up to 3, so this is the one not on the chosen edge.
        const double* c = p[3 - from[pick] - to[pick]];
        const double m[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
        double first[9], second[9];
        // 24 bytes are one point of three doubles. Both halves keep the turning sense of the
        // parent, since a, b, c is a cyclic order of its corners.
        std::memcpy(first, a, 24), std::memcpy(first + 3, m, 24), std::memcpy(first + 6, c, 24);
        std::memcpy(second, m, 24), std::memcpy(second + 3, b, 24), std::memcpy(second + 6, c, 24);
        if (const int32_t s = halve(first, limit, out, capacity, count, depth + 1)) return s;
        return halve(second, limit, out, capacity, count, depth + 1);
    }
    // count and capacity are in doubles, nine to a triangle.
    if (*count + 9 > capacity) return 1;
    std::memcpy(out + *count, t, sizeof(double) * 9);
    *count += 9;
    return 0;
}

}  // namespace

extern "C" {

// Takes the longest edge as base, the earlier one on a tie, and drops the opposite corner onto it.
// The parameter side hides the function of that name above.
KV_EXPORT int32_t m_a6lati(const double* triangle, double* apexFoot, double* side)
{
    const double* p[3] = {triangle, triangle + 2, triangle + 4};
    int best = 0;
    double longest = d2(p[0], p[1], 2);
    for (int k = 1; k < 3; ++k) {
        const double l = d2(p[k], p[(k + 1) % 3], 2);
        if (l > longest) longest = l, best = k;
    }
    const double* a = p[best];
    const double* b = p[(best + 1) % 3];
    const double* apex = p[(best + 2) % 3];
    side[0] = a[0], side[1] = a[1], side[2] = b[0], side[3] = b[1];
    apexFoot[0] = apex[0], apexFoot[1] = apex[1];
    const int32_t s = m_a6bf1(2, apex, side, apexFoot + 2);
    if (s != 0) {
        // The foot is still filled in on failure, with the start of the base, so the output never
        // holds a stale point.
        apexFoot[2] = a[0], apexFoot[3] = a[1];
        return fail(s);
    }
    return 0;
}

KV_EXPORT void m_a6lbd1(const double* point, const double* polygon, int32_t n,
                        double* distance2)
{
    // Remains the result when no edge is long enough to measure, as for a single point.
    double best = azdmax;
    auto edge = [&](const double* a, const double* b) {
        if (d2(a, b, 2) <= eps2()) return;
        const double s[4] = {a[0], a[1], b[0], b[1]};
        double d = 0;
        int32_t pos = 0;
        if (m_a6bd4(2, point, s, &d, &pos) == 0 && d < best) best = d;
    };
    for (int32_t k = 0; k + 1 < n; ++k) edge(polygon + 2 * k, polygon + 2 * k + 2);
    if (n > 1) {
        const double* last = polygon + 2 * (n - 1);
        // The exact comparison only avoids repeating a closed end; a closing edge that is merely
        // very short is skipped inside edge.
        if (last[0] != polygon[0] || last[1] != polygon[1]) edge(last, polygon);
    }
    *distance2 = best;
}

KV_EXPORT void m_a6lbox(int32_t dim, const double* points, int32_t n, double* box,
                        double* edgeBoxes)
{
    // Any dim other than 2 is taken as 3. Point 0 is read unconditionally, so there must be at
    // least one point.
    const int d = dim == 2 ? 2 : 3;
    for (int k = 0; k < d; ++k) box[k] = box[d + k] = points[k];
    for (int32_t i = 0; i + 1 < n; ++i) {
        const double* a = points + d * i;
        const double* b = a + d;
        // Each edge box holds the d minima and then the d maxima: the edge (3,1) to (0,5) gives 0
        // 1 3 5. There are n - 1 of them, and a closing edge is covered only if the first point is
        // repeated.
        double* e = edgeBoxes + 2 * d * i;
        for (int k = 0; k < d; ++k) {
            e[k] = a[k] < b[k] ? a[k] : b[k];
            e[d + k] = a[k] < b[k] ? b[k] : a[k];
            if (e[k] < box[k]) box[k] = e[k];
            if (e[d + k] > box[d + k]) box[d + k] = e[d + k];
        }
    }
}

KV_EXPORT void m_a6lsq2(const double* points, int32_t n, double* box)
{
    int32_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    for (int32_t i = 1; i < n; ++i) {
        const double* p = points + 2 * i;
        // Both extremes start at point 0, so a point below the minimum cannot also exceed the
        // maximum, and one else-if per axis is enough.
        if (p[0] < points[2 * xmin])
            xmin = i;
        else if (p[0] > points[2 * xmax])
            xmax = i;
        if (p[1] < points[2 * ymin + 1])
            ymin = i;
        else if (p[1] > points[2 * ymax + 1])
            ymax = i;
    }
    box[0] = points[2 * xmin];
    box[1] = points[2 * ymin + 1];
    box[2] = points[2 * xmax];
    box[3] = points[2 * ymax + 1];
}

KV_EXPORT void m_a6lqbx(const double* a, const double* b, int32_t* code)
{
    if ((a[0] > b[2] && a[1] > b[3]) || (b[0] > a[2] && b[1] > a[3]))
        *code = 1;
    else if (a[0] > b[0] && a[1] > b[1] && b[2] > a[2] && b[3] > a[3])
        *code = -1;
    else
        *code = 0;
}

KV_EXPORT void m_a6lpa2(const double* points, int32_t n, double* out, int32_t* count)
{
    int32_t first = -1;
    for (int32_t i = 1; i < n && first < 0; ++i) {
        const double* a = points + 2 * (i - 1);
        const double* b = points + 2 * i;
        const double dx = a[0] - b[0];
        // The x difference alone rules out most pairs cheaply; it cannot change the result, as the
        // full squared distance is never smaller.
        if (dx * dx <= eps2() && d2(a, b, 2) <= eps2()) first = i;
    }
    if (first < 0) {
        if (out != points && n > 0) std::memmove(out, points, sizeof(double) * 2 * static_cast<size_t>(n));
        *count = n > 0 ? n : 0;
        return;
    }
    // Everything before the first repeat is already in order, so in place nothing has to move up
    // to here.
    if (out != points) std::memmove(out, points, sizeof(double) * 2 * static_cast<size_t>(first));
    int32_t c = first;
    for (int32_t i = first + 1; i < n; ++i) {
        const double* p = points + 2 * i;
        // Compared with the last point kept, not the last one read, so a chain of tiny steps still
        // yields a new point once it has moved far enough. A closing repeat survives, since only
        // neighbours are compared.
        if (d2(out + 2 * (c - 1), p, 2) <= eps2()) continue;
        const double x = p[0], y = p[1];
        out[2 * c] = x, out[2 * c + 1] = y;
        ++c;
    }
    *count = c;
}

KV_EXPORT void m_a6lnrm(const double* points, int32_t n, double* out, int32_t* count,
                        int32_t* flag)
{
    m_a6lpa2(points, n, out, count);
    if (*count <= 1) {
        *flag = 2;
        return;
    }
    *flag = *count < n ? 1 : 0;
    // Three points or fewer cannot form a loop that crosses itself, so the crossing test is
    // skipped; below, the closing repeat is discounted for the same reason but stays in *count.
    if (*count <= 3) return;
    int32_t m = *count;
    if (within(out + 2 * (m - 1), out, 2)) --m;
    if (m <= 3) return;
    int32_t crosses = 0;
    // Overrides the 0 or 1 set above, so a caller that sees -1 must compare *count with n to learn
    // whether points were dropped.
    if (m_a6lcnj(out, m, &crosses) == 0 && crosses == 1) *flag = -1;
}

// The return value is the number of points kept, the same as *count, and not a status; this holds
// for the 3D form below too.
KV_EXPORT int32_t m_a6lelns(const double* points, int32_t n, double* out, int32_t* count)
{
    return collinearClean(points, n, out, count, 2);
}

KV_EXPORT int32_t m_a63lelns(const double* points, int32_t n, double* out, int32_t* count)
{
    return collinearClean(points, n, out, count, 3);
}

// Removes spike tips in place: corners whose two neighbours lie in the same direction. For (0,0)
// (4,0) (2,0) (2,3) the corner (4,0) goes, with dot 8 and cross 0.
KV_EXPORT void m_a6lpkd(double* points, int32_t* count, int32_t* flag)
{
    int32_t m = *count;
    *flag = 0;
    if (m > 1 && within(points + 2 * (m - 1), points, 2)) --m;
    bool changed = false;
    for (int32_t i = 0; i < m && m >= 3;) {
        const double* p = points + 2 * i;
        const double* prev = points + 2 * (i > 0 ? i - 1 : m - 1);
        const double* next = points + 2 * (i + 1 < m ? i + 1 : 0);
        const double u[2] = {prev[0] - p[0], prev[1] - p[1]};
        const double v[2] = {next[0] - p[0], next[1] - p[1]};
        const double lu = u[0] * u[0] + u[1] * u[1], lv = v[0] * v[0] + v[1] * v[1];
        const double d = lu > lv ? lu : lv;
        const double dot = u[0] * v[0] + u[1] * v[1];
        const double cross = u[0] * v[1] - u[1] * v[0];
        // cross squared over d is the squared distance of the shorter edge's far end from the line
        // of the longer one. dot > 0 keeps corners where the path runs straight on.
        if (dot > 0 && cross * cross <= eps2() * d) {
            std::memmove(points + 2 * i, points + 2 * (i + 1), sizeof(double) * 2 * static_cast<size_t>(m - i - 1));
            --m;
            changed = true;
            // The previous corner has a new neighbour and may now be a tip itself, so it is tested
            // again.
            i = i > 0 ? i - 1 : 0;
        } else {
            ++i;
        }
    }
    // Without a removal the count is untouched, closing repeat included; after one, the repeat is
    // left out too.
    if (changed) {
        *flag = 1;
        *count = m;
    }
}

// Drops every segment that occurs more than once, in either direction, along with all its copies:
// AB, CD, BA leaves CD and returns 4. Sizes are in doubles, four to a segment.
KV_EXPORT int32_t m_a6lddl(double* segments, int32_t doubles, int32_t* kept)
{
    const int32_t n = doubles / 4;
    auto near = [](const double* a, const double* b) {
        const double dx = a[0] - b[0];
        if (dx * dx >= eps2()) return false;
        return d2(a, b, 2) < eps2();
    };
    for (int32_t i = 0; i < n; ++i) {
        double* s = segments + 4 * i;
        // azdmax as the first x marks a dropped segment, so one that arrives with this value is
        // left out as well.
        if (s[0] == azdmax) continue;
        bool repeated = false;
        for (int32_t j = i + 1; j < n; ++j) {
            double* t = segments + 4 * j;
            if (t[0] == azdmax) continue;
            if ((near(t, s) && near(t + 2, s + 2)) || (near(t, s + 2) && near(t + 2, s))) {
                t[0] = azdmax;
                repeated = true;
            }
        }
        // Marked only after the inner loop, which needs its coordinates to find further copies.
        if (repeated) s[0] = azdmax;
    }
    int32_t c = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (segments[4 * i] == azdmax) continue;
        if (c != i) std::memmove(segments + 4 * c, segments + 4 * i, sizeof(double) * 4);
        ++c;
    }
    *kept = 4 * c;
    return 4 * c;
}

KV_EXPORT void m_a6ldir(const double* points, int32_t n, double* out)
{
    double area = 0;
    m_a6par(points, n, &area);
    // A zero area keeps the given order.
    if (area < 0) {
        for (int32_t i = 0; i < n; ++i) {
            out[2 * i] = points[2 * (n - 1 - i)];
            out[2 * i + 1] = points[2 * (n - 1 - i) + 1];
        }
    } else if (out != points) {
        std::memmove(out, points, sizeof(double) * 2 * static_cast<size_t>(n > 0 ? n : 0));
    }
}

KV_EXPORT void m_a6ldck(const double* points, int32_t n, int32_t* groups, int32_t* nGroups)
{
    backAndForth(points, n, 2, groups, nGroups);
}

KV_EXPORT void m_a6ldc3(const double* points, int32_t n, int32_t* groups, int32_t* nGroups)
{
    backAndForth(points, n, 3, groups, nGroups);
}

// The plane is the first point followed by the normal from m_a6pnr3. Edges run back and forth,
// such as bridges to holes, are found first, so that the normal comes from the outline without
// what hangs on them.
KV_EXPORT int32_t m_a6lpvc(const double* points, int32_t n, double* plane)
{
    if (n <= 2) return fail(1);
    kv::WorkLevel level("a6lpvc");
    std::memcpy(plane, points, sizeof(double) * 3);
    int32_t* groups = nullptr;
    if (m_adgwbl(n, &groups) != 0) return fail(10);
    int32_t nGroups = 0;
    m_a6ldc3(points, n, groups, &nGroups);
    if (nGroups == 0) {
        const int32_t s = m_a6pnr3(points, n, plane + 3);
        return s == 0 ? 0 : fail(s);
    }
    double* kept = nullptr;
    if (m_adgwbd(3 * n, &kept) != 0) return fail(10);
    int32_t c = 0, open = 0;
    // Point k is judged by the edge that leaves it. A first bridge opens a span that ends only at
    // its own number, so nested bridges are skipped too. With a square at 0 to 3, its start again
    // at 4, a triangular hole at 5 to 8 and point 9 back at the start, edges 4 and 8 pair up and
    // points 0 to 3 remain.
    for (int32_t k = 0; k + 1 < n; ++k) {
        const int32_t b = groups[k];
        if (b > 0) {
            if (open == 0)
                open = b;
            else if (b == open)
                open = 0;
            continue;
        }
        if (open == 0) std::memcpy(kept + 3 * c++, points + 3 * k, sizeof(double) * 3);
    }
    // The last point has no leaving edge in this walk, so the edge that reaches it decides.
    if (groups[n - 2] == 0 && open == 0)
        std::memcpy(kept + 3 * c++, points + 3 * (n - 1), sizeof(double) * 3);
    const int32_t s = m_a6pnr3(kept, c, plane + 3);
    return s == 0 ? 0 : fail(s);
}

KV_EXPORT int32_t m_a6ldvs(const double* triangle, double limit, double* out, int32_t capacity,
                           int32_t* count)
{
    // Written as a negation so that NaN is refused as well.
    if (!(limit > 0) || !std::isfinite(limit)) return fail(2);
    // limit is a squared length. *count is not reset, so triangles go after what the caller has
    // already counted.
    const int32_t s = halve(triangle, limit, out, capacity, count, 0);
    return s == 0 ? 0 : fail(s);
}

// The code depends on the order of the ends: well above to well below gives 1, the reverse gives
// 3. A value of exactly e counts as above and exactly -e as below.
KV_EXPORT void m_a6lzc2(const double* segment, const double* plane, int32_t* code)
{
    const double p = side(segment, plane), q = side(segment + 3, plane);
    const double e = eps();
    if (p <= -e)
        *code = q < e ? 1 : 3;
    else if (p < e)
        *code = q > -e ? 0 : 3;
    else
        *code = q >= e ? 0 : q <= -e ? 1 : 2;
}

// Keeps the part of the segment on the upper side of the plane as turned by side. State 2 means
// out holds a segment; at 0 out is untouched.
KV_EXPORT void m_a6lzck(const double* segment, const double* plane, double* out,
                        int32_t* state)
{
    *state = 0;
    const double p = side(segment, plane), q = side(segment + 3, plane);
    const double e = eps();
    auto crossing = [&](double* x) {
        // Linear interpolation to height zero: p = -1 and q = 3 give t = 0.25. Callers first make
        // sure that q - p is not close to zero.
        const double t = -p / (q - p);
        for (int k = 0; k < 3; ++k) x[k] = segment[k] + t * (segment[3 + k] - segment[k]);
    };
    // Tested first, since a segment lying in the plane would otherwise fall into the next case and
    // be lost.
    if (std::fabs(p) <= e && std::fabs(q) <= e) {
        std::memcpy(out, segment, sizeof(double) * 6);
        *state = 2;
    } else if (p <= e) {
        if (q <= e || std::fabs(q - p) <= e) return;
        crossing(out);
        std::memcpy(out + 3, segment + 3, sizeof(double) * 3);
        *state = 2;
    } else if (q > e) {
        std::memcpy(out, segment, sizeof(double) * 6);
        *state = 2;
    } else {
        if (std::fabs(q - p) <= e) return;
        // The start is above and the end is not, so only the end moves to the plane; the direction
        // of the segment is kept.
        std::memcpy(out, segment, sizeof(double) * 3);
        crossing(out + 3);
        *state = 2;
    }
}

}  // extern "C"
