// The curve display dispatch: Bezier curves to polylines (uniform steps, or
// adaptive against the chord tolerance under integer option 9), points to
// splines to polylines, patch groups and point grids to the surface
// displays; every other element copied.
//
// Invariants
//  - A flattened curve begins and ends on its stored end points, bit for
//    bit; a closed one ends on its first point.
//  - The "amcdsp" work level is closed on every path; the spline buffer of
//    a curve through points lives for that one element.
#include <algorithm>

#include "curves.h"
#include "graphics/generators.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

using namespace kv::curves;

extern "C" KV_EXPORT const struct AmcDisplayDefaults amcDisplayDefaults = {1.0, 1.0, 1.0, 1.0, 1e-10};

namespace {

// The sampling step of a curve: field 2 when the use flag and the mode are
// set, else the default step.
double curveStep(const double* record)
{
    return record[0] != 0 && record[1] != 0 ? record[2] : amcDisplayDefaults.step;
}

template <int D>
int32_t bezToPath(double* out, int32_t room, int32_t* written, const double* e, const double* record)
{
    constexpr int32_t kOpen = D == 3 ? 16 : 10016, kClosed = D == 3 ? 17 : 10017;
    constexpr int32_t kSeg = 4 * D;
    const int32_t code = codeOf(e);
    if (code != kOpen && code != kClosed) return kv::fail(4);
    const int32_t m = (countOf(e) - 2) / kSeg;  // the segments after the two head words
    // The evaluator walks the counts word: it must not run past the header.
    if (m < 1 || kv::db::lowInt(e + 2) < 1 || kv::db::lowInt(e + 2) > m) return kv::fail(4);
    const double step = curveStep(record);
    int64_t w = 1;  // the header's slot
    auto eval = [&](double u) { return agBezEvalElem(out + w, e, u, 0, 0) == 0; };

    if (opt(9) != 1) {
        double u = 0;
        for (int32_t s = 0; s < m; ++s) {
            double speed = 0;
            if constexpr (D == 3) agBezMidSpeed(&speed, e + 3 + int64_t{kSeg} * s);
            else agBezMidSpeed2d(&speed, e + 3 + int64_t{kSeg} * s);
            const double q = speed / step;
            const int32_t k = !(q >= 0) ? 4 : q >= 599 ? 600 : std::clamp(static_cast<int32_t>(q) + 1, 4, 600);
            if (w + int64_t{D} * (k + 1) > room) return kv::fail(1);
            const double dt = 1.0 / k;
            for (int32_t i = 0; i < k; ++i) {
                if (!eval(u)) return kv::fail(6);
                w += D;
                u += dt;
            }
        }
        // The curve's end itself, not the sum of the steps.
        if (w + D > room) return kv::fail(1);
        if (!eval(m)) return kv::fail(6);
        w += D;
    } else {
        const double eps = lengthTolerance(), e2 = eps * eps;
        const double tol = real(100) * real(105);
        const double limit = tol * tol;
        const double* p0 = e + 3;
        double d[3] = {p0[D] - p0[0], p0[D + 1] - p0[1], D == 3 ? p0[D + 2] - p0[2] : 0.0};
        double d2 = dot3(d, d);
        if (e2 >= d2) return kv::fail(4);
        double dt = 0.5;
        int32_t kept = 0;
        double last[3] = {};
        for (int32_t s = 0; s < m; ++s) {
            double u = 0;
            while (u <= 1) {
                if (w + D > room) return kv::fail(1);
                if (!eval(s + u)) return kv::fail(6);
                const double* p = out + w;
                if (kept == 0) {
                    std::copy(p, p + D, last);
                    w += D;
                    ++kept;
                    u += dt;
                    continue;
                }
                const double c[3] = {p[0] - last[0], p[1] - last[1], D == 3 ? p[2] - last[2] : 0.0};
                if (dot3(c, c) <= e2) {
                    u += dt;
                    continue;
                }
                double x[3];
                cross3(d, c, x);
                double dev = dot3(x, x) / d2;
                if (kept == 1) dev *= 4;  // d is still the start tangent, not a chord
                if (dev > limit && dt > 1e-4) {
                    u -= dt;
                    dt /= 2;
                    u += dt;
                    continue;
                }
                std::copy(c, c + 3, d);
                d2 = dot3(c, c);
                std::copy(p, p + D, last);
                w += D;
                ++kept;
                dt = std::min(2 * dt, 0.5);
                if (u >= 1) break;
                if (u + dt > 1) dt = 1 - u;
                u += dt;
            }
            if (u > 1) dt = std::min(2 * dt, 0.5);
        }
        // An end dropped as too near its predecessor takes that one's place.
        double end[3];
        if (agBezEvalElem(end, e, m, 0, 0) != 0) return kv::fail(6);
        if (kept > 1) std::copy(end, end + D, out + w - D);
    }
    const int32_t polyCode = (code == kClosed ? 8 : 6) + (D == 2 ? 10000 : 0);
    if (code == kClosed && w > 1 + D) std::copy(out + 1, out + 1 + D, out + w - D);
    out[0] = header(polyCode, static_cast<int32_t>(w - 1));
    *written = static_cast<int32_t>(w);
    return 0;
}

int32_t dispatch(const double* record, const double* in, int32_t inWords, double* out, int32_t capacity,
                 int32_t* written)
{
    kv::WorkLevel level("amcdsp");
    int64_t o = 0, i = 0;
    while (i < inWords) {
        const double* e = in + i;
        const int32_t code = codeOf(e), n = countOf(e);
        if (n < 0 || i + int64_t{n} + 1 > inWords) return kv::fail(5);  // an element running past the stream
        const int32_t room = static_cast<int32_t>(capacity - o);
        int32_t w = 0, status = 0;
        switch (code) {
        case 10016:
        case 10017: status = agBezToPath2d(out + o, room, &w, e, record); break;
        case 16:
        case 17: status = agBezToPolyline(out + o, room, &w, e, record); break;
        case 55: {
            const int64_t size = int64_t{4} * n + 2;
            double* buffer = nullptr;
            if (size > INT32_MAX || m_adgwbd(static_cast<int32_t>(size), &buffer) != 0) return kv::fail(10);
            int32_t k = 0;
            status = amcOpenSpline(3, e + 1, n / 3, buffer, static_cast<int32_t>(size), &k);
            if (status == 0) status = dispatch(record, buffer, k, out + o, room, &w);
            m_adfwb(static_cast<int32_t>(2 * size));
            break;
        }
        case 56: status = agGenerators().amcds3(out + o, room, &w, e, record); break;
        case 57: status = agGenerators().amcds5(out + o, room, &w, e, record); break;
        default:
            w = n + 1;
            if (o + w > capacity) return kv::fail(2);
            std::copy(e, e + w, out + o);
        }
        if (status != 0) return kv::fail(status);
        o += w;
        i += int64_t{n} + 1;
    }
    *written = static_cast<int32_t>(o);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t agBezToPath2d(double* out, int32_t room, int32_t* written, const double* element,
                                           const double* record)
{
    return bezToPath<2>(out, room, written, element, record);
}

extern "C" KV_EXPORT int32_t agBezToPolyline(double* out, int32_t room, int32_t* written, const double* element,
                                             const double* record)
{
    return bezToPath<3>(out, room, written, element, record);
}

extern "C" KV_EXPORT int32_t agBezToPath(double* out, int32_t room, int32_t* written, const double* element,
                                         const double* record)
{
    return agBezToPolyline(out, room, written, element, record);
}

extern "C" KV_EXPORT int32_t amcdsp(const double* record, const double* in, int32_t inWords, double* out,
                                    int32_t capacity, int32_t* written)
{
    return dispatch(record, in, inWords, out, capacity, written);
}
