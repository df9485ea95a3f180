// Swept grids cut into patches (one per profile loop and path piece), each
// given vertex normals as its smoothness asks and handed to agMeshOut; the
// grid's wire frame; and the vertex normals of a grid.
#include <algorithm>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/meshout.h"
#include "graphics/render.h"
#include "hlwa6/arc.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "render/faces.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

// One range type serves both axes of the grid: for a loop it spans columns within a row, for a
// piece it spans whole rows. A flag of 1 asks patchMeshes for smooth normals in that direction,
// while any nonzero flag lets wireFrame thin its lines.
struct Band {
    int32_t first;  // first column of a loop; rows of a piece
    int32_t count;
    int32_t flag;
};

// Lays the loops end to end over the a columns of a row. Sizes count doubles, so they must be
// non-negative multiples of 3: sizes 12 and 9 with a = 7 give columns 0-3 and 4-6. The loops may
// cover fewer than a columns but not more. An empty loop is kept with count 0, so every user of
// the list has to skip it.
bool readLoops(const int32_t* sizes, const int32_t* flags, int32_t n, int32_t a, std::vector<Band>& out)
{
    if (n < 0) return false;
    // The running column is 64-bit so that the sum with the next size cannot overflow before it is
    // compared with a.
    int64_t at = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (sizes[k] < 0 || sizes[k] % 3 != 0 || at + sizes[k] / 3 > a) return false;
        out.push_back({static_cast<int32_t>(at), sizes[k] / 3, flags[k]});
        at += sizes[k] / 3;
    }
    return true;
}

// The pieces' row ranges over R rows: each after the first starts on the
// last row of the one before, none runs past the last row.
std::vector<Band> pieceRows(const int32_t* sizes, const int32_t* flags, int32_t n, int32_t R)
{
    std::vector<Band> rows;
    int32_t done = 0, cursor = 0;
    for (int32_t k = 0; k < n && done < R; ++k) {
        // Unlike loop sizes, piece sizes are not rejected: one below 3 yields no rows and is
        // skipped, and one that is too long is clipped to the rows left.
        const int32_t r = std::min(std::max(sizes[k], 0) / 3, R - done);
        if (r <= 0) continue;
        rows.push_back({cursor, r, flags[k]});
        done += r;
        if (done >= R) break;
        // The next piece starts on the row just used, so both counters step back by one and that
        // row is counted again. With R = 6 and sizes 12 and 9 the pieces become rows 0-3 and 3-5;
        // with R = 5 the second is clipped to rows 3-4.
        cursor += r - 1;
        done -= 1;
    }
    return rows;
}

int32_t thinning(int32_t n, int32_t flag)
{
    if (flag == 0 || opt(27) == 0) return 0;
    return n >= 80 ? 4 : n >= 40 ? 3 : n >= 20 ? 2 : n >= 10 ? 1 : 0;
}

bool sameXYZ(const double* p, const double* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; }

// Builds vertex normals in three passes: each quad's normal is added to its four corners, boundary
// vertices of one class get their common sum, and the sums are scaled to unit length last. A grid
// with a single row or column has no quads and ends with zero normals.
int32_t meshNormals(const double* p, int32_t rows, int32_t cols, double* normals)
{
    const int64_t n = int64_t{rows} * cols;
    std::fill(normals, normals + 3 * std::max<int64_t>(n, 0), 0.0);
    if (rows < 1 || cols < 1) return 0;
    auto P = [&](int32_t i, int32_t j) { return p + 3 * (int64_t{i} * cols + j); };
    auto Nm = [&](int32_t i, int32_t j) { return normals + 3 * (int64_t{i} * cols + j); };
    for (int32_t i = 0; i + 1 < rows; ++i)
        for (int32_t j = 0; j + 1 < cols; ++j) {
            double q[3];
            // A quad for which no normal can be computed adds nothing, so its corners depend on
            // their other quads alone.
            if (m_a6pnr3P4(P(i, j), P(i, j + 1), P(i + 1, j + 1), P(i + 1, j), q) != 0) continue;
            for (double* t : {Nm(i, j), Nm(i, j + 1), Nm(i + 1, j + 1), Nm(i + 1, j)})
                for (int32_t c = 0; c < 3; ++c) t[c] += q[c];
        }
    if (rows >= 2 && cols >= 2) {
        std::vector<int32_t> ring, classes;
        try {
            // The four sides hold 2(cols - 1) + 2(rows - 1) vertices at most; a grid of 3 rows and
            // 4 columns gives 3 + 2 + 3 + 2 = 10.
            ring.reserve(size_t(2 * int64_t{cols} + 2 * int64_t{rows} - 4));
            // One side from corner to corner, left out when it collapses.
            auto side = [&](int32_t i, int32_t j, int32_t di, int32_t dj, int32_t steps) {
                bool collapsed = true;
                for (int32_t k = 1; k <= steps && collapsed; ++k)
                    collapsed = sameXYZ(P(i + k * di, j + k * dj), P(i, j));
                // When a whole side lies on one point, as at the tip of a cone, its vertices would
                // otherwise fall together and share one summed normal. Left out, they mostly keep
                // the sums of their own neighbouring quads.
                if (collapsed) return;
                // The end corner is not pushed because the next side starts there; pushing it here
                // would count its normal twice in the class sum. Entries are offsets in doubles,
                // three per vertex, and index both points and normals.
                for (int32_t k = 0; k < steps; ++k)
                    ring.push_back(static_cast<int32_t>(3 * (int64_t{i + k * di} * cols + j + k * dj)));
            };
            side(0, 0, 0, 1, cols - 1);
            side(0, cols - 1, 1, 0, rows - 1);
            side(rows - 1, cols - 1, 0, -1, cols - 1);
            side(rows - 1, 0, -1, 0, rows - 1);
            classes.resize(ring.size());
        } catch (const std::bad_alloc&) {
            // The normals are left as unscaled sums on this return, so a caller must not use them
            // after a failure.
            return 1;
        }
        int32_t groups = 0;
        const int32_t count = static_cast<int32_t>(ring.size());
        m_a6avcc(3, p, ring.data(), classes.data(), count, &groups);
        std::vector<double> sums;
        try {
            sums.assign(size_t(3 * std::max(groups, 0)), 0.0);
        } catch (const std::bad_alloc&) {
            return 1;
        }
        // Summing and writing back are separate loops because each member must receive the
        // finished sum of its class. This makes shading continuous where two edges of the grid
        // meet, such as the seam of a closed loop.
        for (int32_t k = 0; k < count; ++k)
            if (classes[k] >= 0 && classes[k] < groups)
                for (int32_t c = 0; c < 3; ++c) sums[3 * classes[k] + c] += normals[ring[k] + c];
        for (int32_t k = 0; k < count; ++k)
            if (classes[k] >= 0 && classes[k] < groups)
                for (int32_t c = 0; c < 3; ++c) normals[ring[k] + c] = sums[3 * classes[k] + c];
    }
    for (int64_t k = 0; k < n; ++k) {
        double* v = normals + 3 * k;
        const double len = std::sqrt(dot3(v, v));
        // A vertex that got no quad normal, or whose normals cancel out, stays zero instead of
        // being divided by zero.
        if (len > 0)
            for (int32_t c = 0; c < 3; ++c) v[c] /= len;
    }
    return 0;
}

// Draws selected rows as lines around the loops, then selected columns as lines along the path.
// With direct drawing the lines go straight to OpenGL, out is untouched and written becomes 0;
// otherwise each line is a record of code 6. Status 1 means the buffer is full, and written then
// counts the complete records before that point.
int32_t wireFrame(const double* p, int32_t a, int32_t R, const std::vector<Band>& loops,
                  const std::vector<Band>& pieces, double* out, int32_t capacity, int32_t* written)
{
    const bool gl = directDraw() > 0;
    const int64_t M = 3 * int64_t{a};
    const double t = lengthTolerance(), t2 = t * t;
    int64_t used = 0;
    std::optional<kvrender::ClientArrays> arrays;
    if (gl) {
        arrays.emplace();
        arrays->vertex(true);
    }
    auto rowLine = [&](int32_t row) -> int32_t {
        for (const Band& l : loops) {
            if (l.count == 0) continue;
            const double* first = p + row * M + 3 * l.first;
            if (gl) {
                glVertexPointer(3, GL_DOUBLE, 0, first);
                glDrawArrays(GL_LINE_STRIP, 0, l.count);
                continue;
            }
            // Room is checked for the full point count before any point is dropped, so a row can
            // be refused although its reduced form would have fitted.
            if (int64_t{capacity} - used < 3 * int64_t{l.count} + 1) return 1;
            double* rec = out + used;
            // Word 0 is reserved for the header, whose count is known only after close points have
            // been dropped.
            int64_t k = 1;
            const double* last = first;
            std::copy_n(first, 3, rec + k);
            k += 3;
            for (int32_t c = 1; c < l.count; ++c) {
                const double* q = first + 3 * c;
                // The distance is measured from the last point kept, not from the previous point,
                // so a run of tiny steps still yields a point once it has moved beyond the
                // tolerance.
                if (dist2(q, last) <= t2) continue;
                std::copy_n(q, 3, rec + k);
                k += 3;
                last = q;
            }
            // Below 7 words there are fewer than two points and no line; used has not moved, so
            // the next record overwrites the attempt. With three points kept, k is 10, the header
            // count 9, and used grows by 10.
            if (k < 7) continue;
            rec[0] = header(6, static_cast<int32_t>(k - 1));
            used += k;
        }
        return 0;
    };
    // Draws one column through all R rows, regardless of piece limits. In OpenGL mode the stride
    // of a whole row lets the array be read down the column without copying.
    auto generator = [&](int32_t column) -> int32_t {
        if (gl) {
            glVertexPointer(3, GL_DOUBLE, static_cast<GLsizei>(M * sizeof(double)), p + 3 * column);
            glDrawArrays(GL_LINE_STRIP, 0, R);
            return 0;
        }
        if (int64_t{capacity} - used < 3 * int64_t{R} + 1) return 1;
        out[used++] = header(6, 3 * R);
        for (int32_t r = 0; r < R; ++r) {
            std::copy_n(p + r * M + 3 * column, 3, out + used);
            used += 3;
        }
        return 0;
    };
    int32_t s = 0;
    int32_t done = 0;
    for (size_t k = 0; s == 0 && k < pieces.size(); ++k) {
        const Band& piece = pieces[k];
        // After the first piece the shared row was drawn already.
        const int32_t first = k == 0 ? piece.first : piece.first + 1;
        // Later pieces lose their first row here, so a second piece of 12 rows has 11 left to
        // draw, and thinning is chosen from that reduced count.
        const int32_t r = std::min(k == 0 ? piece.count : piece.count - 1, R - done);
        if (r <= 0) continue;
        const int32_t m = thinning(r, piece.flag);
        for (int32_t i = 0; i < r;) {
            if ((s = rowLine(first + i)) != 0) break;
            if (i == r - 1) break;
            // Clamping to r - 1 makes sure the last row of the piece is drawn whatever the step.
            // With r = 12 and m = 1 the rows are 0, 2, 4, 6, 8, 10 and 11.
            i = std::min(i + m + 1, r - 1);
        }
        done += r;
    }
    const double* lastVisited = nullptr;
    for (size_t k = 0; s == 0 && k < loops.size(); ++k) {
        const Band& l = loops[k];
        if (l.count == 0) continue;
        const int32_t m = thinning(l.count, l.flag);
        int32_t i = 0;
        // If this loop starts where the previous one ended, judged on row 0 by exact equality, its
        // first column would repeat a line already drawn, so drawing starts one step further. A
        // loop of a single column still starts at 0.
        if (lastVisited && sameXYZ(p + 3 * l.first, lastVisited)) i = std::min(m + 1, l.count - 1);
        for (; i < l.count;) {
            if ((s = generator(l.first + i)) != 0) break;
            if (i == l.count - 1) break;
            i = std::min(i + m + 1, l.count - 1);
        }
        lastVisited = p + 3 * (l.first + l.count - 1);
    }
    *written = gl ? 0 : static_cast<int32_t>(used);
    return s;
}

// Appends one mesh after another to the caller's buffer and keeps the fill level, so patchMeshes
// need not track offsets.
class Patches {
public:
    Patches(double* out, int32_t capacity) : out_(out), capacity_(capacity) {}
    int32_t write(const double* p, const double* n, const double* t, int32_t rows, int32_t cols, int32_t rf,
                  int32_t cf)
    {
        int32_t w = 0;
        const int32_t left = static_cast<int32_t>(std::min<int64_t>(int64_t{capacity_} - used_, INT32_MAX));
        const int32_t s = agMeshOut(p, n, t, rows, cols, rf, cf, out_ + used_, left, &w);
        // The fill level grows by what agMeshOut reports even when it fails, so used() includes
        // any words reported for the failing mesh.
        used_ += w;
        return s;
    }
    int32_t used() const { return static_cast<int32_t>(used_); }

private:
    double* out_;
    int32_t capacity_;
    int64_t used_ = 0;
};

// Visits each pair of loop and piece and picks one of four outputs from their flags. Smooth both
// ways gives one patch with shared normals, smooth one way gives strips that keep a crease in the
// other direction, and neither gives a patch without normals. On failure written still tells how
// far the output got.
int32_t patchMeshes(const double* points, const double* tex, int32_t a, int32_t, const std::vector<Band>& loops,
                    const std::vector<Band>& pieces, double* out, int32_t capacity, int32_t* written)
{
    const int64_t M = 3 * int64_t{a};
    const bool withNormals = opt(6) != 0;
    const double* texture = TextureMapState.on != 0 ? tex : nullptr;
    int64_t maxRows = 0;
    for (const Band& p : pieces) maxRows = std::max<int64_t>(maxRows, p.count);
    const int64_t cells = maxRows * a;
    kv::WorkLevel level("agamsmt");
    WorkArray W, N, T, W2, T2;
    // Buffers are sized for the longest piece at full grid width, so they fit every pair and are
    // reused without growing. W2 and T2 hold strips two columns wide: 6 coordinates and 4 texture
    // values per row.
    if (W.take(size_t(3 * cells)) || (withNormals && N.take(size_t(3 * cells))) ||
        (texture && T.take(size_t(2 * cells))) || W2.take(size_t(6 * maxRows)) ||
        (texture && T2.take(size_t(4 * maxRows))))
        return 10;
    Patches o(out, capacity);
    auto done = [&](int32_t s) {
        *written = o.used();
        return s;
    };
    for (const Band& l : loops) {
        const int32_t c = l.count;
        if (c == 0) continue;
        for (const Band& piece : pieces) {
            const int32_t r = piece.count;
            const double* patch = points + piece.first * M;
            const double* ptex = texture ? texture + 2 * (int64_t{piece.first} * a) : nullptr;
            // With several loops, one loop's columns are separated by the others' in each row,
            // while agmeshv and agMeshOut take a grid without gaps. The loop is therefore packed
            // into W, c points per row; a single loop is read in place.
            if (loops.size() > 1) {
                for (int32_t i = 0; i < r; ++i) {
                    std::copy_n(points + (piece.first + i) * M + 3 * l.first, 3 * c, W.data() + 3 * int64_t{i} * c);
                    if (texture)
                        std::copy_n(texture + 2 * ((int64_t{piece.first} + i) * a + l.first), 2 * c,
                                    T.data() + 2 * int64_t{i} * c);
                }
                patch = W.data();
                ptex = texture ? T.data() : nullptr;
            }
            if (l.flag == 1 && withNormals) {
                if (piece.flag == 1) {
                    if (agmeshv(patch, r, c, N.data())) return done(4);
                    if (const int32_t s = o.write(patch, N.data(), ptex, r, c, 1, 1)) return done(s);
                } else {
                    // Smooth around the loop but not along the path: each pair of rows gets its
                    // own normals, so an inner row is written twice with different normals. Five
                    // rows give four strips.
                    for (int32_t i = 0; i + 1 < r; ++i) {
                        const double* grid = patch + 3 * int64_t{i} * c;
                        if (agmeshv(grid, 2, c, N.data())) return done(4);
                        if (const int32_t s =
                                o.write(grid, N.data(), ptex ? ptex + 2 * int64_t{i} * c : nullptr, 2, c, 0, 1))
                            return done(s);
                    }
                }
            } else if (piece.flag == 1 && withNormals) {
                // Smooth along the path but not around the loop: each pair of neighbouring columns
                // is copied into W2, because normals need a compact grid of two columns. The 6
                // doubles copied per row are two adjacent points.
                for (int32_t j = 0; j + 1 < c; ++j) {
                    for (int32_t i = 0; i < r; ++i) {
                        std::copy_n(patch + 3 * (int64_t{i} * c + j), 6, W2.data() + 6 * int64_t{i});
                        if (ptex) std::copy_n(ptex + 2 * (int64_t{i} * c + j), 4, T2.data() + 4 * int64_t{i});
                    }
                    if (agmeshv(W2.data(), r, 2, N.data())) return done(4);
                    if (const int32_t s = o.write(W2.data(), N.data(), ptex ? T2.data() : nullptr, r, 2, 1, 0))
                        return done(s);
                }
            } else {
                // Also taken for smooth flags when option 6 switches normals off.
                if (const int32_t s = o.write(patch, nullptr, ptex, r, c, 0, 0)) return done(s);
            }
        }
    }
    return done(0);
}

// Writes the raw grid of each pair with its two smoothness flags and no normals or texture.
int32_t plainMeshes(const double* points, int32_t a, const std::vector<Band>& loops, const std::vector<Band>& pieces,
                    double* out, int32_t capacity, int32_t* written)
{
    const int64_t M = 3 * int64_t{a};
    int64_t used = 0;
    for (const Band& l : loops) {
        if (l.count == 0) continue;
        for (const Band& piece : pieces) {
            // Three leading words plus the points: 4 columns by 5 rows take 63 words, and the
            // header count is 62. The whole record is checked first, so a full buffer ends with
            // complete records only.
            const int64_t words = 3 * int64_t{l.count} * piece.count + 3;
            if (words - 1 > INT32_MAX || int64_t{capacity} - used < words) {
                *written = static_cast<int32_t>(used);
                return 1;
            }
            out[used++] = header(53, static_cast<int32_t>(words - 1));
            out[used++] = kv::db::intPair(piece.count, l.count);
            out[used++] = kv::db::intPair(piece.flag, l.flag);
            for (int32_t i = 0; i < piece.count; ++i) {
                std::copy_n(points + (piece.first + i) * M + 3 * l.first, 3 * l.count, out + used);
                used += 3 * l.count;
            }
        }
    }
    *written = static_cast<int32_t>(used);
    return 0;
}

int32_t status(int32_t s) { return s ? kv::fail(s) : 0; }

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

// Entry point that turns the flat arrays into column and row ranges and chooses the output form.
// The length b counts doubles, so b = 60 with a = 4 gives 5 rows; a trailing partial row is
// ignored. Nothing is written, and 0 returned, when a is not positive.
int32_t agamsmt(const double* points, const double* texCoords, int32_t a, int32_t b, const int32_t* loopSizes,
                const int32_t* loopFlags, int32_t loops, const int32_t* pieceSizes, const int32_t* pieceFlags,
                int32_t pieces, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (a <= 0) return 0;
    const int32_t R = static_cast<int32_t>(std::max(b, 0) / (3 * int64_t{a}));
    if (outlineMode() != 0) {
        // The mark is only ever raised here, so an earlier higher value survives.
        PrimitiveClassMark = std::max(PrimitiveClassMark, 1);
        if (outlineMode() == 1)
            return agGridWireFrame(points, a, b, loopSizes, loopFlags, loops, pieceSizes, pieceFlags, pieces, out,
                                   capacity, written);
        return agGridPointList(points, a, R, out, capacity, written);
    }
    PrimitiveClassMark = std::max(PrimitiveClassMark, 2);
    std::vector<Band> loopList;
    if (!readLoops(loopSizes, loopFlags, loops, a, loopList)) return kv::fail(5);
    const std::vector<Band> rows = pieceRows(pieceSizes, pieceFlags, std::max(pieces, 0), R);
    // Plain meshes take precedence over the choice of normals, and texture coordinates are not
    // passed on.
    if (opt(10) == 1) return status(plainMeshes(points, a, loopList, rows, out, capacity, written));
    return status(patchMeshes(points, texCoords, a, R, loopList, rows, out, capacity, written));
}

int32_t agmeshv(const double* points, int32_t rows, int32_t columns, double* normals)
{
    kv::WorkLevel level("agmeshv");
    return status(meshNormals(points, rows, columns, normals));
}

// Reached from agamsmt in outline mode 1 but also callable by itself, so it derives the rows and
// checks the loops again; it leaves PrimitiveClassMark alone.
int32_t agGridWireFrame(const double* points, int32_t a, int32_t b, const int32_t* loopSizes,
                        const int32_t* loopFlags, int32_t loops, const int32_t* pieceSizes, const int32_t* pieceFlags,
                        int32_t pieces, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (a <= 0) return 0;
    const int32_t R = static_cast<int32_t>(std::max(b, 0) / (3 * int64_t{a}));
    std::vector<Band> loopList;
    if (!readLoops(loopSizes, loopFlags, loops, a, loopList)) return kv::fail(5);
    const std::vector<Band> rows = pieceRows(pieceSizes, pieceFlags, std::max(pieces, 0), R);
    return status(wireFrame(points, a, R, loopList, rows, out, capacity, written));
}
