// A terrain surface or solid straight from stored figures: the points of
// their geometry, and under the grid modes also the points where their
// lines cross the vertical planes of the grid.
//
// Invariants
//  - Expansion option 17 is put back as found on every exit.
//  - A figure that cannot be read or expanded is passed over.
#include <algorithm>
#include <vector>

#include "../common/solid_internal.h"
#include "db/figureread.h"
#include "hlwa6/box.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/terrain.h"
#include "graphics/api.h"

namespace kv::solid {
namespace {

constexpr int32_t kPointWords = 300000;
constexpr int32_t kFigureWords = 1000000;
constexpr int32_t kFigureReadWords = 300000;
constexpr int32_t kCollect = 17;  // expansion option: 2 points, 1 lines

double gridAt(double lo, double hi, int32_t k, int32_t count)
{
    return count > 1 ? lo + k * (hi - lo) / (count - 1) : lo;
}

// The stored figure expanded under the current options into `to`; *words
// what the engine wrote (coordinates when collecting points). Non-zero when
// the figure is to be passed over, 1 when `to` is full.
int32_t readExpanded(int32_t figure, double* buffer, double* to, int32_t room, int32_t* words)
{
    int32_t length = 0, cursor = 0;
    if (quiet([&] { return a7ReadFigure(figure, buffer, kFigureReadWords, &length, &cursor); }) != 0) return 2;
    const int32_t st = quiet([&] { return kv::graphics::api().agExpand(buffer, length, to, room, words); });
    return st == 1 ? 1 : st != 0 ? 2 : 0;
}

// The crossings (kind 2) of the edge a-b with the grid's vertical planes,
// appended to points; 1 when the array is full.
int32_t gridCrossings(const double* a, const double* b, const double* box, std::vector<double>& points)
{
    const int32_t rows = std::max(TerrainGridRows, 1), cols = std::max(TerrainGridColumns, 1);
    const double segment[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    const auto cross = [&](const double* plane) {
        double p[3];
        int32_t kind = 0, end = 0;
        StatusKeeper keep;
        if (m_a6pcn2(plane, segment, p, &kind, &end) != 0 || kind != 2) return 0;
        if (points.size() + 3 > size_t(kPointWords)) return 1;
        points.insert(points.end(), p, p + 3);
        return 0;
    };
    for (int32_t j = 0; j < cols; ++j) {
        const double plane[6] = {gridAt(box[0], box[3], j, cols), 0, 0, 1, 0, 0};
        if (cross(plane)) return kv::fail(1);
    }
    for (int32_t i = 0; i < rows; ++i) {
        const double plane[6] = {0, gridAt(box[1], box[4], i, rows), 0, 0, 1, 0};
        if (cross(plane)) return kv::fail(1);
    }
    return 0;
}

// Every edge of the lines, polylines and faces of a primitive stream
// (groups and attribute levels entered).
int32_t edgeCrossings(const double* s, int32_t words, const double* box, std::vector<double>& points)
{
    const auto entered = [](int32_t code) {
        const int32_t k = kindOf(code);
        return k == 35 || k == 38 || k == 39 || k == 48 || k == 22 || k == 23;
    };
    return forEachRecord(s, words, entered, [&](const double* h) -> int32_t {
        const int32_t code = codeAt(h), count = countAt(h);
        const double* first = h + 1;
        int32_t n = 0, stride = 3;
        bool closed = code == 8;
        if (code == 5 || code == 6 || code == 8) {
            n = count / 3;
        } else if ((code == 25 || code == 26) && count >= 1) {
            int32_t dim = 0;
            StatusKeeper keep;
            if (a8StrideOf(codeAt(h + 1), &dim, &stride) != 0 || dim != 3 ||
                !countedFits(1, countAt(h + 1), 1, count))
                return 0;
            first = h + 2;
            n = countAt(h + 1) / stride;
            closed = true;
        }
        for (int32_t k = 0; k + 1 < n; ++k)
            if (const int32_t st = gridCrossings(first + k * stride, first + (k + 1) * stride, box, points); st != 0)
                return st;
        if (closed && n > 2)
            if (const int32_t st = gridCrossings(first + (n - 1) * stride, first, box, points); st != 0) return st;
        return 0;
    });
}

int32_t terrainOfFigures(int32_t mode, const int32_t* figures, int32_t count, double* out, int32_t capacity,
                         int32_t* written)
{
    double* buffer = nullptr;
    double* expanded = nullptr;
    if (takeDoubles(kFigureReadWords, &buffer) || takeDoubles(kFigureWords, &expanded)) return kv::fail(10);
    std::vector<double> points;
    {
        IntOptionScope collect(kCollect, 2);
        for (int32_t f = 0; f < count; ++f) {
            int32_t coords = 0;
            const int32_t st = readExpanded(figures[f], buffer, expanded, kPointWords - int32_t(points.size()), &coords);
            if (st == 1) return kv::fail(1);
            if (st != 0) continue;
            coords = std::clamp(coords, 0, kPointWords - int32_t(points.size())) / 3 * 3;
            points.insert(points.end(), expanded, expanded + coords);
        }
        const int32_t n = int32_t(points.size() / 3);
        if (TerrainGridMode != 0 && n > 0) {
            double box[6];
            m_a6lsq3(points.data(), n, box);
            collect.set(1);
            for (int32_t f = 0; f < count; ++f) {
                int32_t words = 0;
                if (readExpanded(figures[f], buffer, expanded, kFigureWords, &words) != 0) continue;
                if (const int32_t st = edgeCrossings(expanded, words, box, points); st != 0) return st;
            }
        }
    }
    const int32_t n = int32_t(points.size() / 3);
    return mode == 2 ? a8g001(points.data(), n, out, capacity, written)
                     : a8gSolid(points.data(), n, out, capacity, written);
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT int32_t a8geos(int32_t mode, const int32_t* figures, int32_t count, double* out,
                                    int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8geos");
    *written = 0;
    if (count < 0 || (count > 0 && !figures)) return kv::fail(2);
    return kv::solid::terrainOfFigures(mode, figures, count, out, capacity, written);
}
