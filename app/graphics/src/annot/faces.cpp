// Glyph contours to faces: outer contours counter-clockwise, each hole
// bridged into the outer contour that holds it, one 2D face per outer contour.
#include <cstdio>
#include <vector>

#include "annot.h"
#include "graphics/text.h"
#include "hlwa6/box.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"

// Orients a glyph's contours, finds which contour holds which hole, then writes each contour of
// positive area as one face with its holes bridged in. The caller's points are reversed in place
// when the area sum is negative. On failure *written stays 0, even if earlier faces are already in
// out.
extern "C" KV_EXPORT int32_t agsmoj(double* points, const int32_t* counts, int32_t contours, double* out,
                                    int32_t capacity, int32_t* written) {
    using kv::annot::putHeader;
    *written = 0;
    if (contours <= 0) return 0;
    std::vector<const double*> loops(static_cast<size_t>(contours));
    std::vector<double> areas(static_cast<size_t>(contours)), boxes(4 * static_cast<size_t>(contours));
    std::vector<int32_t> parents(static_cast<size_t>(contours));
    double sum = 0;
    double* p = points;
    for (int32_t i = 0; i < contours; ++i) {
        loops[i] = p;
        double a = 0;
        // Contours of fewer than three points keep area 0, so they get no face of their own.
        if (counts[i] >= 3) m_a6par(p, counts[i], &a);
        areas[i] = a;
        if (counts[i] >= 1)
            m_a6lsq(p, counts[i], &boxes[4 * i]);
        sum += a;
        p += 2 * counts[i];
    }
    // The sign of the sum tells the glyph's winding: an outer area of -100 with a hole of 20 gives
    // -80, and reversing makes them 100 and -20.
    if (sum < 0) {
        for (int32_t i = 0; i < contours; ++i) {
            kv::annot::reversePointsOf(const_cast<double*>(loops[i]), counts[i]);
            areas[i] = -areas[i];
        }
    }
    m_a6llRelation(loops.data(), counts, contours, areas.data(), boxes.data(), parents.data());
    int32_t w = 0;
    std::vector<double> a, b;
    for (int32_t i = 0; i < contours; ++i) {
        if (areas[i] <= 0) continue;
        std::vector<int32_t> holes;
        for (int32_t j = contours - 1; j >= 0; --j)
            if (parents[j] == i) holes.push_back(j);
        a.assign(loops[i], loops[i] + 2 * counts[i]);
        int32_t n = counts[i];
        while (!holes.empty()) {
            size_t best = holes.size() - 1;
            // The leftmost hole goes first, the lower box edge deciding ties; each later hole is
            // bridged into the outline already merged with the earlier ones.
            for (size_t k = holes.size(); k-- > 0;) {
                const double* bk = &boxes[4 * holes[k]];
                const double* bb = &boxes[4 * holes[best]];
                if (bk[0] < bb[0] || (bk[0] == bb[0] && bk[1] < bb[1])) best = k;
            }
            const int32_t h = holes[best];
            holes[best] = holes.back();
            holes.pop_back();
            const int32_t room = (capacity - w - 1) / 2;
            if (room < n + counts[h] + 2) return kv::fail(1);
            // A bridge may add two points: 4 outer and 3 hole points need room for 9.
            b.resize(2 * static_cast<size_t>(n + counts[h] + 2));
            int32_t m = 0;
            if (const int32_t s = m_a6llinxEx(a.data(), n, loops[h], counts[h], b.data(), n + counts[h] + 2, &m))
                return kv::fail(s);
            a.swap(b);
            n = m;
        }
        // A face takes two header words and 2n coordinates, so 9 points fill 20 doubles.
        if (capacity - w < 2 * n + 2) return kv::fail(1);
        putHeader(out + w, 10026, 2 * n + 1);
        putHeader(out + w + 1, 10008, 2 * n);
        for (int32_t k = 0; k < 2 * n; ++k) out[w + 2 + k] = a[k];
        w += 2 * n + 2;
    }
    *written = w;
    return 0;
}
