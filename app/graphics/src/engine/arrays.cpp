// Grid arrays of copies (153, 158 and their 2D forms): the item stream
// repeated N1 times along one direction and N2 along a second, all copies,
// only those a plan view shows, or only the four corners; and the array's
// box from one item's box.
//
// Record, payload(e, k): item 0 .. L-1 (L = count - 13, 2D count - 9), then
// P0, P1, P2, P3 (3 doubles, 2D 2), then N1 (low half) and N2 (high half).
//
// Invariants
//  - Nothing is written for L <= 0 or N1, N2 <= 0 (status 0).
//  - Every stage's size is checked in 64 bits before it is written.
#include <cmath>

#include "db/transform.h"
#include "engine.h"

namespace kv::engine {

namespace {

struct ArrayRecord {
    const double* item = nullptr;
    int64_t L = 0;
    int dim = 3;
    const double* P[4] = {};
    int32_t n1 = 0, n2 = 0;
    bool ok = false;
};

ArrayRecord read(const double* e)
{
    ArrayRecord a;
    a.dim = kv::db::dimOf(codeOf(e));
    const int32_t count = countOf(e);
    a.L = int64_t{count} - (a.dim == 3 ? 13 : 9);
    if (a.L < 0) return a;
    a.item = payload(e, 0);
    for (int i = 0; i < 4; ++i) a.P[i] = payload(e, a.L + i * a.dim);
    a.n1 = lowInt(payload(e, count - 1));
    a.n2 = highInt(payload(e, count - 1));
    a.ok = a.L > 0 && a.n1 > 0 && a.n2 > 0;
    return a;
}

// move, step1, step2 and the two full extents d1, d2.
void vectors(const ArrayRecord& a, double* move, double* s1, double* s2, double* d1 = nullptr, double* d2 = nullptr)
{
    double e1[3], e2[3];
    for (int c = 0; c < a.dim; ++c) {
        move[c] = a.P[1][c] - a.P[0][c];
        e1[c] = a.P[2][c] - a.P[1][c];
        e2[c] = a.P[3][c] - a.P[1][c];
    }
    const bool flat1 = e1[0] == 0 && e1[1] == 0, flat2 = e2[0] == 0 && e2[1] == 0;
    if (!flat1 && flat2) e2[0] = -e1[1], e2[1] = e1[0];
    else if (flat1 && !flat2) e1[0] = e2[1], e1[1] = -e2[0];
    const double n1 = a.n1 > 0 ? a.n1 : 1, n2 = a.n2 > 0 ? a.n2 : 1;
    for (int c = 0; c < a.dim; ++c) {
        s1[c] = e1[c] / n1;
        s2[c] = e2[c] / n2;
        if (d1) d1[c] = e1[c];
        if (d2) d2[c] = e2[c];
    }
}

void shifted(const double* box, const double* by, int dim, double* out)
{
    std::copy(box, box + 6, out);
    for (int c = 0; c < dim; ++c) out[c] += by[c], out[c + 3] += by[c];
}

// Steps 2-4 of the box: the item box moved to the four corner copies.
void cornerBox(const ArrayRecord& a, const double* itemBox, double* result)
{
    double move[3] = {}, s1[3] = {}, s2[3] = {}, d1[3] = {}, d2[3] = {};
    vectors(a, move, s1, s2, d1, d2);
    double along1[3] = {}, along2[3] = {};
    for (int c = 0; c < a.dim; ++c) along1[c] = d1[c] - s1[c], along2[c] = d2[c] - s2[c];
    double b[6], next[6];
    shifted(itemBox, move, a.dim, b);
    std::copy(b, b + 6, result);
    shifted(b, along1, a.dim, next);
    uniteBox(result, next);
    shifted(next, along2, a.dim, next);
    uniteBox(result, next);
    shifted(b, along2, a.dim, next);
    uniteBox(result, next);
}

bool itemBox(const ArrayRecord& a, double* box)
{
    return agBoxElements3(a.item, static_cast<int32_t>(a.L), box, 0) == 0 && !boxEmpty(box);
}

int32_t translate(const double* v, const double* from, int64_t words, double* to)
{
    a7Translate(v, from, static_cast<int32_t>(words), to);
    return 0;
}

int32_t corners(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    const ArrayRecord a = read(e);
    if (!a.ok) return 0;
    double move[3] = {}, s1[3] = {}, s2[3] = {};
    agArrayVectors(e, move, s1, s2);
    if (4 * a.L > capacity) return kv::fail(1);
    double far1[3] = {}, far2[3] = {};
    for (int c = 0; c < a.dim; ++c) far1[c] = (a.n1 - 1) * s1[c], far2[c] = (a.n2 - 1) * s2[c];
    translate(move, a.item, a.L, out);
    translate(far1, out, a.L, out + a.L);
    translate(far2, out, a.L, out + 2 * a.L);
    translate(far2, out + a.L, a.L, out + 3 * a.L);
    *written = static_cast<int32_t>(4 * a.L);
    return 0;
}

int64_t clampIndex(double v) { return static_cast<int64_t>(std::trunc(std::clamp(v, -1e15, 1e15))); }

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" {

KV_EXPORT void agArrayVectors(const double* record, double* move, double* step1, double* step2)
{
    const ArrayRecord a = read(record);
    if (a.L < 0) return;
    vectors(a, move, step1, step2);
    if (opt(12) == 0 || kv::db::kindOf(codeOf(record)) != 153 || a.L == 0) return;
    double item[6], result[6];
    if (!itemBox(a, item)) return;
    cornerBox(a, item, result);
    agBoxAddPoints3(result, 2);
}

KV_EXPORT void agArraySteps(const double* record, double* move, double* step1, double* step2)
{
    agArrayVectors(record, move, step1, step2);
}
KV_EXPORT void agCutVectors(const double* record, double* move, double* step1, double* step2)
{
    agArrayVectors(record, move, step1, step2);
}

KV_EXPORT void agArrayBox(const double* record, double* box)
{
    const ArrayRecord a = read(record);
    if (a.L < 0 || boxEmpty(box)) return;
    double result[6];
    cornerBox(a, box, result);
    std::copy(result, result + 6, box);
    agBoxAddPoints3(result, 2);
}

KV_EXPORT void agCutBox(const double* record, double* box, int32_t) { agArrayBox(record, box); }

KV_EXPORT int32_t agArrayCorners(const double* record, double* out, int32_t capacity, int32_t* written)
{
    return corners(record, out, capacity, written);
}

KV_EXPORT int32_t agArrayExpand(const double* record, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (opt(37) != 0) {
        KeepOption k12(12, 0);
        return corners(record, out, capacity, written);
    }
    const ArrayRecord a = read(record);
    double move[3] = {}, s1[3] = {}, s2[3] = {};
    agArrayVectors(record, move, s1, s2);
    if (opt(12) == 2 || !a.ok) return 0;
    const int64_t L = a.L, n1 = a.n1, n2 = a.n2;
    const ArrayClip& clip = arrayClip();
    if (!clip.on) {
        if (n1 * n2 > azimax / L || L * n1 * n2 > capacity) return kv::fail(1);
        translate(move, a.item, L, out);
        for (int64_t i = 1; i < n1; ++i) translate(s1, out + (i - 1) * L, L, out + i * L);
        for (int64_t j = 1; j < n2; ++j) translate(s2, out + (j - 1) * n1 * L, n1 * L, out + j * n1 * L);
        *written = static_cast<int32_t>(L * n1 * n2);
        return 0;
    }
    // The copies a plan view centred at (cx, cy) with half size R can show.
    double ib[6];
    if (!itemBox(a, ib)) ib[0] = ib[3] = a.P[0][0], ib[1] = ib[4] = a.P[0][1];
    const double cornersXY[4][2] = {{ib[0] + move[0], ib[1] + move[1]},
                                    {ib[3] + move[0], ib[1] + move[1]},
                                    {ib[0] + move[0], ib[4] + move[1]},
                                    {ib[3] + move[0], ib[4] + move[1]}};
    auto range = [&](const double* s, int64_t n, int64_t& first, int64_t& end) {
        const double len = std::hypot(s[0], s[1]);
        if (len == 0) {
            first = 0, end = 1;
            return;
        }
        const double c = ((clip.cx - a.P[1][0]) * s[0] + (clip.cy - a.P[1][1]) * s[1]) / len;
        double lo = 0, hi = 0;
        for (int i = 0; i < 4; ++i) {
            const double d = (cornersXY[i][0] - a.P[1][0]) * s[0] + (cornersXY[i][1] - a.P[1][1]) * s[1];
            lo = i == 0 ? d : std::min(lo, d);
            hi = i == 0 ? d : std::max(hi, d);
        }
        const double from = (c - clip.r - hi / len) / len, to = (c + clip.r - lo / len) / len;
        if (std::isnan(from) || std::isnan(to)) {
            first = n, end = 0;  // coordinates that are no numbers place no copy
            return;
        }
        first = clampIndex(from);
        end = clampIndex(to) + 1;
        first = std::max<int64_t>(first, 0);
        end = std::min(end, n);
    };
    int64_t i0, i1, j0, j1;
    range(s1, n1, i0, i1);
    range(s2, n2, j0, j1);
    if (i0 >= n1 || j0 >= n2 || i1 <= i0 || j1 <= j0) return 0;
    for (int c = 0; c < a.dim; ++c) move[c] += i0 * s1[c] + j0 * s2[c];
    const int64_t row = (i1 - i0) * L;
    // Every copy is known to fit before the first is made: a caller that
    // grows its room and asks again pays for no copies it cannot keep.
    if (L > capacity || row > capacity || j1 - j0 > capacity / std::max<int64_t>(row, 1)) return kv::fail(1);
    translate(move, a.item, L, out);
    for (int64_t i = 1; i < i1 - i0; ++i) translate(s1, out + (i - 1) * L, L, out + i * L);
    for (int64_t j = 1; j < j1 - j0; ++j) translate(s2, out + (j - 1) * row, row, out + j * row);
    *written = static_cast<int32_t>(row * (j1 - j0));
    return 0;
}

}  // extern "C"
