// Sweep meshes to output: the paired-grid writer per path piece and
// profile piece, vertex arrays in the current display list, the wire frame
// of station and generator lines, and the point list.
//
// Invariants
//  - Client arrays are disabled, texture generation given back and the
//    work level closed on every exit from drawing.
#include <algorithm>
#include <optional>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/meshout.h"
#include "graphics/render.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "indexarray.h"
#include "render/faces.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

// A run of the mesh in points, not doubles. Kind 0 means that the points come in pairs, each pair
// being one straight segment with its own two ends; with another kind, neighbouring points are
// joined.
struct Span {
    int32_t first;  // first column or row
    int32_t count;  // columns or rows
    int32_t kind;
};

// A piece table to spans; false when it runs past `limit`.
bool readSpans(const int32_t* sizes, const int32_t* kinds, int32_t n, int64_t limit, std::vector<Span>& out)
{
    if (n < 0) return false;
    int64_t at = 0;
    for (int32_t k = 0; k < n; ++k) {
        // Sizes are in doubles and must be whole points; the sum is 64 bits wide so a long table
        // cannot wrap past the limit. On false, out keeps the spans read so far. A table that ends
        // before the limit is accepted, and the rest goes unused.
        if (sizes[k] < 0 || sizes[k] % 3 != 0 || at + sizes[k] / 3 > limit) return false;
        out.push_back({static_cast<int32_t>(at), sizes[k] / 3, kinds[k]});
        at += sizes[k] / 3;
    }
    return true;
}

// The number of lines left out between two that are drawn. With option 27 on, a run of 45 gives 3,
// so every fourth line is drawn; below 10 none is left out.
int32_t thinning(int32_t n)
{
    if (opt(27) == 0) return 0;
    return n >= 80 ? 4 : n >= 40 ? 3 : n >= 20 ? 2 : n >= 10 ? 1 : 0;
}

// An exact comparison, which suits points that were copied rather than computed again.
bool sameXYZ(const double* p, const double* q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; }

// The points of a piece a line goes through: the first of every pair and
// the end of the last (kind 0), or all of them.
std::vector<int32_t> linePoints(const Span& s)
{
    std::vector<int32_t> v;
    if (s.kind == 0) {
        if (s.count / 2 == 0) return v;
        // Six points from 0 are the pairs (0,1), (2,3), (4,5) and give 0, 2, 4, 5: the second
        // point of a pair repeats the first of the next. An odd point at the end is ignored, and a
        // single point gives no line.
        for (int32_t k = 0; k < s.count / 2; ++k) v.push_back(s.first + 2 * k);
        v.push_back(s.first + 2 * (s.count / 2) - 1);
    } else {
        for (int32_t k = 0; k < s.count; ++k) v.push_back(s.first + k);
    }
    return v;
}

// One code 6 record per span; point(k) gives the k-th point.
template <class Point>
int32_t wireRecords(const std::vector<Span>& spans, Point point, double* out, int32_t capacity, int32_t* written)
{
    int64_t used = 0;
    for (const Span& s : spans) {
        const std::vector<int32_t> pts = linePoints(s);
        if (pts.empty()) continue;
        const int64_t words = 3 * int64_t(pts.size()) + 1;
        // Records are written whole or not at all: four points need 12 doubles and a header, 13
        // words. When one does not fit, written still covers the complete records before it.
        if (int64_t{capacity} - used < words) {
            *written = static_cast<int32_t>(used);
            return 1;
        }
        out[used++] = header(6, static_cast<int32_t>(words - 1));
        for (int32_t k : pts) {
            std::copy_n(point(k), 3, out + used);
            used += 3;
        }
    }
    *written = static_cast<int32_t>(used);
    return 0;
}

// Each strip fills the index buffer from its start again, which works because glDrawElements has
// read client indices by the time it returns. The buffer must hold the longest strip.
template <class Index>
void wireStrips(const std::vector<Span>& spans, Index index, uint32_t* at)
{
    for (const Span& s : spans) {
        const std::vector<int32_t> pts = linePoints(s);
        if (pts.empty()) continue;
        for (size_t k = 0; k < pts.size(); ++k) at[k] = index(pts[k]);
        glDrawElements(GL_LINE_STRIP, static_cast<GLsizei>(pts.size()), GL_UNSIGNED_INT, at);
    }
}

struct Mesh {
    const double* v;
    const double* n;
    const double* t;
    // N is the number of vertices in a row and rows the number of stations; vertex (r, c) starts
    // at v + 3 * (r * N + c). Normals have 3 doubles a vertex, texture coordinates 2, and either
    // pointer may be null.
    int32_t N, rows;
    std::vector<Span> profile, path;
};

// The rows or columns of a span a wire frame visits; after a junction a
// run passes over up to m + extra of them, keeping one.
template <class F>
int32_t visit(const Span& s, bool junction, int32_t extra, F f)
{
    if (s.kind == 0) {
        const int32_t pairs = s.count / 2;
        if (pairs == 0) return 0;
        // Takes the first row of each pair and finally the second of the last: 8 rows give 0, 2,
        // 4, 6, 7. At a junction pair 0 is passed over, because the span before has already drawn
        // that line.
        for (int32_t k = junction ? 1 : 0; k < pairs; ++k)
            if (const int32_t st = f(s.first + 2 * k)) return st;
        return f(s.first + 2 * pairs - 1);
    }
    if (s.count == 0) return 0;
    const int32_t m = thinning(s.count);
    // The last line is always kept, because the step is cut to count - 1. With 12 rows and m = 1
    // the visits are 0, 2, 4, 6, 8, 10, 11; after a junction with extra 1 they start at 2.
    for (int32_t k = junction ? std::min(m + extra, s.count - 1) : 0; k < s.count;) {
        if (const int32_t st = f(s.first + k)) return st;
        if (k == s.count - 1) break;
        k = std::min(k + m + 1, s.count - 1);
    }
    return 0;
}

// Draws or writes one line along the profile for each chosen row, then one along the path for each
// chosen column. When it draws, out stays untouched and written is 0.
int32_t wireFrame(const Mesh& g, double* out, int32_t capacity, int32_t* written)
{
    const bool gl = directDraw() > 0 || opt(0) == 3;
    // Both are optional so that writing records touches no GL state. The arrays are declared last
    // and so destroyed first, on every return.
    std::optional<IndexArray> index;
    std::optional<kvrender::ClientArrays> arrays;
    if (gl) {
        index.emplace("agwsmmv", std::max<int64_t>(std::max(g.rows, g.N) + 1, 4));
        if (!index->ok()) return 10;
        arrays.emplace();
        arrays->vertex(true);
        glVertexPointer(3, GL_DOUBLE, 0, g.v);
    }
    int64_t used = 0;
    auto left = [&] { return static_cast<int32_t>(std::min<int64_t>(int64_t{capacity} - used, INT32_MAX)); };
    auto row = [&](int32_t r) -> int32_t {
        if (gl) {
            wireStrips(g.profile, [&](int32_t c) { return static_cast<uint32_t>(int64_t{r} * g.N + c); },
                       index->data());
            return 0;
        }
        int32_t w = 0;
        const int32_t s = wireRecords(
            g.profile, [&](int32_t c) { return g.v + 3 * (int64_t{r} * g.N + c); }, out + used, left(), &w);
        // Added even when the call failed, so that written covers the whole records that did fit.
        used += w;
        return s;
    };
    auto column = [&](int32_t c) -> int32_t {
        if (gl) {
            wireStrips(g.path, [&](int32_t r) { return static_cast<uint32_t>(int64_t{r} * g.N + c); }, index->data());
            return 0;
        }
        int32_t w = 0;
        const int32_t s = wireRecords(
            g.path, [&](int32_t r) { return g.v + 3 * (int64_t{r} * g.N + c); }, out + used, left(), &w);
        used += w;
        return s;
    };
    int32_t s = 0;
    for (size_t k = 0; s == 0 && k < g.path.size(); ++k) {
        const Span& p = g.path[k];
        bool junction = false;
        if (k > 0 && p.count > 0 && g.path[k - 1].count > 0) {
            const Span& q = g.path[k - 1];
            // Only the first vertex of the two meeting rows is compared. A match means that the
            // path pieces touch there and the shared row is already drawn.
            junction = sameXYZ(g.v + 3 * (int64_t{p.first} * g.N), g.v + 3 * (int64_t{q.first + q.count - 1} * g.N));
        }
        s = visit(p, junction, 0, row);
    }
    for (size_t k = 0; s == 0 && k < g.profile.size(); ++k) {
        const Span& p = g.profile[k];
        bool junction = false;
        // The neighbouring column is simply first - 1, as the spans lie side by side. Row 0 stands
        // for all rows here.
        if (k > 0 && p.count > 0 && p.first > 0) junction = sameXYZ(g.v + 3 * p.first, g.v + 3 * (p.first - 1));
        s = visit(p, junction, 1, column);
    }
    *written = gl ? 0 : static_cast<int32_t>(used);
    return s;
}

// Writes all vertices as one code 6 record without the repeats that pairs and closed profiles
// bring. A row A B B C C D D A leaves A B C D. When room runs out it answers 1, but the header
// still matches the points written.
int32_t pointList(const double* v, int32_t N, int32_t rows, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (capacity < 1) return 1;
    int64_t used = 1;
    const double* lastRowFirst = nullptr;
    int32_t s = 0;
    for (int32_t r = 0; r < rows && s == 0; ++r) {
        const double* row = v + 3 * (int64_t{r} * N);
        // A row that starts where the last kept row started counts as its repeat, as at the joint
        // of two path segments; the other vertices are not compared.
        if (N == 0 || (lastRowFirst && sameXYZ(row, lastRowFirst))) continue;
        lastRowFirst = row;
        const double* before = nullptr;
        for (int32_t c = 0; c < N; ++c) {
            const double* p = row + 3 * c;
            if (before && sameXYZ(p, before)) continue;
            // Drops the closing point of a loop, which is equal to the first of its row.
            if (c == N - 1 && c > 0 && sameXYZ(p, row)) continue;
            if (int64_t{capacity} - used < 3 || used + 2 > INT32_MAX) {
                s = 1;
                break;
            }
            std::copy_n(p, 3, out + used);
            used += 3;
            before = p;
        }
    }
    // Written last because the number of doubles is known only now; used started at 1 to leave
    // this word free.
    out[0] = header(6, static_cast<int32_t>(used - 1));
    *written = static_cast<int32_t>(used);
    return s;
}

// Draws the mesh block by block, a block being one path piece by one profile piece, as separate
// quads or as strips depending on the kinds and the fill state.
int32_t drawMesh(const Mesh& g)
{
    const bool quads = ajwAttrState().fill[0] == 4;
    int64_t largest = 4;
    for (const Span& p : g.path)
        for (const Span& c : g.profile) {
            // One index array serves all blocks, so it is sized for the largest: 4 indices a cell
            // or 2 a point along a strip. A block of 3 rows and 5 columns needs 4 * 2 * 4 = 32.
            // Pairs use fewer, as they skip every second cell.
            const int64_t all = 4 * int64_t{std::max(p.count - 1, 0)} * std::max(c.count - 1, 0);
            largest = std::max({largest, all, 2 * int64_t{p.count}, 2 * int64_t{c.count}});
        }
    IndexArray index("agamsmtv", largest);
    if (!index.ok()) return 10;
    kvrender::ClientArrays arrays;
    arrays.vertex(true);
    glVertexPointer(3, GL_DOUBLE, 0, g.v);
    if (g.n) {
        arrays.normal(true);
        glNormalPointer(GL_DOUBLE, 0, g.n);
    }
    int32_t textureOn = 0, textureNo = 0;
    RendererTextureState(&textureOn, &textureNo);
    std::optional<kvrender::TexGenSuspended> planesOff;
    // Texture generation is suspended only when coordinates are supplied and texturing is on;
    // otherwise generated coordinates stay in force.
    if (g.t && textureOn != 0) {
        planesOff.emplace();
        arrays.texCoord(true);
        glTexCoordPointer(2, GL_DOUBLE, 0, g.t);
    }
    for (const Span& p : g.path)
        for (const Span& c : g.profile) {
            const int32_t R = p.count, C = c.count;
            if (R < 2 || C < 2) continue;
            auto v = [&](int32_t r, int32_t k) {
                return static_cast<uint32_t>(int64_t{p.first + r} * g.N + c.first + k);
            };
            // Between two pairs lies no surface, only a repeated point, so a paired direction
            // steps by 2 and goes from (0,1) to (2,3).
            const int32_t rowStep = p.kind != 0 ? 1 : 2, colStep = c.kind != 0 ? 1 : 2;
            // Flat against flat without normals: each quad gets one normal from its four corners.
            // This works because the normal array is not enabled in this case, so the current
            // normal holds for the whole quad.
            if (p.kind == 0 && c.kind == 0 && !g.n) {
                glEnable(GL_NORMALIZE);
                for (int32_t r = 0; r + 1 < R; r += 2)
                    for (int32_t k = 0; k + 1 < C; k += 2) {
                        const uint32_t q[4] = {v(r, k), v(r, k + 1), v(r + 1, k + 1), v(r + 1, k)};
                        double normal[3];
                        m_a6par3P4(g.v + 3 * int64_t{q[0]}, g.v + 3 * int64_t{q[1]}, g.v + 3 * int64_t{q[2]},
                                   g.v + 3 * int64_t{q[3]}, normal);
                        glNormal3dv(normal);
                        glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, q);
                    }
                glDisable(GL_NORMALIZE);
            } else if (quads || (p.kind == 0 && c.kind == 0)) {
                int64_t at = 0;
                for (int32_t k = 0; k + 1 < C; k += colStep)
                    for (int32_t r = 0; r + 1 < R; r += rowStep) {
                        // The corner order (r,k), (r,k+1), (r+1,k+1), (r+1,k) sets the winding.
                        // The strips below list their points so that they give the same one, and a
                        // change to one form must be made in all.
                        index[at++] = v(r, k), index[at++] = v(r, k + 1);
                        index[at++] = v(r + 1, k + 1), index[at++] = v(r + 1, k);
                    }
                glDrawElements(GL_QUADS, static_cast<GLsizei>(at), GL_UNSIGNED_INT, index.data());
            } else if (p.kind != 0) {
                // One strip along the path for each profile cell, possible because neighbouring
                // rows are joined.
                for (int32_t k = 0; k + 1 < C; k += colStep) {
                    for (int32_t r = 0; r < R; ++r) index[2 * r] = v(r, k), index[2 * r + 1] = v(r, k + 1);
                    glDrawElements(GL_QUAD_STRIP, 2 * R, GL_UNSIGNED_INT, index.data());
                }
            } else {
                // Here the path piece is paired and the profile piece is not, since paired with
                // paired was taken above. The strip runs along the profile, with row r + 1 first
                // to keep the winding.
                for (int32_t r = 0; r + 1 < R; r += 2) {
                    for (int32_t k = 0; k < C; ++k) index[2 * k] = v(r + 1, k), index[2 * k + 1] = v(r, k);
                    glDrawElements(GL_QUAD_STRIP, 2 * C, GL_UNSIGNED_INT, index.data());
                }
            }
        }
    return 0;
}

// Writes the mesh as records through agMeshOutPaired. Normals and texture coordinates are left out
// when the options or the texture state say so, even if the mesh has them.
int32_t records(const Mesh& g, double* out, int32_t capacity, int32_t* written)
{
    const bool plain = opt(10) == 1;
    const double* normals = plain || opt(6) == 0 ? nullptr : g.n;
    const double* tex = plain || TextureMapState.on == 0 ? nullptr : g.t;
    int64_t used = 0;
    auto left = [&] { return static_cast<int32_t>(std::min<int64_t>(int64_t{capacity} - used, INT32_MAX)); };
    // With one profile piece the rows already lie one behind the other, so each path piece is
    // passed in place without copying.
    if (g.profile.size() == 1) {
        const Span& c = g.profile[0];
        for (const Span& p : g.path) {
            const int64_t at = int64_t{p.first} * g.N;
            int32_t w = 0;
            const int32_t s = agMeshOutPaired(g.v + 3 * at, normals ? normals + 3 * at : nullptr,
                                              tex ? tex + 2 * at : nullptr, p.count, g.N, p.kind, c.kind, out + used,
                                              left(), &w);
            used += w;
            if (s) {
                *written = static_cast<int32_t>(used);
                return s;
            }
        }
        *written = static_cast<int32_t>(used);
        return 0;
    }
    int64_t rows = 0, cols = 0;
    for (const Span& p : g.path) rows = std::max<int64_t>(rows, p.count);
    for (const Span& c : g.profile) cols = std::max<int64_t>(cols, c.count);
    // Columns of one profile piece are not contiguous in the mesh, so each block is packed here
    // first. The arrays fit the largest block and are used again for the others.
    WorkArray pts, nrm, tx;
    if (pts.takeRaw(size_t(3 * rows * cols)) || (normals && nrm.takeRaw(size_t(3 * rows * cols))) ||
        (tex && tx.takeRaw(size_t(2 * rows * cols))))
        return 10;
    for (const Span& p : g.path)
        for (const Span& c : g.profile) {
            // A block flat in both directions goes out without normals.
            const bool withNormals = normals && (p.kind != 0 || c.kind != 0);
            for (int32_t r = 0; r < p.count; ++r) {
                // With N = 10, first = 4 and count = 3, row 1 is read from vertex 14 and lands at
                // vertex 3 of the packed block.
                const int64_t from = int64_t{p.first + r} * g.N + c.first;
                const int64_t to = int64_t{r} * c.count;
                std::copy_n(g.v + 3 * from, 3 * c.count, pts.data() + 3 * to);
                if (withNormals) std::copy_n(normals + 3 * from, 3 * c.count, nrm.data() + 3 * to);
                if (tex) std::copy_n(tex + 2 * from, 2 * c.count, tx.data() + 2 * to);
            }
            int32_t w = 0;
            const int32_t s = agMeshOutPaired(pts.data(), withNormals ? nrm.data() : nullptr, tex ? tx.data() : nullptr,
                                              p.count, c.count, p.kind, c.kind, out + used, left(), &w);
            used += w;
            if (s) {
                *written = static_cast<int32_t>(used);
                return s;
            }
        }
    *written = static_cast<int32_t>(used);
    return 0;
}

// Both a, the length of a row, and b, that of the whole array, are in doubles. The test of a comes
// first because b is divided by it. The spans are checked against N and rows, so later indexing
// stays inside the array.
bool readMesh(Mesh& g, int32_t a, int32_t b, const int32_t* ps, const int32_t* pk, int32_t pn, const int32_t* ws,
              const int32_t* wk, int32_t wn)
{
    if (a <= 0 || a % 3 != 0 || b < 0) return false;
    g.N = a / 3;
    g.rows = b / a;
    return readSpans(ps, pk, pn, g.N, g.profile) && readSpans(ws, wk, wn, g.rows, g.path);
}

int32_t status(int32_t s) { return s ? kv::fail(s) : 0; }

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

// The outline modes are asked before direct drawing. Mode 1 may still draw, as wireFrame decides
// that itself, while mode 2 writes its points even in drawing mode. On a bad mesh description
// written stays 0.
int32_t agamsmtv(const double* vertices, const double* normals, const double* texCoords, int32_t a, int32_t b,
                 const int32_t* profileSizes, const int32_t* profileKinds, int32_t profilePieces,
                 const int32_t* pathSizes, const int32_t* pathKinds, int32_t pathPieces, double* out, int32_t capacity,
                 int32_t* written)
{
    *written = 0;
    Mesh g{vertices, normals, texCoords, 0, 0, {}, {}};
    if (!readMesh(g, a, b, profileSizes, profileKinds, profilePieces, pathSizes, pathKinds, pathPieces))
        return kv::fail(5);
    if (outlineMode() == 1) return status(wireFrame(g, out, capacity, written));
    if (outlineMode() == 2) return status(pointList(vertices, g.N, g.rows, out, capacity, written));
    if (directDraw() > 0) return status(drawMesh(g));
    return status(records(g, out, capacity, written));
}

// The wire frame whatever the outline mode, so it takes neither normals nor texture coordinates.
int32_t agwsmmv(const double* vertices, int32_t a, int32_t b, const int32_t* profileSizes,
                const int32_t* profileKinds, int32_t profilePieces, const int32_t* pathSizes, const int32_t* pathKinds,
                int32_t pathPieces, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    Mesh g{vertices, nullptr, nullptr, 0, 0, {}, {}};
    if (!readMesh(g, a, b, profileSizes, profileKinds, profilePieces, pathSizes, pathKinds, pathPieces))
        return kv::fail(5);
    return status(wireFrame(g, out, capacity, written));
}

// Needs no piece tables, because repeats are found by comparing points; a and b are checked as in
// readMesh.
int32_t agSweepPointList(const double* vertices, int32_t a, int32_t b, double* out, int32_t capacity,
                         int32_t* written)
{
    *written = 0;
    if (a <= 0 || a % 3 != 0 || b < 0) return kv::fail(5);
    return status(pointList(vertices, a / 3, b / a, out, capacity, written));
}

int32_t agWireRow(const double* row, const int32_t* sizes, const int32_t* kinds, int32_t count, double* out,
                  int32_t capacity, int32_t* written)
{
    *written = 0;
    std::vector<Span> spans;
    // The number of vertices is not known here, so only the 32-bit range limits the table: the
    // caller must make sure that row holds all the points the sizes add up to.
    if (!readSpans(sizes, kinds, count, INT32_MAX, spans)) return kv::fail(5);
    return status(wireRecords(spans, [&](int32_t c) { return row + 3 * int64_t{c}; }, out, capacity, written));
}

// Follows one vertex from station to station: a is the distance between rows in doubles, and the
// sizes come from the path's table.
int32_t agWireColumn(const double* vertex, int32_t a, const int32_t* sizes, const int32_t* kinds, int32_t count,
                     double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    std::vector<Span> spans;
    if (!readSpans(sizes, kinds, count, INT32_MAX, spans)) return kv::fail(5);
    return status(wireRecords(spans, [&](int32_t r) { return vertex + int64_t{r} * a; }, out, capacity, written));
}

// Sets no GL state: the vertex array must be enabled and pointed at the mesh already, and index
// must hold the longest strip. A bad table draws nothing and reports nothing.
void agWireRowGl(int32_t first, const int32_t* sizes, const int32_t* kinds, int32_t count, uint32_t* index)
{
    std::vector<Span> spans;
    if (!readSpans(sizes, kinds, count, INT32_MAX, spans)) return;
    wireStrips(spans, [&](int32_t c) { return static_cast<uint32_t>(first + c); }, index);
}

// Here n is the distance between rows in vertices, not in doubles as in agWireColumn. The product
// is formed in 64 bits before it is cut to an index.
void agWireColumnGl(int32_t vertex, int32_t n, const int32_t* sizes, const int32_t* kinds, int32_t count,
                    uint32_t* index)
{
    std::vector<Span> spans;
    if (!readSpans(sizes, kinds, count, INT32_MAX, spans)) return;
    wireStrips(spans, [&](int32_t r) { return static_cast<uint32_t>(int64_t{vertex} + int64_t{r} * n); }, index);
}
