// The plane of a figure: the normal of its first planar element in 3D, the
// signed area of its first closed outline in 2D.
//
// Invariants
//  - Only the first element counts, and nothing past count words is read.
//  - Converted elements go one after another into one work area of 10000
//    words, each conversion getting the room the earlier ones left.
#include <new>
#include <vector>

#include "db/stream.h"
#include "figgen/helpers.h"
#include "graphics/expand.h"
#include "graphics/outlines.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;

constexpr int32_t kWorkWords = 10000;
constexpr int kMaxSteps = 8;

void copy3(const double* from, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = from[i];
}

// 0 the normal; 2 none.
int32_t polygonNormal(const double* points, int32_t n, int32_t stride, bool strided, double* out)
{
    double v[3];
    const int32_t st = strided ? m_a6pnrx(points, n, stride, v) : m_a6pnr3(points, n, v);
    if (st == 0) {
        copy3(v, out);
        return 0;
    }
    if (m_a6pnrex(points, n, stride, v) == 0) {
        copy3(v, out);
        return 0;
    }
    return 2;
}

}  // namespace

int32_t appnr(const double* stream, int32_t count, double* out)
{
    kv::WorkLevel level("appnr");
    std::vector<double> work;
    try {
        work.resize(kWorkWords);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int32_t used = 0;
    const double* e = stream;
    int64_t avail = count;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (!kv::db::elementFits(e, avail, 0)) return 1;
        const int32_t c = headerCode16(e), n = headerCount(e);
        // Converts the element into the work area; it becomes the current one.
        auto convert = [&](bool twoD) -> int32_t {
            int32_t w = 0;
            const int32_t st = twoD ? agExpand(e, n + 1, work.data() + used, kWorkWords - used, &w)
                                    : agOutlineToPolyline(e, n + 1, work.data() + used, kWorkWords - used, &w);
            if (st != 0) return st * 1000 + 3;
            if (w <= 0 || w > kWorkWords - used) return 1;
            e = work.data() + used;
            avail = w;
            used += w;
            return 0;
        };
        if (c < 10000) {
            if ((c == 25 || c == 65) && n >= 3) {
                copy3(e + n - 2, out);
                return 0;
            }
            if (c == 26 && n >= 1) {
                e += 1;
                avail = n;
                continue;
            }
            if (c == 10 && n >= 10) {
                copy3(e + 8, out);
                return 0;
            }
            if (c == 124 && n >= 10) {
                copy3(e + 8, out);
                return 0;
            }
            if (c == 12 && n >= 14) {
                copy3(e + 12, out);
                return 0;
            }
            if (c == 8) {
                const int32_t r = polygonNormal(e + 1, n / 3, 3, false, out);
                    return r;
            }
            if (c == 17) {
                if ((int64_t{n} - 2) / 4 > 10000 || n < 14) return 2;
                const int32_t r = polygonNormal(e + 3, (n - 2) / 12, 12, true, out);
                    return r;
            }
            if ((c >= 27 && c <= 30) || (c >= 11 && c <= 23 && c != 17)) {
                if (const int32_t st = convert(false); st != 0) return st;
                if (headerCode16(e) != 8) return 1;
                continue;
            }
            return 1;
        }
        const int32_t k = c - 10000;
        if (k == 26 && n >= 1) {
            e += 1;
            avail = n;
            continue;
        }
        if (k == 8) {
            double area = 0;
            const int32_t st = m_a6par(e + 1, n / 2, &area);
            if (st != 0) return 2;
            out[0] = area;
            return 0;
        }
        if (k <= 23 || k == 124) {
            if (const int32_t st = convert(true); st != 0) return st;
            if (headerCode16(e) != 10008) return 1;
            continue;
        }
        return 1;
    }
    return 1;
}
