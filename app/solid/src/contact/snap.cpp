// Snap crossings and the half-length point of the point input's snap steps.
//
// Everything is measured in plan (x and y). A perspective window's records
// hold projected x, y and the eye-space depth z: (x, y, z) stands for the
// eye-space point (x·|z|/K, y·|z|/K, z) with K the window's distance.
//
// Invariants
//  - A later candidate wins only when it is strictly nearer the cursor.
//  - The closing side of a closed record is built in a local buffer; every
//    other segment is read in place.
#include <cmath>
#include <utility>

#include "contact_internal.h"
#include "hlwa6/circle.h"
#include "hlwa6/distance.h"
#include "hlwa6/line3.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "solid/contact.h"

namespace kv::solid::contact {
namespace {

int dimOfCode(int32_t code) { return is2D(code) ? 2 : 3; }

// The snap search's window projection: true for perspective, with K.
bool perspective(double& k)
{
    k = 1.0;
    return services().aqSnapProj(&k) != 1;
}

// A point of dim at the eye-space position it stands for.
void toEye(const double* p, int dim, double k, double* eye)
{
    const double z = dim == 3 ? p[2] : -k;
    const double s = std::fabs(z) / k;
    eye[0] = p[0] * s, eye[1] = p[1] * s, eye[2] = z;
}
void fromEye(const double* eye, double k, double* p)
{
    const double s = k / std::fabs(eye[2]);
    p[0] = eye[0] * s, p[1] = eye[1] * s, p[2] = eye[2];
}

// The height on a segment of dim at plan point x: the parameter is taken
// along the coordinate in which the segment extends more.
double heightOn(const double* seg, int dim, const double* x)
{
    if (dim == 2) return 0.0;
    const double* p = seg;
    const double* q = seg + 3;
    const double dx = q[0] - p[0], dy = q[1] - p[1];
    const double t = std::fabs(dx) < std::fabs(dy) ? (x[1] - p[1]) / dy : (dx != 0 ? (x[0] - p[0]) / dx : 0.0);
    return p[2] + (q[2] - p[2]) * t;
}

// A circle or arc in plan: centre, |radius|, and its height.
bool planCircle(const double* h, double* circle, double& height)
{
    const double* p = h + 1;
    const int32_t count = countAt(h);
    switch (codeAt(h)) {
    case 10010:
        if (count < 5) return false;
        circle[0] = p[2], circle[1] = p[3], circle[2] = std::fabs(p[4]), height = 0;
        return true;
    case 10:
        if (count < 7) return false;
        circle[0] = p[3], circle[1] = p[4], circle[2] = std::fabs(p[6]), height = p[5];
        return true;
    case 10011:
        if (count < 7) return false;
        circle[0] = p[4], circle[1] = p[5], circle[2] = std::fabs(p[6]), height = 0;
        return true;
    case 11:
        if (count < 10) return false;
        circle[0] = p[6], circle[1] = p[7], circle[2] = std::fabs(p[9]), height = p[8];
        return true;
    default:
        return false;
    }
}

// The plan segment of a segment of dim.
void planSegment(const double* seg, int dim, double* s2)
{
    s2[0] = seg[0], s2[1] = seg[1], s2[2] = seg[dim], s2[3] = seg[dim + 1];
}

double planDist2(const double* a, const double* b) { return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]); }

// The walk of a linear record (5, 6, 8, either form); the closing side is
// left out when its ends agree under `same`.
template <class Same, class Fn>
bool forEachLinearSegment(const double* h, Same same, Fn fn)
{
    const int32_t code = codeAt(h), kind = kindOf(code);
    const int dim = dimOfCode(code);
    const int32_t n = countAt(h) / dim;
    const double* pts = h + 1;
    for (int32_t i = 0; i + 1 < n; ++i)
        if (fn(pts + static_cast<int64_t>(i) * dim)) return true;
    if (kind != 8 || n < 2) return false;
    const double* last = pts + static_cast<int64_t>(n - 1) * dim;
    if (same(last, pts, dim)) return false;
    double seg[6];
    for (int i = 0; i < dim; ++i) seg[i] = last[i], seg[dim + i] = pts[i];
    return fn(seg);
}

bool linearKind(const double* h)
{
    const int32_t kind = kindOf(codeAt(h));
    return (kind == 5 || kind == 6 || kind == 8) && countAt(h) >= 2 * dimOfCode(codeAt(h));
}

}  // namespace
}  // namespace kv::solid::contact

using namespace kv::solid;
using namespace kv::solid::contact;

extern "C" KV_EXPORT int32_t a8phco(const double* record, double* point)
{
    if (!linearKind(record)) return kv::fail(1);
    const int dim = dimOfCode(codeAt(record));
    const int32_t n = countAt(record) / dim - 1;
    if (n < 1) return kv::fail(1);
    kv::WorkLevel level("a8phco");
    double* lengths = nullptr;
    if (takeDoubles(n, &lengths) != 0) return kv::fail(10);
    const double* pts = record + 1;
    double total = 0;
    for (int32_t i = 0; i < n; ++i) total += lengths[i] = std::sqrt(dist2(pts + i * dim, pts + (i + 1) * dim, dim));
    double h = total / 2;
    for (int32_t i = 0; i < n; ++i) {
        h -= lengths[i];
        if (h > 0) continue;
        point[2] = 0;
        if (const int32_t st = m_a6bmdp(dim, pts + i * dim, h + lengths[i], point); st != 0) return kv::fail(st);
        return 0;
    }
    return kv::fail(1);
}

extern "C" KV_EXPORT int32_t a8SnapCrossCircles(const double* cursor, double limit, const double* a, const double* b,
                                                double* result)
{
    double ca[3], cb[3], ha = 0, hb = 0;
    if (!planCircle(a, ca, ha) || !planCircle(b, cb, hb)) return kv::fail(1);
    double pts[4];
    int32_t kind = 1;
    {
        if (quiet([&] { return m_a6ccnc(ca, cb, pts, &kind); }) != 0) return kv::fail(1);
    }
    const double* x = nullptr;
    if (kind == 8) x = planDist2(pts + 2, cursor) < planDist2(pts, cursor) ? pts + 2 : pts;
    else if (kind >= 5 && kind <= 7) x = pts;
    if (!x || !(planDist2(x, cursor) < limit)) return kv::fail(1);
    result[0] = result[3] = x[0];
    result[1] = result[4] = x[1];
    result[2] = ha;
    result[5] = hb;
    return 0;
}

extern "C" KV_EXPORT int32_t a8SnapCrossLineCircle(const double* cursor, double limit, const double* a,
                                                   const double* b, double* result)
{
    double cb[3], hb = 0;
    if (!planCircle(b, cb, hb) || !linearKind(a)) return kv::fail(1);
    const int dim = dimOfCode(codeAt(a));
    double best = limit;
    bool failed = false;
    auto samePlan = [](const double* p, const double* q, int) { return p[0] == q[0] && p[1] == q[1]; };
    forEachLinearSegment(a, samePlan, [&](const double* seg) {
        double s2[4], d2 = 0, pts[4];
        planSegment(seg, dim, s2);
        int32_t part = 0, kind = -3;
        {
            StatusKeeper keep;
            if (m_a6bd4(2, cursor, s2, &d2, &part) != 0 || d2 > best) return false;
            if (m_a6ccn1(cb, s2, pts, &kind) != 0) {
                failed = true;
                return true;
            }
        }
        const double* x = nullptr;
        if (kind == 3) x = planDist2(pts + 2, cursor) < planDist2(pts, cursor) ? pts + 2 : pts;
        else if (kind == 0) x = pts;
        if (!x || !(planDist2(x, cursor) < best)) return false;
        best = planDist2(x, cursor);
        result[0] = result[3] = x[0];
        result[1] = result[4] = x[1];
        result[2] = heightOn(seg, dim, x);
        result[5] = hb;
        return false;
    });
    if (failed || !(best < limit)) return kv::fail(1);
    return 0;
}

extern "C" KV_EXPORT int32_t a8pilxx(const double* cursor, double limit, const double* a, const double* b,
                                     double* result)
{
    if (!linearKind(a) || !linearKind(b)) return kv::fail(1);
    kv::WorkLevel level("a8pilxx");
    const double eps = kernelEps();
    const int dimA = dimOfCode(codeAt(a)), dimB = dimOfCode(codeAt(b));
    const bool segA = kindOf(codeAt(a)) == 5, segB = kindOf(codeAt(b)) == 5;
    auto near = [eps](const double* p, const double* q, int dim) { return dist2(p, q, dim) <= eps * eps; };
    // Distance of the cursor from a segment itself (segment records) or from
    // its line; false when it cannot be measured.
    auto measure = [&](const double* seg, int dim, bool isSegment, double& d2) {
        double s2[4];
        planSegment(seg, dim, s2);
        int32_t part = 0;
        StatusKeeper keep;
        return (isSegment ? m_a6bd4(2, cursor, s2, &d2, &part) : m_a6bd10(2, cursor, s2, &d2)) == 0;
    };
    const int32_t pointsB = countAt(b) / dimB;
    const double** table = nullptr;
    if (takeAddresses(pointsB + 1, &table) != 0) return kv::fail(10);
    double closingB[6];
    int32_t nb = 0;
    forEachLinearSegment(b, near, [&](const double* seg) {
        double d2 = 0;
        if (!measure(seg, dimB, segB, d2) || !(d2 < limit)) return false;
        if (seg < b || seg >= b + countAt(b) + 1) {
            for (int i = 0; i < 2 * dimB; ++i) closingB[i] = seg[i];
            seg = closingB;
        }
        table[nb++] = seg;
        return false;
    });
    double k = 1;
    const bool persp = perspective(k) && dimA == 3 && dimB == 3;
    double best = limit;
    bool failed = false;
    forEachLinearSegment(a, near, [&](const double* sa) {
        double d2 = 0;
        if (!measure(sa, dimA, segA, d2) || !(d2 < best)) return false;
        double la[4];
        planSegment(sa, dimA, la);
        for (int32_t j = 0; j < nb; ++j) {
            const double* sb = table[j];
            double lb[4], x[2];
            planSegment(sb, dimB, lb);
            int32_t kind = 0;
            m_a6bcc1(la, lb, x, &kind);
            if (kind != 1 || !(planDist2(x, cursor) < best)) continue;
            // A segment record offers only crossings on itself; the kernel
            // failing to place the crossing ends the search.
            bool off = false;
            for (const auto& [isSeg, line] : {std::pair{segA, la}, std::pair{segB, lb}}) {
                int32_t pos = 0;
                if (!isSeg) continue;
                StatusKeeper keep;
                if (m_a6bcn3(x, line, &pos) != 0) failed = true;
                off = off || pos < -1 || pos > 1;
            }
            if (failed) return true;
            if (off) continue;
            if (!persp) {
                result[0] = result[3] = x[0];
                result[1] = result[4] = x[1];
                result[2] = heightOn(sa, dimA, x);
                result[5] = heightOn(sb, dimB, x);
            } else {
                double ea[6], eb[6], m[3];
                toEye(sa, 3, k, ea), toEye(sa + 3, 3, k, ea + 3);
                toEye(sb, 3, k, eb), toEye(sb + 3, 3, k, eb + 3);
                int32_t meet = 0;
                if (m_a63cc1(ea, eb, m, &meet) != 0 || meet != 1 || !(std::fabs(m[2]) > eps)) continue;
                fromEye(m, k, result);
                for (int i = 0; i < 3; ++i) result[3 + i] = result[i];
            }
            best = planDist2(x, cursor);
        }
        return false;
    });
    if (failed || !(best < limit)) return kv::fail(1);
    return 0;
}

extern "C" KV_EXPORT int32_t a8SnapCrossSegs(int32_t codeA, const double* a, int32_t codeB, const double* b,
                                             double* result)
{
    const int dimA = dimOfCode(codeA), dimB = dimOfCode(codeB);
    double la[4], lb[4], x[2];
    planSegment(a, dimA, la);
    planSegment(b, dimB, lb);
    int32_t kind = 0;
    m_a6bcc1(la, lb, x, &kind);
    if (kind != 1) return kv::fail(2);
    const double eps = kernelEps();
    // The crossing must lie within a segment record along its longer extent.
    auto within = [&](const double* l) {
        const int c = std::fabs(l[2] - l[0]) < std::fabs(l[3] - l[1]) ? 1 : 0;
        const double u = x[c] - l[c], v = x[c] - l[2 + c];
        return u * u < eps * eps || v * v < eps * eps || u * v <= 0;
    };
    if ((kindOf(codeA) == 5 && !within(la)) || (kindOf(codeB) == 5 && !within(lb))) return kv::fail(1);
    double k = 1;
    if (perspective(k) && dimA == 3 && dimB == 3) {
        double ea[6], eb[6], m[3];
        toEye(a, 3, k, ea), toEye(a + 3, 3, k, ea + 3);
        toEye(b, 3, k, eb), toEye(b + 3, 3, k, eb + 3);
        int32_t meet = 0;
        if (quiet([&] { return m_a63cc1(ea, eb, m, &meet); }) != 0 || meet != 1 || !(std::fabs(m[2]) > eps * eps))
            return kv::fail(1);
        fromEye(m, k, result);
        for (int i = 0; i < 3; ++i) result[3 + i] = result[i];
        return 0;
    }
    result[0] = result[3] = x[0];
    result[1] = result[4] = x[1];
    result[2] = heightOn(a, dimA, x);
    result[5] = heightOn(b, dimB, x);
    return 0;
}
