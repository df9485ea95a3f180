// Hidden-line removal of 2D segments by one face: each segment is cut where
// its line crosses the face's outline and only the pieces outside stay.
//
// Invariants
//  - Crossings less than the tolerance apart count as one point; a piece is
//    judged by the crossings at its two ends and, failing those, by its
//    midpoint (on the boundary counts as covered).
//  - On a failure the segments processed so far stay changed and the rest
//    untouched; callers discard the list on any status.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/inpolygon.h"
#include "hlwad/worklevel.h"
#include "solid/hidden.h"
#include "solid/kinds.h"

using namespace kv::solid;

namespace {

struct Cluster {
    double s;
    bool along = false;    // an edge along the segment's direction (kind 3)
    bool against = false;  // an edge against it (kind 4)
};

}  // namespace

extern "C" KV_EXPORT int32_t a8mh01(double* segments, int32_t* count, int32_t capacity, const double* face,
                                    const double* faceBox)
{
    kv::WorkLevel level("a8mh01");
    const double eps = kernelEps();
    const int32_t fc = countAt(face);
    if (fc < 1) return kv::fail(2);
    int32_t dim = 0, stride = 0;
    if (a8StrideOf(codeAt(face + 1), &dim, &stride) != 0 || stride < 2) return kv::fail(2);
    const int32_t values = std::min(countAt(face + 1), fc - 1);
    int32_t nv = values / stride;
    if (nv < 2) return kv::fail(2);
    std::vector<double> outline;
    for (int32_t k = 0; k < nv; ++k) outline.insert(outline.end(), {face[2 + stride * k], face[3 + stride * k]});
    if (outline[0] != outline[2 * size_t(nv) - 2] || outline[1] != outline[2 * size_t(nv) - 1])
        outline.insert(outline.end(), {outline[0], outline[1]}), ++nv;
    double polyBox[4];
    m_a6lsq(outline.data(), nv, polyBox);
    std::vector<double> pts(2 * (size_t(nv) + 2));
    std::vector<int32_t> kinds(size_t(nv) + 2), positions(size_t(nv) + 2);
    const int32_t maxSegments = capacity / 4;

    for (int32_t i = 0; i < *count; ++i) {
        double* sg = segments + 4 * int64_t(i);
        const double sb[4] = {std::min(sg[0], sg[2]), std::min(sg[1], sg[3]), std::max(sg[0], sg[2]),
                              std::max(sg[1], sg[3])};
        if (sb[2] < faceBox[0] || sb[0] > faceBox[3] || sb[3] < faceBox[1] || sb[1] > faceBox[4]) continue;
        const double dx = sg[2] - sg[0], dy = sg[3] - sg[1], len2 = dx * dx + dy * dy;
        if (len2 <= eps * eps) return kv::fail(2);
        const double len = std::sqrt(len2);
        int32_t found = 0;
        if (const int32_t st = m_a6lcrx(sg, outline.data(), nv, pts.data(), kinds.data(), positions.data(),
                                        nv + 2, &found);
            st != 0)
            return kv::fail(st);
        // Crossings along the segment, those less than eps apart as one.
        std::vector<std::pair<double, int32_t>> along;
        for (int32_t k = 0; k < found; ++k)
            along.push_back({((pts[2 * k] - sg[0]) * dx + (pts[2 * k + 1] - sg[1]) * dy) / len, kinds[size_t(k)]});
        std::stable_sort(along.begin(), along.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Cluster> clusters;
        for (const auto& [s, kind] : along) {
            if (clusters.empty() || s - clusters.back().s >= eps) clusters.push_back({s});
            clusters.back().along = clusters.back().along || kind == 3;
            clusters.back().against = clusters.back().against || kind == 4;
        }
        // Piece ends: the segment's ends and the crossings strictly between.
        std::vector<double> cuts{0};
        for (const Cluster& c : clusters)
            if (c.s > eps && c.s < len - eps) cuts.push_back(c.s);
        cuts.push_back(len);
        std::vector<std::array<double, 4>> visible;
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            const double a = cuts[k], b = cuts[k + 1];
            const Cluster* atStart = nullptr;
            const Cluster* atEnd = nullptr;
            for (const Cluster& c : clusters)
                if (c.s <= a + eps) atStart = &c;
            for (auto it = clusters.rbegin(); it != clusters.rend(); ++it)
                if (it->s >= b - eps) atEnd = &*it;
            bool show = !atStart || !atEnd;
            if (!show && atStart->along) show = true;
            if (!show && !atEnd->against) {
                const double m = (a + b) / 2;
                const double mid[2] = {sg[0] + dx * m / len, sg[1] + dy * m / len};
                int32_t where = 1;
                quiet([&] { return m_a6lcp2(mid, outline.data(), nv, polyBox, &where); });
                show = where == 1;
            }
            if (show)
                visible.push_back({sg[0] + dx * a / len, sg[1] + dy * a / len, sg[0] + dx * b / len,
                                   sg[1] + dy * b / len});
        }
        if (visible.size() == 1 && visible[0][0] == sg[0] && visible[0][1] == sg[1] && visible[0][2] == sg[2] &&
            visible[0][3] == sg[3])
            continue;
        if (visible.empty()) {
            std::memmove(sg, sg + 4, size_t(*count - i - 1) * 4 * sizeof(double));
            --*count;
            --i;
            continue;
        }
        std::memcpy(sg, visible[0].data(), 4 * sizeof(double));
        for (size_t k = 1; k < visible.size(); ++k) {
            if (*count >= maxSegments) return kv::fail(1);
            double* at = segments + 4 * (int64_t(i) + 1);
            std::memmove(at + 4, at, size_t(*count - i - 1) * 4 * sizeof(double));
            std::memcpy(at, visible[k].data(), 4 * sizeof(double));
            ++*count;
            ++i;
        }
    }
    return 0;
}
