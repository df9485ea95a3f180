// Polygon validity of face streams and averaged vertex normals for smooth
// shading.
//
// Invariants
//  - agchek only reads; agampv and agavpc never read past a record or write
//    past capacity.
//  - Work levels are closed on every path.
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "graphics/faces.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/polyline.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;

// Sizes the fixed stacks of open groups in chek and ampv, so both compare against it before they
// push. chek reports the overflow as 21, ampv as 1.
constexpr int kMaxGroups = 100;

// The tolerance is squared so that it compares directly with dist2, which takes no square root: a
// tolerance of 0.01 becomes 0.0001.
double eps2()
{
    double eps = 0;
    m_a6z7eg(&eps);
    return eps * eps;
}

double dist2(const double* a, const double* b, int dim)
{
    double d = 0;
    for (int k = 0; k < dim; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return d;
}

// Reads the header at pos, so the caller must already know that pos < end. The sum is taken in 64
// bits so that a huge count cannot wrap round and pass; a count of 0 is a valid one-word record.
bool fitsIn(const double* s, int64_t pos, int64_t end)
{
    const int32_t count = headerCount(s + pos);
    return count >= 0 && pos + int64_t{count} + 1 <= end;
}

bool isCheckGroup(int32_t c) { return c == 35 || c == 38 || c == 39 || c == 48 || c == 156 || c == 157; }

// One face of agchek: 0 or its failure.
int32_t checkFace(const double* e, double* work, double e2)
{
    const int32_t code = headerCode16(e);
    const int32_t count = headerCount(e);
    if (count < 1) return 5;
    const int32_t format = lowInt(e + 1);
    const int32_t m = highInt(e + 1);
    const bool twoD = code > 10000;
    const int32_t dim = twoD ? 2 : 3;
    const int32_t stride = format == 9 || format == 10009 ? 6 : dim;
    const int32_t normalWords = code == 25 || code == 10025 ? 3 : 0;
    // The count must cover the format word, m coordinate values and, for codes 25 and 10025, the
    // three normal values behind them. With m = 12 that means at least 16, or 13 for the codes
    // without a normal.
    if (m < 0 || int64_t{m} + 1 + normalWords > count) return 5;
    const int32_t k = m / stride;
    const double* p = e + 2;
    if (k <= 2) return 23;
    // Only neighbours in storage order are compared. The last point may equal the first, since
    // that is how an already closed outline looks.
    for (int32_t i = 0; i + 1 < k; ++i)
        if (dist2(p + int64_t{i} * stride, p + int64_t{i + 1} * stride, dim) <= e2) return 24;
    if (!twoD) {
        double frame[12];
        m_a6tmlxx(p, k, stride, frame);
        // Compares the frame's last three values with the normal stored behind the points. This
        // applies to exactly three stored points; a triangle that repeats its first point has k =
        // 4 and is not compared.
        if (code == 25 && k == 3 && dist2(frame + 9, p + m, 3) > e2) return 26;
        for (int32_t i = 0; i < k; ++i) {
            double local[3];
            m_a6tr3(frame, p + int64_t{i} * stride, local);
            // The third local coordinate is the offset from the fitted plane, and squaring it
            // treats both sides alike. The other two become the flat outline for the crossing
            // test.
            if (local[2] * local[2] > e2) return 27;
            work[2 * i] = local[0], work[2 * i + 1] = local[1];
        }
    } else {
        for (int32_t i = 0; i < k; ++i) work[2 * i] = p[int64_t{i} * stride], work[2 * i + 1] = p[int64_t{i} * stride + 1];
    }
    int32_t n = k;
    // The crossing test gets a closed outline, so the first point is appended unless the last one
    // already lies within tolerance of it. A square stored as 4 points is passed with n = 5,
    // stored as 5 points it stays at 5.
    if (dist2(p, p + int64_t{k - 1} * stride, dim) > e2) {
        work[2 * n] = work[0], work[2 * n + 1] = work[1];
        ++n;
    }
    int32_t crossing = 0;
    if (const int32_t s = m_a6lcnj(work, n, &crossing)) return s;
    return crossing == 1 ? 28 : 0;
}

// Stops at the first failing face and returns its code. Groups are entered by stepping over just
// their header word, so their children pass through the same loop; the stack of ends serves only
// to limit the nesting.
int32_t chek(const double* s, int32_t words)
{
    kv::WorkLevel level("agchek");
    double* work = nullptr;
    // Two doubles a point and the closing point: the stream's own words bound it.
    if (m_adgwbd(words + 4, &work) != 0) return 10;
    const double e2 = eps2();
    int64_t ends[kMaxGroups];
    int open = 0;
    for (int64_t pos = 0; pos < words;) {
        while (open > 0 && pos >= ends[open - 1]) --open;
        if (!fitsIn(s, pos, words)) return 5;
        const double* e = s + pos;
        const int32_t code = headerCode16(e);
        if (isCheckGroup(code)) {
            if (open >= kMaxGroups) return 21;
            ends[open++] = pos + headerCount(e) + 1;
            pos += 1;
            continue;
        }
        if (code == 25 || code == 26 || code == 10025 || code == 10026)
            if (const int32_t st = checkFace(e, work, e2)) return st;
        pos += int64_t{headerCount(e)} + 1;
    }
    return 0;
}

// Position comes first in every layout, so callers read three values at each vertex and use this
// number only as the step to the next one.
int32_t valuesPerVertex(int32_t kind)
{
    switch (kind) {
    case 9: return 6;
    case 14: return 5;
    case 15: return 8;
    default: return 3;
    }
}

// Works in two passes: the first collects a reference for each vertex of the faces 25, the second
// sums the face normals per distinct point and scales the sums to length 1. normals needs three
// doubles for each distinct point, at worst three times capacity.
int32_t avpc(const double* s, int32_t words, double* normals, int32_t* offsets, int32_t* numbers, int32_t* distinct,
             int32_t capacity, int32_t* references)
{
    kv::WorkLevel level("agavpc");
    const int32_t room = words / 3 + 1;
    void** pointSlots = nullptr;
    void** normalSlots = nullptr;
    if (m_adgwba(room, &pointSlots) != 0 || m_adgwba(room, &normalSlots) != 0) return 10;
    auto** points = static_cast<const double**>(static_cast<void*>(pointSlots));
    auto** faceNormals = static_cast<const double**>(static_cast<void*>(normalSlots));
    int32_t n = 0;
    for (int64_t pos = 0; pos < words;) {
        if (!fitsIn(s, pos, words)) return 5;
        const double* e = s + pos;
        const int32_t code = headerCode16(e);
        if (code == 35 || code == 38 || code == 48) {
            pos += 1;
            continue;
        }
        if (code == 25) {
            const int32_t count = headerCount(e);
            const int32_t stride = valuesPerVertex(lowInt(e + 1));
            const int32_t m = highInt(e + 1);
            if (count < 1 || m < 0 || int64_t{m} + 4 > count) return 5;
            const int32_t k = m / stride;
            if (n + k > capacity || n + k > room) return 1;
            const double* p = e + 2;
            for (int32_t i = 0; i < k; ++i) {
                offsets[n] = static_cast<int32_t>(pos + 2 + int64_t{i} * stride);
                points[n] = p + int64_t{i} * stride;
                faceNormals[n] = p + m;
                ++n;
            }
            const double* last = p + int64_t{k - 1} * stride;
            // A closing point that exactly repeats the first would add the same face's normal
            // twice to one vertex. It keeps its offset and number, but its null normal leaves it
            // out of the sum.
            if (k > 1 && last[0] == p[0] && last[1] == p[1] && last[2] == p[2]) faceNormals[n - 1] = nullptr;
        }
        pos += int64_t{headerCount(e)} + 1;
    }
    int32_t classes = 0;
    // Fills numbers with the index of each reference's distinct point, which then selects the
    // triple in normals. Faces count equally whatever their size: normals (1,0,0) and (0,1,0) sum
    // to (1,1,0) and end as about (0.707,0.707,0).
    m_a6avccp(3, points, numbers, n, &classes);
    std::fill(normals, normals + 3 * static_cast<std::ptrdiff_t>(classes), 0.0);
    for (int32_t i = 0; i < n; ++i)
        if (faceNormals[i])
            for (int k = 0; k < 3; ++k) normals[3 * numbers[i] + k] += faceNormals[i][k];
    for (int32_t c = 0; c < classes; ++c) {
        double* v = normals + 3 * static_cast<std::ptrdiff_t>(c);
        const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Opposite face normals can cancel out, which leaves no direction to scale, so the whole
        // call fails with 9 instead of dividing by zero.
        if (len == 0) return 9;
        for (int k = 0; k < 3; ++k) v[k] /= len;
    }
    *distinct = classes;
    *references = n;
    return 0;
}

// Writes the faces 25 of run [0, words) with their averaged vertex normals.
int32_t writeRun(const double* run, int32_t words, double* out, int64_t capacity, int64_t& at, double* normals,
                 int32_t* offsets, int32_t* numbers, int32_t refCapacity)
{
    int32_t distinct = 0, refs = 0;
    // Must come before the loop, which takes its normals from these tables. Offsets count from the
    // start of run, as off does below, and rise steadily, so one forward cursor is enough to match
    // them.
    if (const int32_t s = avpc(run, words, normals, offsets, numbers, &distinct, refCapacity, &refs)) return s;
    int32_t cursor = 0;
    for (int64_t pos = 0; pos < words; pos += int64_t{headerCount(run + pos)} + 1) {
        const double* e = run + pos;
        if (headerCode16(e) != 25) continue;  // passed over, never misread as a face
        const int32_t stride = valuesPerVertex(lowInt(e + 1));
        const int32_t m = highInt(e + 1);
        const int32_t k = m / stride;
        const int32_t mm = 6 * k;
        if (at + mm + 5 > capacity) return 1;
        double* o = out + at;
        // The output uses format 9, six values per vertex, whatever the input format was. Four
        // vertices give mm = 24, a count of 28 and 29 words with the header.
        o[0] = kv::db::makeHeader(25, mm + 4);
        o[1] = kv::db::intPair(9, mm);
        for (int32_t i = 0; i < k; ++i) {
            const int64_t off = pos + 2 + int64_t{i} * stride;
            while (cursor < refs && offsets[cursor] < off) ++cursor;
            const double* v = run + off;
            std::memcpy(o + 2 + 6 * i, v, 3 * sizeof(double));
            // A vertex without a matching reference falls back to the normal of its own face.
            const double* nv = cursor < refs && offsets[cursor] == off ? normals + 3 * numbers[cursor] : e + 2 + m;
            std::memcpy(o + 5 + 6 * i, nv, 3 * sizeof(double));
        }
        std::memcpy(o + 2 + mm, e + 2 + m, 3 * sizeof(double));
        at += mm + 5;
    }
    return 0;
}

// Rebuilds groups 38 and 39 and hands each stretch that starts with a face 25 to writeRun. Other
// records met here are stepped over and do not reach the output.
int32_t ampv(const double* s, int32_t words, double* out, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("agampv");
    const int32_t refCapacity = words / 3 + 1;
    double* normals = nullptr;
    int32_t* offsets = nullptr;
    int32_t* numbers = nullptr;
    // A run can have at most words / 3 + 1 references, each with three normal values, which fits
    // in words + 3 doubles: 100 words give 34 references and 102 of 103 doubles.
    if (m_adgwbd(words + 3, &normals) != 0 || m_adgwbl(refCapacity, &offsets) != 0 ||
        m_adgwbl(refCapacity, &numbers) != 0)
        return 10;
    struct Open {
        int64_t end, slot;
    } open[kMaxGroups];
    int depth = 0;
    int64_t at = 0;
    // Group headers are written with count 0 and patched here once the input passes the group's
    // end, because six values per vertex can make the contents longer. Several groups may end at
    // the same position, hence the loop.
    auto closeUpTo = [&](int64_t pos) {
        while (depth > 0 && pos >= open[depth - 1].end) {
            --depth;
            const int64_t slot = open[depth].slot;
            out[slot] = kv::db::makeHeader(headerCode16(out + slot), static_cast<int32_t>(at - slot - 1));
        }
    };
    for (int64_t pos = 0; pos < words;) {
        closeUpTo(pos);
        if (!fitsIn(s, pos, words)) return 5;
        const double* e = s + pos;
        const int32_t code = headerCode16(e);
        if (code == 38 || code == 39) {
            if (depth >= kMaxGroups || at + 1 > capacity) return 1;
            open[depth++] = {pos + headerCount(e) + 1, at};
            out[at++] = kv::db::makeHeader(code, 0);
            pos += 1;
            continue;
        }
        if (code == 25) {
            // The run reaches to the end of the innermost open group, or of the stream, so normals
            // are averaged within one run and never across a group boundary. The work arrays are
            // reused for the next run.
            const int64_t end = depth > 0 ? open[depth - 1].end : words;
            if (const int32_t st = writeRun(e, static_cast<int32_t>(end - pos), out, capacity, at, normals, offsets,
                                            numbers, refCapacity))
                return st;
            pos = end;
            continue;
        }
        pos += int64_t{headerCount(e)} + 1;
    }
    closeUpTo(words);
    *count = static_cast<int32_t>(at);
    return 0;
}

}  // namespace

// azerr is set on success too, so a clean result clears an earlier code. A length of zero or less
// counts as valid and the stream is not read.
extern "C" KV_EXPORT int32_t agchek(const double* stream, int32_t words)
{
    const int32_t s = words > 0 ? chek(stream, words) : 0;
    azerr = s;
    return s;
}

// count is written only on success; after a failure, groups in out may still carry their
// provisional count of 0.
extern "C" KV_EXPORT int32_t agampv(const double* stream, int32_t words, double* out, int32_t capacity,
                                    int32_t* count)
{
    if (words < 0 || capacity < 0) return kv::fail(5);
    const int32_t s = ampv(stream, words, out, capacity, count);
    return s ? kv::fail(s) : 0;
}

// Here capacity limits the references, not the distinct points; one more than fits gives 1.
extern "C" KV_EXPORT int32_t agavpc(const double* stream, int32_t words, double* normals, int32_t* offsets,
                                    int32_t* numbers, int32_t* distinct, int32_t capacity, int32_t* references)
{
    if (words < 0) return kv::fail(5);
    const int32_t s = avpc(stream, words, normals, offsets, numbers, distinct, capacity, references);
    return s ? kv::fail(s) : 0;
}
