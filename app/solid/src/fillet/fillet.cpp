// Corner rounding of a polyline outline.
//
// Invariants
//  - On every failure the output holds nothing usable and *written is not
//    set.
//  - Trimming moves only the two points at the rounded corner.
#include <algorithm>
#include <cstring>

#include "../common/solid_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"
#include "solid/fillet.h"

namespace kv::solid::fillet {
namespace {

// The form of the routines: point width and codes.
struct Form {
    int dim;
    int32_t open, closed, arc, composite, closedComposite;
    int32_t arcWords() const { return dim == 2 ? 9 : 15; }
};
constexpr Form k2D{2, 10006, 10008, 10011, 10022, 10023};
constexpr Form k3D{3, 6, 8, 11, 22, 23};

int32_t filletOf(const Form& f, const double* first, const double* second, double x, double* firstOut,
                 double* secondOut, double* arc)
{
    const int d = f.dim;
    double k[3] = {}, a[3] = {}, b[3] = {};
    std::copy(first, first + d, a);
    std::copy(second + d, second + 2 * d, b);
    int32_t kind = 0;
    {
        StatusKeeper keep;
        if (d == 2) m_a6bcc1(first, second, k, &kind);
        else if (m_a63cc1(first, second, k, &kind) != 0) kind = 0;
    }
    if (kind != 1) return kv::fail(3);
    double values[13] = {};
    int32_t st = 0;
    {
        StatusKeeper keep;
        st = d == 2 ? m_a6aiax(a, k, b, x, values) : m_a6aia3x(a, k, b, x, values);
    }
    if (st == 4) return kv::fail(2);
    if (st != 0) return kv::fail(3);
    const int n = d == 2 ? 7 : 13;
    arc[0] = header(f.arc, n + 1);
    std::copy(values, values + n, arc + 1);
    arc[1 + n] = 1.0;
    std::copy(a, a + d, firstOut);
    std::copy(values, values + d, firstOut + d);
    std::copy(values + d, values + 2 * d, secondOut);
    std::copy(b, b + d, secondOut + d);
    return 0;
}

// A closed polyline's last point lies away from its first: 2D farther than
// eps, 3D eps or more and not exactly on it.
bool lastAway(const Form& f, const double* first, const double* last)
{
    const double eps = kernelEps(), d2 = dist2(first, last, f.dim);
    return f.dim == 2 ? d2 > eps * eps : d2 >= eps * eps && !samePoint(first, last, 3);
}

// Rounds the segments (a0, a1) and (b0, b1) given in place, writing the arc.
int32_t roundInPlace(const Form& f, double* a0, double* a1, double* b0, double* b1, double x, double* arc)
{
    const int d = f.dim;
    double s1[6], s2[6], o1[6], o2[6];
    std::copy(a0, a0 + d, s1), std::copy(a1, a1 + d, s1 + d);
    std::copy(b0, b0 + d, s2), std::copy(b1, b1 + d, s2 + d);
    if (const int32_t st = filletOf(f, s1, s2, x, o1, o2, arc); st != 0) return st;
    std::copy(o1 + d, o1 + 2 * d, a1);
    std::copy(o2, o2 + d, b0);
    return 0;
}

int32_t roundPolyline(const Form& f, const double* outline, int32_t u, double x, double* out, int32_t capacity,
                      int32_t* written)
{
    const int d = f.dim;
    const int32_t code = codeAt(outline), count = countAt(outline), w = count + 1;
    if ((code != f.open && code != f.closed) || count < 2 * d || count % d != 0 || u < 1 || u > w - d ||
        (u - 1) % d != 0)
        return kv::fail(3);
    const bool closed = code == f.closed;
    const double* pts = outline + 1;
    const double* last = outline + w - d;
    const bool append = closed && lastAway(f, pts, last);
    if (u > 1 && u < w - d) {
        // Inside: split at the vertex into two polylines with the arc between.
        const int32_t firstCount = u + d - 1, secondCount = w - u + (append ? d : 0);
        const int64_t total = 1 + (firstCount + 1) + f.arcWords() + (secondCount + 1);
        if (total > capacity) return kv::fail(1);
        double* p1 = out + 1;
        p1[0] = header(f.open, firstCount);
        std::copy(outline + 1, outline + 1 + firstCount, p1 + 1);
        double* arc = p1 + 1 + firstCount;
        double* p2 = arc + f.arcWords();
        p2[0] = header(f.open, secondCount);
        std::copy(outline + u, outline + w, p2 + 1);
        if (append) std::copy(pts, pts + d, p2 + 1 + (w - u));
        double* end1 = p2 - f.arcWords() - d;
        if (const int32_t st = roundInPlace(f, end1 - d, end1, p2 + 1, p2 + 1 + d, x, arc); st != 0) return st;
        out[0] = header(closed ? f.closedComposite : f.composite, static_cast<int32_t>(total - 1));
        *written = static_cast<int32_t>(total);
        return 0;
    }
    // The first or last vertex of a lone polyline: its end is joined to its
    // start by the arc, and the composite is closed.
    const int32_t pCount = count + (append ? d : 0);
    const int64_t total = 1 + (pCount + 1) + f.arcWords();
    if (total > capacity) return kv::fail(1);
    double* p = out + 1;
    p[0] = header(f.open, pCount);
    std::copy(pts, pts + count, p + 1);
    if (append) std::copy(pts, pts + d, p + 1 + count);
    double* arc = p + 1 + pCount;
    double* lastPt = arc - d;
    if (const int32_t st = roundInPlace(f, lastPt - d, lastPt, p + 1, p + 1 + d, x, arc); st != 0) return st;
    out[0] = header(f.closedComposite, static_cast<int32_t>(total - 1));
    *written = static_cast<int32_t>(total);
    return 0;
}

}  // namespace
}  // namespace kv::solid::fillet

using namespace kv::solid;
using namespace kv::solid::fillet;

extern "C" KV_EXPORT int32_t a8Fillet2(const double* first, const double* second, double x, double* firstOut,
                                       double* secondOut, double* arc)
{
    return filletOf(k2D, first, second, x, firstOut, secondOut, arc);
}

extern "C" KV_EXPORT int32_t a8Fillet3(const double* first, const double* second, double x, double* firstOut,
                                       double* secondOut, double* arc)
{
    return filletOf(k3D, first, second, x, firstOut, secondOut, arc);
}

extern "C" KV_EXPORT int32_t a82aia(const double* outline, int32_t u, double x, double* out, int32_t capacity,
                                    int32_t* written)
{
    return roundPolyline(k2D, outline, u, x, out, capacity, written);
}

extern "C" KV_EXPORT int32_t a8aia(const double* outline, int32_t u, double x, double* out, int32_t capacity,
                                   int32_t* written)
{
    return roundPolyline(k3D, outline, u, x, out, capacity, written);
}
