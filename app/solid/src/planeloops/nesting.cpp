// Nesting of closed 2D loops: the parent of every hole (a8lNest).
#include <algorithm>
#include <new>

#include "hlwa6/arc.h"
#include "loopkernel.h"
#include "solid/measure.h"
#include "solid/planeloops.h"
#include "solid/region.h"

namespace kv::solid::loops {
namespace {

// Where a test point of loop `hole` lies against `region`: -1 inside, 1
// outside, 0 when every point lies on its boundary.
int32_t holeAgainst(const double* hole, const double* region, const double* box, const PointRows* rows)
{
    // A failed test gives 2, outside the -1, 0 and 1 of a real answer, so the walk below goes on
    // to the next midpoint instead of taking the failure for a position.
    auto classify = [&](const double* m) {
        int32_t r = 0;
        StatusKeeper keep;
        if (pointInLoop(m, region, box, rows, &r) != 0) return 2;
        return r;
    };
    const int64_t end = recordWords(hole);
    for (int64_t pos = codeAt(hole) == kLoop ? 1 : 0; pos < end;) {
        if (!fits(hole, end, pos)) return 0;
        const double* h = hole + pos;
        const int32_t code = codeAt(h), n = countAt(h);
        pos += recordWords(h);
        if (code == kSeg && n >= 4) {
            const double m[2] = {(h[1] + h[3]) / 2, (h[2] + h[4]) / 2};
            if (const int32_t r = classify(m); r != 2) return r;
        } else if (code == kArc && n >= 7) {
            double m[2];
            StatusKeeper keep;
            if (m_a6amp(h + 1, m) != 0) continue;
            if (const int32_t r = classify(m); r != 2) return r;
        } else if ((code == kPoly || code == kClosedPoly) && n >= 4) {
            const int32_t pts = n / 2;
            for (int32_t i = 0; i + 1 < pts; ++i) {
                const double m[2] = {(h[1 + 2 * i] + h[3 + 2 * i]) / 2, (h[2 + 2 * i] + h[4 + 2 * i]) / 2};
                if (const int32_t r = classify(m); r != 2) return r;
            }
            const double* last = h + 1 + 2 * (pts - 1);
            // A closed polyline may leave out the repeat of its first point; its closing edge is
            // then tried here. The four points of a square give three midpoints in the loop above
            // and the fourth in this branch.
            if (code == kClosedPoly && !samePoint(last, h + 1, 2)) {
                const double m[2] = {(last[0] + h[1]) / 2, (last[1] + h[2]) / 2};
                if (const int32_t r = classify(m); r != 2) return r;
            }
        }
    }
    return 0;
}

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

// Loops of positive area are regions and keep parent -1; the others are holes, and each gets the
// smallest region found to contain it. Areas -4, 100 and 25, with the first loop inside both
// others, give parents 2, -1, -1. boxes needs four doubles per loop.
extern "C" KV_EXPORT int32_t a8lNest(const double* const* loops, int32_t n, double* areas, double* boxes,
                                     int32_t* parents)
{
    for (int32_t i = 0; i < n; ++i) {
        const int32_t words = static_cast<int32_t>(recordWords(loops[i]));
        areas[i] = 0;
        {
            StatusKeeper keep;
            // An area that cannot be measured counts as 0: the loop is still tried as a hole but
            // cannot become a parent, which needs an area above 0.
            if (a6lgs2(loops[i], words, areas + i) != 0) areas[i] = 0;
        }
        boundaryBox(loops[i], words, boxes + 4 * i);
    }
    // A large region that many holes are tested against gets rows, made on
    // its first test and kept to the end.
    kv::WorkLevel level("a8lNest");
    PointRows* rows = nullptr;
    uint8_t* made = nullptr;
    auto rowsOf = [&](int32_t j) -> const PointRows* {
        if (rows == nullptr) {
            static_assert(sizeof(PointRows) % sizeof(double) == 0);
            double* store = nullptr;
            int32_t* flags = nullptr;
            StatusKeeper keep;
            // The n flag bytes are packed into whole ints, so n = 5 takes two. On failure rows
            // stays null and the next call tries again.
            if (takeDoubles(int64_t(sizeof(PointRows) / sizeof(double)) * n, &store) ||
                takeInts((int64_t(n) + 3) / 4, &flags))
                return nullptr;
            rows = reinterpret_cast<PointRows*>(store);
            made = reinterpret_cast<uint8_t*>(flags);
            std::fill(made, made + n, uint8_t{0});
        }
        if (!made[j]) {
            new (rows + j) PointRows();
            loopRows(loops[j], rows + j);
            made[j] = 1;
        }
        return rows + j;
    };
    for (int32_t i = 0; i < n; ++i) {
        parents[i] = -1;
        if (areas[i] > 0) continue;
        for (int32_t j = 0; j < n; ++j) {
            // -areas[i] is zero or more here, so this drops other holes as well as regions no
            // larger than the hole.
            if (j == i || !(areas[j] > -areas[i])) continue;
            // The area is compared before the costlier point test. Equal areas pass, so the later
            // of two equal regions that hold the hole wins.
            if (parents[i] >= 0 && areas[j] > areas[parents[i]]) continue;
            if (holeAgainst(loops[i], loops[j], boxes + 4 * j, rowsOf(j)) == -1) parents[i] = j;
        }
    }
    return 0;
}
