// Division points of a segment, polyline, circle, arc or expanded curve.
#include "input/divide.h"

#include <cmath>

#include "graphics/expand.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/distance.h"
#include "hlwa6/pointgroup.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"

namespace kv::input {
namespace {

// The expansion of an element other than the simple kinds.
constexpr int32_t kExpandWords = 300000;

// Divides a polyline of m vertices (closed adds the side back to the first).
int32_t dividePolyline(const double* v, int32_t m, bool closed, int32_t n, double* points, double* pitch,
                       int32_t* count)
{
    if (m < 2) return kv::fail(1);
    const int32_t sides = closed ? m : m - 1;
    auto side = [&](int32_t k, double* seg) {
        const double* a = v + 3 * k;
        const double* b = v + 3 * ((k + 1) % m);
        for (int c = 0; c < 3; ++c) seg[c] = a[c], seg[3 + c] = b[c];
    };
    double total = 0.0;
    for (int32_t k = 0; k < sides; ++k) {
        double seg[6], d[2];
        side(k, seg);
        m_a6bdpp(3, seg, seg + 3, d);
        total += d[0];
    }
    const double step = total / n;
    if (!(step > 0.0) || !std::isfinite(step)) return kv::fail(1);
    for (int c = 0; c < 3; ++c) points[c] = v[c];
    int32_t written = 1;
    double walked = 0.0, target = step;
    // Rounding must not let the walk run past the last side looking for a
    // target that lies at the very end.
    for (int32_t k = 0; k < sides && written < n; ++k) {
        double seg[6], d[2];
        side(k, seg);
        m_a6bdpp(3, seg, seg + 3, d);
        while (written < n && (walked + d[0] >= target || k == sides - 1)) {
            if (m_a6bmdp(3, seg, target - walked, points + 3 * written) != 0) return kv::fail(1);
            ++written;
            target += step;
        }
        walked += d[0];
    }
    if (written < n) return kv::fail(1);
    if (!closed) {
        for (int c = 0; c < 3; ++c) points[3 * n + c] = v[3 * (m - 1) + c];
        ++written;
    }
    *pitch = step;
    *count = written;
    return 0;
}

int32_t divide(const double* e, int32_t n, double* points, double* pitch, int32_t* count)
{
    if (n < 1) return kv::fail(1);
    const int32_t code = codeOf(e), words = countOf(e);
    const double* d = e + 1;
    switch (code) {
    case 4:
    case 5: {
        if (words < 6) return kv::fail(5);
        double part = 0.0;
        if (m_a6bdvn(3, d, n, &part, points) != 0) return kv::fail(1);
        *pitch = std::fabs(part);
        *count = n + 1;
        return 0;
    }
    case 10: {
        if (words < 10) return kv::fail(5);
        if (m_a6cdv3(d, n, points) != 0) return kv::fail(1);
        *pitch = std::fabs(2.0 * M_PI * d[6] / n);
        *count = n;
        return 0;
    }
    case 11: {
        if (words < 13) return kv::fail(5);
        double angle = 0.0;
        if (m_a6adv3(d, n, points, &angle) != 0) return kv::fail(1);
        *pitch = std::fabs(angle * d[9]);
        *count = n + 1;
        return 0;
    }
    case 6:
    case 8:
        if (words < 3 || words % 3 != 0) return kv::fail(5);
        return dividePolyline(d, words / 3, code == 8, n, points, pitch, count);
    default:
        break;
    }
    double* buffer = nullptr;
    if (m_adgwbd(kExpandWords, &buffer) != 0) return kv::fail(10);
    int32_t used = 0;
    if (agExpand(e, words + 1, buffer, kExpandWords, &used) != 0 || used < 1) return kv::fail(2);
    const int32_t first = codeOf(buffer), firstWords = countOf(buffer);
    if ((first != 6 && first != 8) || firstWords < 0 || firstWords + 1 > used || firstWords % 3 != 0)
        return kv::fail(2);
    return dividePolyline(buffer + 1, firstWords / 3, first == 8, n, points, pitch, count);
}

}  // namespace
}  // namespace kv::input

extern "C" KV_EXPORT int32_t aqgdvn(const double* element, int32_t n, double* points, double* pitch,
                                    int32_t* count)
{
    *count = 0;
    if (!element || !points || !pitch || kv::input::countOf(element) < 0) return kv::fail(1);
    kv::WorkLevel level("aqgdvn");
    return kv::input::divide(element, n, points, pitch, count);
}
