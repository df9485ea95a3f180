// Start point and midpoint of an element, for the point tests and the
// transform editors.
//
// Invariants
//  - Nothing is read past the element or the one expansion of it.
//  - aegstn expands at most once: what its expansion does not start with a
//    point kind (after attribute records and bracket headers) is status 2.
#include <vector>

#include "engine.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::engine {
namespace {

constexpr int32_t kStartBuffer = 70000;

// The word (word(e, k) numbering) holding the start point, or -1.
int startWord(int32_t kind)
{
    switch (kind) {
    case 2: case 3:
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 124: return 1;
    case 20: case 22: case 23: return 2;
    case 16: case 17: return 3;
    default: return -1;
    }
}

// The point of an element whose start is stored; 2 when it has none, 5 too short.
int32_t storedStart(const double* e, double* point)
{
    const int32_t code = codeOf(e);
    const int w = startWord(kv::db::kindOf(code));
    if (w < 0) return 2;
    const int dim = kv::db::dimOf(code);
    if (countOf(e) < w - 1 + dim) return 5;
    point[0] = word(e, w)[0];
    point[1] = word(e, w)[1];
    point[2] = dim == 3 ? word(e, w)[2] : 0.0;
    return 0;
}

// Words of a bracket header to pass over, 0 for none.
int64_t headerWords(const double* e)
{
    const int32_t code = codeOf(e);
    const bool d2 = kv::db::is2DCode(code);
    switch (kv::db::kindOf(code)) {
    case 154: return d2 ? 5 : 7;
    case 49: return d2 ? 4 : 5;
    case 68: return 2;
    case 35: case 38: case 39: case 25: case 26: case 65: case 129: case 139: return 1;
    case 48: return d2 ? 1 : 0;
    default: return 0;
    }
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" KV_EXPORT int32_t aegstn(const double* in, int32_t n, double* point)
{
    if (n < 1) return kv::fail(1);
    if (!fits(in, 0, n)) return kv::fail(5);
    const int32_t s = storedStart(in, point);
    if (s != 2) return s ? kv::fail(s) : 0;
    kv::WorkLevel level("aegstn");
    double* buffer = nullptr;
    if (m_adgwbd(kStartBuffer, &buffer)) return kv::fail(10);
    int32_t len = 0;
    if (agExpand(in, countOf(in) + 1, buffer, kStartBuffer, &len) != 0) return kv::fail(2);
    for (int64_t p = 0; p < len;) {
        if (!fits(buffer, p, len)) return kv::fail(2);
        const double* e = buffer + p;
        const int32_t code = codeOf(e);
        if (code == 137 || code == 138) {
            p += countOf(e) == 1 ? 2 : countOf(e) + 1;
            continue;
        }
        if (code >= 70 && code <= 99) {
            p += countOf(e) + 1;
            continue;
        }
        if (const int64_t h = headerWords(e)) {
            p += h;
            continue;
        }
        const int32_t t = storedStart(e, point);
        return t ? kv::fail(2) : 0;
    }
    return kv::fail(2);
}

extern "C" KV_EXPORT int32_t aeMidPoint(const double* element, double* point)
{
    const double* e = element;
    if (codeOf(e) > 10000) return 1;
    if ((codeOf(e) == 22 || codeOf(e) == 23)) {
        if (countOf(e) < 1 || !fits(e, 1, countOf(e) + 1)) return 2;
        e = e + 1;
    }
    const int32_t k = codeOf(e);
    int32_t count = countOf(e);
    if (count < 0) return 2;
    if (k == 6 || k == 8) count = std::min(count, 6);
    if (k == 7 || k == 9) count = std::min(count, 12);
    std::vector<double> copy(e, e + count + 1);
    copy[0] = header(k, count);
    double points[9] = {}, second[9] = {};
    int32_t got = 0;
    const int32_t saved = azerr;
    const int32_t s = gen().aqgdvn(copy.data(), 2, points, second, &got);
    azerr = saved;
    if (s != 0 || got < 2) return 2;
    std::copy(points + 3, points + 6, point);
    return 0;
}
