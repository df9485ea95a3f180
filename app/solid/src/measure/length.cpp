// Length of the curves of a figure.
//
// Invariants
//  - Exact formulas wherever the kind allows (point lists, circles, arcs);
//    only the remaining curve kinds are tessellated, at a chord tolerance of
//    at most 10 with compound records expanded.
//  - The expansion options changed for a conversion are back as found on
//    every exit, and the conversion's level is closed on every path.
//  - *length always holds what was summed so far.
#include <cmath>

#include "hlwa6/arc.h"
#include "hlwad/worklevel.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "../common/solid_internal.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int64_t kConversionBuffer = 3000000;
constexpr int64_t kConversionStep = 10000;

// The curve kinds that are tessellated: class 1 of the curve table without
// the kinds measured directly, and the 2D circle-like 124.
bool convertedKind(int32_t kind)
{
    switch (kind) {
    case 4: case 7: case 9: case 20: case 22: case 23: case 55: case 124:
        return true;
    default:
        return false;
    }
}

double pointListLength(const double* p, int32_t count, int dim, bool closed)
{
    const int32_t n = count / dim;
    double sum = 0;
    for (int32_t i = 1; i < n; ++i) sum += std::sqrt(dist2(p + (i - 1) * dim, p + i * dim, dim));
    if (closed && n > 1) sum += std::sqrt(dist2(p + (n - 1) * dim, p, dim));
    return sum;
}

int32_t lengthOf(const double* s, int64_t words, double& sum, int depth);

// One curve turned into a polyline and measured.
int32_t convertedLength(const double* h, double& sum, int depth)
{
    kv::WorkLevel level("a8clen");
    GrowingBuffer buffer;
    if (buffer.start(kConversionBuffer) != 0) return kv::fail(10);
    int32_t written = 0;
    {
        IntOptionScope keepCompound(0, 0);
        RealOptionScope chord(101);
        chord.atMost(10.0);
        const int32_t length = static_cast<int32_t>(recordWords(h));
        const bool flat = is2D(codeAt(h));
        const int32_t status =
            expandGrowing(buffer, kConversionStep, written, [&](double* out, int32_t cap, int32_t* w) {
                return flat ? kv::graphics::api().agOutlineToPolyline2d(h, length, out, cap, w)
                            : kv::graphics::api().agOutlineToPolyline(h, length, out, cap, w);
            });
        if (status != 0) return status;
    }
    if (written <= 0) return 0;
    return lengthOf(buffer.data(), written, sum, depth + 1);
}

int32_t lengthOf(const double* s, int64_t words, double& sum, int depth)
{
    if (depth > kMaxNesting) return kv::fail(2);
    for (int64_t pos = 0; pos < words;) {
        if (!fits(s, words, pos)) return kv::fail(2);
        const double* h = s + pos;
        const double* p = h + 1;
        const int32_t code = codeAt(h), count = countAt(h), kind = kindOf(code);
        const int dim = is2D(code) ? 2 : 3;
        int64_t next = pos + recordWords(h);
        switch (kind) {
        case 5: case 6: case 8:
            sum += pointListLength(p, count, dim, kind == 8);
            break;
        case 10:
            if (count >= (dim == 3 ? 7 : 5)) sum += kTwoPi * std::fabs(p[dim == 3 ? 6 : 4]);
            break;
        case 11:
            if (count >= (dim == 3 ? 13 : 7)) {
                double sweep = 0;
                const int32_t st = quiet([&] { return dim == 3 ? m_a6aagl(p, &sweep) : m_a6aagl2(p, &sweep); });
                if (st == 0) sum += std::fabs(sweep * p[dim == 3 ? 9 : 6]);
            }
            break;
        case 12: case 13: {
            double l = 0;
            if (const int32_t st = a8EllLength(h, &l); st != 0) return kv::fail(st);
            sum += l;
            break;
        }
        case 16: case 17: {
            // The length routine integrates until its estimate settles,
            // which a value that is not finite never does.
            for (int32_t i = 0; i < count; ++i)
                if (!std::isfinite(p[i])) return kv::fail(2);
            double l = 0;
            if (const int32_t st = services().agBezElemLength(h, 0.5, &l); st != 0) return kv::fail(st);
            sum += l;
            break;
        }
        case 35: case 48:
            next = pos + 1;
            break;
        case 28: case 32: case 36: case 37:
            // The first nested record (the profile's path) does not count;
            // the records after it are read as records of the stream.
            if (count >= 1 && fits(s, words, pos + 1)) next = pos + 1 + recordWords(h + 1);
            break;
        case 40: case 41:
            if (count >= 1 && fits(s, next, pos + 1)) {
                const int64_t second = pos + 1 + recordWords(h + 1);
                if (second < next && fits(s, next, second))
                    if (const int32_t st = lengthOf(s + second, recordWords(s + second), sum, depth + 1); st != 0)
                        return st;
            }
            break;
        default:
            if (convertedKind(kind))
                if (const int32_t st = convertedLength(h, sum, depth); st != 0) return st;
        }
        pos = next;
    }
    return 0;
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT int32_t a8clen(const double* stream, int32_t words, double* length)
{
    double sum = 0;
    const int32_t status = kv::solid::lengthOf(stream, words < 0 ? 0 : words, sum, 0);
    *length = sum;
    return status;
}
