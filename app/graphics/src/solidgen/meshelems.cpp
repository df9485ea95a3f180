// Stored meshes (53, 54 and 64) expanded: their sizes are checked against
// their words before anything is read, then the grid goes through the
// patch meshes or the writers as the engine's switches say.
#include <optional>
#include <vector>

#include "db/counts.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/meshout.h"
#include "graphics/render.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "graphics/texcoords.h"
#include "hlwaz/status.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// Rows and columns of a mesh whose count holds values x m x k + fixed.
bool meshSizes(const double* e, int64_t values, int64_t fixed, int32_t* m, int32_t* k)
{
    // An element without any content words is turned away here, because the sizes are read from
    // word 1 next.
    const int32_t count = countOf(e);
    if (count < 1) return false;
    *m = lowInt(e + 1);
    *k = highInt(e + 1);
    // Zero passes: an empty grid is valid, and the callers end it with status 0 before they read
    // any points.
    if (*m < 0 || *k < 0) return false;
    // Checked: rows and columns near 2^31 pass 64 bits.
    const std::optional<int64_t> need = kv::counts::words(fixed, {values, *m, *k});
    // A 53 mesh of 4 x 5 points needs 3 * 4 * 5 + 2 = 62 counted words. A larger count is
    // accepted, a smaller one or an overflowed product is not.
    return need && int64_t{count} >= *need;
}

// Drawing mode asks whether a texture is selected, not whether one is on.
bool textureWanted() { return outlineMode() == 0 && texturing(); }

// Texture pairs of an m x k grid (3 doubles a point) into tex; 10 when the
// polylines of the unrolled mapping cannot be had.
int32_t gridTexture(const double* points, int32_t m, int32_t k, WorkArray& tex)
{
    // The narrowing casts below rely on the caller having checked that 3 * m * k fits 32 bits, as
    // both mesh53 and mesh54 do.
    const int64_t mk = int64_t{m} * k;
    if (tex.take(size_t(2 * mk))) return 10;
    const AgTextureState& t = TextureMapState;
    // A nonzero variant maps each point through the frame alone and needs no polylines.
    if (t.variant != 0) {
        agPlaneTexCoords(points, static_cast<int32_t>(mk), 3, t.frame, t.uScale, t.vScale, tex.data());
        return 0;
    }
    // The unrolled mapping is given two code-6 polylines, the first row and the first column of
    // the grid. For m = 4 and k = 5 they take 16 and 13 words, header included.
    WorkArray row, column;
    if (row.take(size_t(3 * int64_t{k} + 1)) || column.take(size_t(3 * int64_t{m} + 1))) return 10;
    row.data()[0] = header(6, 3 * k);
    std::copy_n(points, 3 * k, row.data() + 1);
    column.data()[0] = header(6, 3 * m);
    // Column points lie k points apart in the row-major grid, so each one is copied on its own.
    for (int32_t i = 0; i < m; ++i) std::copy_n(points + 3 * (int64_t{i} * k), 3, column.data() + 1 + 3 * i);
    return agsmtexvv(points, 3 * k, static_cast<int32_t>(3 * mk), row.data(), 3 * k + 1, column.data(), 3 * m + 1,
                     t.frame, t.uScale, t.vScale, tex.data());
}

// The reserved first word becomes the 38 (35) around w words written.
void wrap(double* out, int32_t w, int32_t* written)
{
    // With nothing written inside, the reserved word is dropped too, so no empty record is left
    // behind.
    if (w < 1) {
        *written = 0;
        return;
    }
    out[0] = header(outlineMode() == 0 ? 38 : 35, w);
    *written = w + 1;
}

// Word 1 holds rows and columns, word 2 the two flags c and d, and the points start at word 3,
// three doubles each and row by row. The caller has already set *written to 0, so the early
// returns report no output.
int32_t mesh53(const double* e, double* out, int32_t capacity, int32_t* written)
{
    int32_t m = 0, k = 0;
    if (!meshSizes(e, 3, 2, &m, &k)) return 5;
    if (m == 0 || k == 0) return 0;
    const double* points = e + 3;
    const int32_t c = lowInt(e + 2), d = highInt(e + 2);
    const int64_t mk = int64_t{m} * k;
    if (3 * mk > INT32_MAX) return 5;
    // Any nonzero box mode adds the points to the box; mode 2 wants nothing else and stops before
    // output is made.
    if (boxMode() != 0) {
        double box[6];
        if (const int32_t s = agBoxOfPoints(points, static_cast<int32_t>(mk), box, 1)) return s;
        if (boxMode() == 2) return 0;
    }
    kv::WorkLevel level("agsmsh");
    const int32_t loop = 3 * k, piece = 3 * m;
    // With either flag set, the result goes straight to out: no texture pairs are computed and no
    // enclosing record is put around it. The flag d goes with the row length 3 * k, c with the
    // column length 3 * m.
    if (c != 0 || d != 0)
        return agamsmt(points, nullptr, k, static_cast<int32_t>(3 * mk), &loop, &d, 1, &piece, &c, 1, out, capacity,
                       written);
    WorkArray tex;
    const bool textured = textureWanted();
    if (textured)
        if (const int32_t s = gridTexture(points, m, k, tex)) return s;
    // The first word of out is kept free for the enclosing header, so the writer gets out + 1 and
    // one word less of capacity.
    if (capacity < 1) return 1;
    int32_t w = 0;
    const int32_t s = agamsmt(points, textured ? tex.data() : nullptr, k, static_cast<int32_t>(3 * mk), &loop, &d, 1,
                              &piece, &c, 1, out + 1, capacity - 1, &w);
    // Wrapping happens before the status is returned, so words written ahead of a failure are
    // still enclosed and counted in *written.
    wrap(out, w, written);
    return s;
}

// Points start at word 2 here, since this kind has no flag word, and each entry is six doubles:
// the point followed by its normal.
int32_t mesh54(const double* e, double* out, int32_t capacity, int32_t* written)
{
    int32_t m = 0, k = 0;
    if (!meshSizes(e, 6, 1, &m, &k)) return 5;
    if (m == 0 || k == 0) return 0;
    const int64_t mk = int64_t{m} * k;
    if (6 * mk > INT32_MAX) return 5;
    if (boxMode() != 0) {
        double box[6];
        if (const int32_t s = agBoxElements3(e, countOf(e) + 1, box, 1)) return s;
        if (boxMode() == 2) return 0;
    }
    kv::WorkLevel level("agsmsh");
    const double* entries = e + 2;
    auto point = [&](int64_t i) { return entries + 6 * i; };
    // Outline mode with opt(0) == 1 gives one 64 record without normals or texture pairs. A 2 x 3
    // grid takes 3 * 6 + 3 = 21 words, and its header counts the 20 after it.
    if (outlineMode() == 1 && opt(0) == 1) {
        if (int64_t{capacity} < 3 * mk + 3) return 1;
        out[0] = header(64, static_cast<int32_t>(3 * mk + 2));
        out[1] = kv::db::intPair(m, k);
        out[2] = kv::db::intPair(0, 0);
        for (int64_t i = 0; i < mk; ++i) std::copy_n(point(i), 3, out + 3 + 3 * i);
        *written = static_cast<int32_t>(3 * mk + 3);
        return 0;
    }
    if (outlineMode() == 1) {
        // The wire grid is one polyline for each row and one for each column. A 2 x 3 grid takes 2
        // * (9 + 1) + 3 * (6 + 1) = 41 words, checked as a whole so that no partial grid is
        // written.
        const int64_t words = int64_t{m} * (3 * int64_t{k} + 1) + int64_t{k} * (3 * int64_t{m} + 1);
        if (words > capacity) return 1;
        int64_t at = 0;
        for (int32_t i = 0; i < m; ++i) {
            out[at++] = header(6, 3 * k);
            for (int32_t j = 0; j < k; ++j, at += 3) std::copy_n(point(int64_t{i} * k + j), 3, out + at);
        }
        for (int32_t j = 0; j < k; ++j) {
            out[at++] = header(6, 3 * m);
            for (int32_t i = 0; i < m; ++i, at += 3) std::copy_n(point(int64_t{i} * k + j), 3, out + at);
        }
        *written = static_cast<int32_t>(at);
        return 0;
    }
    // The mesh writer takes points and normals as separate arrays, so the interleaved entries are
    // split into work memory first.
    WorkArray points, normals, tex;
    const bool withNormals = outlineMode() == 0 && opt(6) != 0;
    if (points.take(size_t(3 * mk)) || (withNormals && normals.take(size_t(3 * mk)))) return 10;
    for (int64_t i = 0; i < mk; ++i) {
        std::copy_n(point(i), 3, points.data() + 3 * i);
        if (withNormals) std::copy_n(point(i) + 3, 3, normals.data() + 3 * i);
    }
    const bool textured = textureWanted();
    if (textured)
        if (const int32_t s = gridTexture(points.data(), m, k, tex)) return s;
    if (capacity < 1) return 1;
    int32_t w = 0;
    // Both direction flags are 1, so the paired writer treats no line as a duplicate and keeps the
    // normals if its own options allow them.
    const int32_t s = agMeshOutPaired(points.data(), withNormals ? normals.data() : nullptr,
                                      textured ? tex.data() : nullptr, m, k, 1, 1, out + 1, capacity - 1, &w);
    wrap(out, w, written);
    return s;
}

// The count is checked against the length passed in before word 2 is read, and meshSizes then
// checks the grid against the count.
int32_t mesh64(const double* e, int32_t length, double* out, int32_t capacity, int32_t* written)
{
    if (length < 3 || countOf(e) < 2 || countOf(e) > length - 1) return 5;
    const int32_t bits = lowInt(e + 2);
    // G is the number of doubles for each point: 3, plus 3 for a normal (bit 1) and 2 for a
    // texture pair (bit 2), so between 3 and 8.
    const int64_t G = 3 + (bits & 1 ? 3 : 0) + (bits & 2 ? 2 : 0);
    int32_t m = 0, k = 0;
    if (!meshSizes(e, G, 2, &m, &k)) return 5;
    const int64_t mk = int64_t{m} * k;
    if (G * mk > INT32_MAX) return 5;
    if (boxMode() != 0) {
        double box[6];
        if (const int32_t s = agBoxElements3(e, countOf(e) + 1, box, 1)) return s;
        if (boxMode() == 2) return 0;
    }
    // These options take the element as it stands, including any counted words beyond the grid.
    if (opt(0) == 1 || opt(22) == 1) {
        const int32_t words = countOf(e) + 1;
        if (words > capacity) return 1;
        std::copy_n(e, words, out);
        *written = words;
        return 0;
    }
    const double* points = e + 3;
    const double* normals = nullptr;
    const double* tex = nullptr;
    int32_t flag = 0;
    if (outlineMode() == 0) {
        // The data lies in blocks, not interleaved. For 2 x 2 points with both bits set, points
        // start at word 3, normals at 15 and pairs at 27. The flag must be 1 along with normals,
        // because agMeshOut drops them when both directions are flat.
        if (bits & 1) normals = points + 3 * mk, flag = 1;
        if (bits & 2) tex = points + 3 * mk + (normals ? 3 * mk : 0);
    }
    return agMeshOut(points, normals, tex, m, k, flag, flag, out, capacity, written);
}

// Only a nonzero status goes through kv::fail; success leaves it uncalled.
int32_t status(int32_t s) { return s ? kv::fail(s) : 0; }

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

// No length is passed, so the sizes are checked against the element's own count only. Codes other
// than 53 and 54 succeed with nothing written.
int32_t agsmsh(const double* element, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    switch (code32(element)) {
    case 53: return status(mesh53(element, out, capacity, written));
    case 54: return status(mesh54(element, out, capacity, written));
    default: return 0;
    }
}

// Unlike agsmsh, this takes the element's length and does not look at its code, so the caller must
// pass a 64 element.
int32_t agsMesh64(const double* element, int32_t length, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    return status(mesh64(element, length, out, capacity, written));
}
