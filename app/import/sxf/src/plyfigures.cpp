// The figures of a PLY import.
//
// Invariants
//  - Every point goes into exactly one point list: a point on the border of
//    two grid cells goes with the cell visited first, and the cells' bounds
//    are computed once, so neighbours share them bit for bit.
//  - A rerun of the part splitting after a figure buffer too small stores
//    none of the parts stored before it again.
#include "sxf/plyfigures.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>
#include <vector>

#include "db/quadtree.h"
#include "db/stream.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "importfig/meshparts.h"
#include "layers/model.h"

namespace {

constexpr int32_t kQueryGrowth = 30000;
// A part's figure may grow to this many words when it does not fit the
// first buffer.
constexpr int64_t kLargestFigure = int64_t{1} << 27;

double header(int32_t code, int32_t count)
{
    kv::db::ElementHeader h{static_cast<int16_t>(code), 0, count};
    return h.word();
}

double colourWord(uint32_t rgba)
{
    uint64_t w = rgba;
    double d;
    std::memcpy(&d, &w, 8);
    return d;
}

}  // namespace

namespace kv::sxf {

int32_t blpGridDepth(int64_t n)
{
    int32_t depth = 1;
    int64_t q = n;
    do {
        q /= 4;
        ++depth;
    } while (q > 4000);
    if (q > 2000) ++depth;
    return depth;
}

}  // namespace kv::sxf

extern "C" {

int32_t blpPointFigures(const float* positions, const uint32_t* colours, int32_t n, int32_t perFigure, int32_t cell,
                        int32_t* slots, int32_t capacity, int32_t* used)
{
    kv::WorkLevel level("blpPoint");
    *used = 0;
    if (n <= 0 || perFigure <= 0) return 0;
    double eps = 0;
    m_a6z7eg(&eps);
    const float tolerance = static_cast<float>(eps);
    float lo[2] = {positions[0], positions[1]}, hi[2] = {positions[0], positions[1]};
    for (int32_t i = 1; i < n; ++i)
        for (int32_t c = 0; c < 2; ++c) {
            lo[c] = std::min(lo[c], positions[3 * i + c]);
            hi[c] = std::max(hi[c], positions[3 * i + c]);
        }
    // Points near the largest floats keep a finite box.
    for (int32_t c = 0; c < 2; ++c) {
        lo[c] = std::max(lo[c] - tolerance, -FLT_MAX);
        hi[c] = std::min(hi[c] + tolerance, FLT_MAX);
    }
    const int32_t depth = kv::sxf::blpGridDepth(n);
    const int32_t cells = 1 << depth;
    const double box[4] = {lo[0], lo[1], hi[0], hi[1]};
    int32_t itemWords = 0;
    // Boxes of no extent, as floats: a point tree answers point queries only.
    KqTree* tree = kqNew(depth, box, 0, 0, 0, 2, 0, &itemWords);
    if (!tree) return 1;
    struct TreeGuard {
        KqTree* t;
        ~TreeGuard() { kqFree(t); }
    } guard{tree};
    std::vector<uint64_t> items;
    std::vector<uint8_t> taken;
    std::vector<double> figure;
    std::vector<void*> found;
    try {
        items.resize(static_cast<size_t>(n) * static_cast<size_t>(itemWords));
        taken.assign(static_cast<size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    const int32_t wordsPerPoint = colours ? 4 : 3;
    try {
        figure.resize(1 + static_cast<size_t>(perFigure) * static_cast<size_t>(wordsPerPoint));
    } catch (const std::bad_alloc&) {
        return 2;
    }
    try {
        found.resize(kQueryGrowth);
    } catch (const std::bad_alloc&) {
        return 3;
    }
    for (int32_t i = 0; i < n; ++i) {
        const float p[4] = {positions[3 * i], positions[3 * i + 1], positions[3 * i], positions[3 * i + 1]};
        kqAdd(tree, i, 0, p, &items[static_cast<size_t>(i) * static_cast<size_t>(itemWords)]);
    }
    // Bounds of the grid lines, the last one the box's own end.
    std::vector<float> xs(static_cast<size_t>(cells) + 1), ys(static_cast<size_t>(cells) + 1);
    for (int32_t i = 0; i <= cells; ++i) {
        const double t = static_cast<double>(i) / cells;
        xs[static_cast<size_t>(i)] =
            i == cells ? hi[0] : static_cast<float>(lo[0] + (static_cast<double>(hi[0]) - lo[0]) * t);
        ys[static_cast<size_t>(i)] =
            i == cells ? hi[1] : static_cast<float>(lo[1] + (static_cast<double>(hi[1]) - lo[1]) * t);
    }
    const int32_t code = colours ? kv::db::EC::VertexListColour : kv::db::EC::VertexList;
    int32_t points = 0;
    const auto store = [&]() -> int32_t {
        if (points == 0) return 0;
        if (*used >= capacity) return 13;
        const int32_t words = 1 + points * wordsPerPoint;
        figure[0] = header(code, words - 1);
        int32_t entry = 0;
        b0cokl(cell, figure.data(), words, &entry);
        slots[(*used)++] = entry;
        points = 0;
        return 0;
    };
    for (int32_t row = 0; row < cells; ++row) {
        for (int32_t column = 0; column < cells; ++column) {
            const float query[4] = {xs[static_cast<size_t>(column)], ys[static_cast<size_t>(row)],
                                    xs[static_cast<size_t>(column) + 1], ys[static_cast<size_t>(row) + 1]};
            int32_t count = 0, r = 0;
            while ((r = kqGetZ(tree, query, found.data(), static_cast<int32_t>(found.size()), &count)) == 1) {
                try {
                    found.resize(found.size() + kQueryGrowth);
                } catch (const std::bad_alloc&) {
                    return 4;
                }
            }
            if (r != 0) continue;
            // The tree gives a cell's points in no set order: by number, so
            // that a figure does not depend on how the tree files them.
            std::vector<int32_t> ids;
            ids.reserve(static_cast<size_t>(count));
            for (int32_t e = 0; e < count; ++e) {
                int32_t id = 0;
                std::memcpy(&id, found[static_cast<size_t>(e)], 4);
                if (id >= 0 && id < n && !taken[static_cast<size_t>(id)]) ids.push_back(id);
            }
            std::sort(ids.begin(), ids.end());
            for (const int32_t id : ids) {
                taken[static_cast<size_t>(id)] = 1;
                double* at = &figure[1 + static_cast<size_t>(points) * static_cast<size_t>(wordsPerPoint)];
                for (int32_t c = 0; c < 3; ++c) at[c] = positions[3 * id + c];
                if (colours) at[3] = colourWord(colours[id]);
                if (++points == perFigure)
                    if (const int32_t s = store()) return s;
            }
            if (const int32_t s = store()) return s;
        }
    }
    return 0;
}

int32_t blpPolyfaceFigures(const float* positions, const float* normals, const uint32_t* colours, int32_t n,
                           const int32_t* faces, int32_t m, int32_t k, int32_t cell, int32_t* slots, int32_t capacity,
                           int32_t* used)
{
    kv::WorkLevel level("blpPoly");
    *used = 0;
    double* buffer = nullptr;
    if (m_adgwbd(kv::sxf::kPlyFigureWords, &buffer) != 0 || !buffer) return 14;
    std::vector<double> larger;
    int32_t room = kv::sxf::kPlyFigureWords;
    int32_t state = 0, skip = 0;
    for (;;) {
        int32_t words = 0;
        const int32_t r = A8PLS(positions, normals, colours, nullptr, n, faces, m, k, kv::sxf::kPlyPartFaces, buffer,
                                room, &words, &state);
        if (r == 1 && words > room && words <= kLargestFigure) {
            // The walk starts again with room for this part; the parts
            // already stored are passed over.
            try {
                larger.resize(static_cast<size_t>(words));
            } catch (const std::bad_alloc&) {
                return 12;
            }
            buffer = larger.data();
            room = words;
            state = 0;
            skip = *used;
            continue;
        }
        if (r != 0) return 12;
        if (skip > 0) {
            --skip;
        } else {
            if (*used >= capacity) return 12;
            int32_t entry = 0;
            b0cokl(cell, buffer, words, &entry);
            slots[(*used)++] = entry;
        }
        if (state == 0) return 0;
    }
}

}  // extern "C"
