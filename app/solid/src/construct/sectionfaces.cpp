// Faces from loose 2D segments: loops traced by the kernel, nested by area,
// and the holes of each outer loop bridged into it.
//
// Invariants
//  - Only loops of positive area become faces; loops of odd depth are
//    outer boundaries, those of even depth holes of their parent.
//  - The holes of one outer loop are bridged in ascending order of their
//    boxes' smallest x, so no bridge crosses a hole still to come.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "solid/construct.h"

using namespace kv::solid;

namespace {
// Points of a traced loop without a closing copy of its first point.
int32_t openCount(const double* p, int32_t n)
{
    return n > 1 && p[0] == p[2 * (n - 1)] && p[1] == p[2 * (n - 1) + 1] ? n - 1 : n;
}
}  // namespace

extern "C" KV_EXPORT int32_t a8lglp2(const double* segments, int32_t n, double* out, int32_t capacity,
                                     int32_t* written)
{
    kv::WorkLevel level("a8lglp2");
    n = std::max(n, 0);
    int32_t* counts = nullptr;
    double* pts = nullptr;
    const int64_t loopRoom = 4 * int64_t(n);
    if (takeInts(loopRoom, &counts) || takeDoubles(std::max(capacity, 2), &pts)) return kv::fail(10);
    // Damaged coordinates (not finite, or beyond any drawing's extent) are
    // refused before the tracer, whose segment grid cannot span them.
    if (!saneCoordinates(segments, 4 * int64_t(n))) return kv::fail(9);
    int32_t loops = 0, total = 0;
    if (n > 0 && quiet([&] {
            return m_a6lstr(segments, n, pts, counts, &loops, std::max(capacity, 2) / 2,
                            static_cast<int32_t>(loopRoom), &total);
        }) != 0)
        return kv::fail(9);
    // Positive loops only, in their order.
    std::vector<const double*> addr;
    std::vector<int32_t> cnt;
    std::vector<double> area, box;
    int64_t at = 0;
    for (int32_t i = 0; i < loops; ++i) {
        const double* p = pts + at;
        at += 2 * int64_t(counts[i]);
        double a = 0;
        if (quiet([&] { return m_a6par(p, counts[i], &a); }) != 0 || !(a > 0)) continue;
        addr.push_back(p);
        cnt.push_back(counts[i]);
        area.push_back(a);
        box.resize(box.size() + 4);
        m_a6lsq(p, counts[i], box.data() + box.size() - 4);
    }
    const int32_t kept = static_cast<int32_t>(addr.size());
    std::vector<int32_t> parent(size_t(kept), -1), depth(size_t(kept), 1);
    if (kept >= 2) m_a6llRelation2(addr.data(), cnt.data(), kept, area.data(), box.data(), parent.data(), depth.data());

    std::vector<double> merged, next, hole;
    int64_t w = 0;
    for (int32_t i = kept - 1; i >= 0; --i) {
        if (depth[size_t(i)] % 2 == 0) continue;
        std::vector<int32_t> holes;
        for (int32_t j = kept - 1; j >= 0; --j)
            if (parent[size_t(j)] == i) holes.push_back(j);
        std::stable_sort(holes.begin(), holes.end(),
                         [&](int32_t a, int32_t b) { return box[4 * size_t(a)] < box[4 * size_t(b)]; });
        int32_t m = openCount(addr[size_t(i)], cnt[size_t(i)]);
        merged.assign(addr[size_t(i)], addr[size_t(i)] + 2 * m);
        for (int32_t h : holes) {
            const int32_t nh = openCount(addr[size_t(h)], cnt[size_t(h)]);
            hole.resize(2 * size_t(nh));
            for (int32_t k = 0; k < nh; ++k) {
                hole[2 * size_t(k)] = addr[size_t(h)][2 * (nh - 1 - k)];
                hole[2 * size_t(k) + 1] = addr[size_t(h)][2 * (nh - 1 - k) + 1];
            }
            const int32_t room = m + nh + 2;
            next.assign(2 * size_t(room), 0);
            int32_t got = 0;
            if (const int32_t st = m_a6llinxEx(merged.data(), m, hole.data(), nh, next.data(), room, &got); st != 0)
                return kv::fail(st);
            merged.swap(next);
            m = got;
        }
        if (w + 2 + 2 * int64_t(m) > capacity) return kv::fail(1);
        out[w] = header(10026, 2 * m + 1);
        out[w + 1] = header(10008, 2 * m);
        std::memcpy(out + w + 2, merged.data(), 2 * size_t(m) * sizeof(double));
        w += 2 + 2 * int64_t(m);
    }
    *written = static_cast<int32_t>(w);
    return 0;
}
