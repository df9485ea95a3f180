// Filled polygons of a JWW drawing on height points: the corner heights,
// the top face of a column, and four-point faces the heights have bent.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;

// Writes 14 words: header, pair, nine coordinates and the normal. The corners must not lie inside
// out, which is overwritten while they are read.
void triangle(const double* a, const double* b, const double* c, double* out)
{
    out[0] = kv::db::makeHeader(kv::db::EC::Face, 13);
    out[1] = kv::db::intPair(8, 9);
    std::memcpy(out + 2, a, 3 * sizeof(double));
    std::memcpy(out + 5, b, 3 * sizeof(double));
    std::memcpy(out + 8, c, 3 * sizeof(double));
    m_a6pnr3P3(a, b, c, out + 11);
}

// The face's normal in its slot, or its four-point split, at f.
int32_t finish(double* f, int32_t k, int64_t room, int32_t* words)
{
    // Four corners can leave their common plane once the heights differ, so they go through the
    // split, which may turn 17 words into 28. Three corners need just the normal.
    if (k == 4) return QuadrilateralSplit(f, int32_t(std::min<int64_t>(room, INT32_MAX)), words);
    m_a6pnr3(f + 2, k, f + 2 + 3 * k);
    *words = 3 * k + 5;
    return 0;
}

}  // namespace

extern "C" {

int32_t QuadrilateralSplit(double* face, int32_t room, int32_t* written)
{
    if (!face || !written || headerCode16(face) != 25 || headerCount(face) != 16 || highInt(face + 1) != 12)
        return kv::fail(3);
    const double* p = face + 2;
    double n1[3], n2[3];
    // Compares the triangles 0-1-2 and 1-2-3. Normals that agree to 1e-4 in each component mean a
    // flat face, which keeps its 17 words and takes n1 as its normal.
    m_a6pnr3P3(p, p + 3, p + 6, n1);
    m_a6pnr3P3(p + 3, p + 6, p + 9, n2);
    if (std::fabs(n1[0] - n2[0]) <= 1e-4 && std::fabs(n1[1] - n2[1]) <= 1e-4 && std::fabs(n1[2] - n2[2]) <= 1e-4) {
        if (room < 17) return kv::fail(1);
        std::memcpy(face + 14, n1, sizeof n1);
        *written = 17;
        return 0;
    }
    if (room < 28) return kv::fail(1);
    double q[12];
    // The triangles are written over the face itself, so its corners are copied out first.
    std::memcpy(q, p, sizeof q);
    // On equal heights the first corner wins. Heights 0, 5, 5, 5 give low 0 and the cut 1-3, with
    // the triangles 0-1-3 and 1-2-3.
    int32_t low = 0;
    for (int32_t j = 1; j < 4; ++j)
        if (q[3 * j + 2] < q[3 * low + 2]) low = j;
    // The cut never runs through the lowest corner.
    if (low == 1 || low == 3) {
        triangle(q, q + 3, q + 6, face);
        triangle(q, q + 6, q + 9, face + 14);
    } else {
        triangle(q, q + 3, q + 9, face);
        triangle(q + 3, q + 6, q + 9, face + 14);
    }
    *written = 28;
    return 0;
}

int32_t SolidFaceHeights(int32_t layerKey, double baseHeight, const double* face, int32_t faceWords,
                         const int32_t* layerKeys, const double* positions, const double* values, const int32_t* counts,
                         int32_t n, double* out, int32_t room, int32_t* written)
{
    const kv::importfig::PointTable t(layerKeys, positions, values, counts, n);
    if (!t.ok || !face || !out || !written || faceWords < 1 || !std::isfinite(baseHeight)) return kv::fail(3);
    if (headerCode16(face) != 25) return kv::fail(2);
    const int32_t size = headerCount(face) + 1;
    if (size < 2 || size > faceWords || size > 18) return kv::fail(3);
    double kept[18];
    // The record is copied before the first write, so out may be the same memory as face.
    std::memcpy(kept, face, size_t(size) * sizeof(double));
    const int32_t kind = lowInt(kept + 1), v = highInt(kept + 1);
    if (kind != 5 && kind != 6 && kind != 8) {
        if (room < size) return kv::fail(1);
        std::memmove(out, kept, size_t(size) * sizeof(double));
        *written = size;
        return 0;
    }
    // With size at most 18, v can only be 9 or 12 after this test, so k is 3 or 4.
    if (v < 9 || v % 3 != 0 || v + 5 != size || !kv::importfig::finite(kept + 2, v + 3)) return kv::fail(3);
    const int32_t k = v / 3;
    if (room < size) return kv::fail(1);
    double top[18];
    std::memcpy(top, kept, sizeof top);
    std::memcpy(out, kept, size_t(size) * sizeof(double));
    int32_t bottoms = 0, tops = 0;
    for (int32_t j = 0; j < k; ++j) {
        double* p = out + 2 + 3 * j;
        for (int32_t i = 0; i < t.n; ++i) {
            // The distance test is strict here, while firstMatch() includes the limit. The first
            // match ends the search, even when it has no values.
            if (t.keys[i] != layerKey || !(t.d2(i, p[0], p[1]) < kv::importfig::kMatch2)) continue;
            if (t.count(i) >= 1) {
                p[2] = t.value(i, 0);
                ++bottoms;
            }
            if (t.count(i) == 2) {
                top[2 + 3 * j + 2] = t.value(i, 1) + baseHeight;
                ++tops;
            }
            break;
        }
        // Corners without a point are lifted too: with a base of 100, a corner drawn at z 0 goes
        // to 100 and one whose point says 250 goes to 350.
        p[2] += baseHeight;
    }
    // Without a bottom height the corners have all moved by the same amount, so the normal in the
    // record still holds and no split is needed.
    if (bottoms == 0) {
        *written = size;
        return 0;
    }
    int32_t first = 0;
    if (const int32_t st = finish(out, k, room, &first)) return kv::fail(st);
    // The top face needs two values at each corner; where a corner had none, top still holds the
    // height as drawn, without the base.
    if (bottoms < k || tops < k) {
        *written = first;
        return 0;
    }
    // The first face may have grown to 28 words, so the top goes behind what was really written.
    if (room - first < size) return kv::fail(1);
    std::memcpy(out + first, top, size_t(size) * sizeof(double));
    int32_t second = 0;
    if (const int32_t st = finish(out + first, k, room - first, &second)) return kv::fail(st);
    *written = first + second;
    return 0;
}

}  // extern "C"
