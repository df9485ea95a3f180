// Ring grids to output: faces with each column's quad normal turned from
// ring to ring, mesh records a piece, a thinned wire frame, a point list, or
// vertex arrays in the current display list.
//
// Invariants
//  - Client arrays are disabled, automatic texture coordinates given back
//    and the work level closed on every exit from drawing.
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/meshout.h"
#include "graphics/render.h"
#include "hlwa6/plane.h"
#include "hlwaz/status.h"
#include "render/faces.h"
#include "indexarray.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

// Sends a grid of r rings with e points each to the output in one of several forms. ringGrid
// splits the ring into Pieces and picks the form: outline modes first, then direct drawing, then
// mesh records, and single faces if nothing else applies. Point i of ring j is at j * e + i in the
// points, normals and texture coordinates alike, and all the writers rely on that. The public
// functions at the end zero the count or pass through ringGrid, which does, and turn a status into
// kv::fail.
struct Piece {
    int32_t first;   // index of its first point in a ring
    int32_t points;  // its points in a ring
    bool pairs;      // segment pairs (kind 0)
    // Six points make five columns as a chain but three as pairs, starting at points 0, 2 and 4,
    // so the gap between two pairs is never bridged.
    int32_t columns() const { return pairs ? points / 2 : std::max(points - 1, 0); }
    // The first point of column c; the second is the next point.
    int32_t column(int32_t c) const { return first + (pairs ? 2 * c : c); }
};

// The pieces of a ring of e points; false when they run past it.
bool readPieces(const int32_t* sizes, const int32_t* kinds, int32_t n, int32_t e, std::vector<Piece>& out)
{
    int64_t at = 0;
    for (int32_t k = 0; k < n; ++k) {
        // Sizes are in doubles: 12 and 6 on a ring of 6 points give pieces of 4 points at 0 and 2
        // points at 4. Pieces that cover less than the ring are accepted, and empty ones are kept
        // for the writers to pass over.
        if (sizes[k] < 0 || sizes[k] % 3 != 0 || at + sizes[k] / 3 > e) return false;
        out.push_back({static_cast<int32_t>(at), sizes[k] / 3, kinds[k] == 0});
        at += sizes[k] / 3;
    }
    return true;
}

// Returns how many lines to leave out between two kept ones: none below 10 lines, four from 80 on.
int32_t thinning(int32_t n)
{
    if (opt(27) == 0) return 0;
    return n >= 80 ? 4 : n >= 40 ? 3 : n >= 20 ? 2 : n >= 10 ? 1 : 0;
}

// The lines from 0 to n - 1 kept by a skip, the last always.
template <class F>
int32_t eachKept(int32_t from, int32_t n, int32_t skip, F f)
{
    for (int32_t k = from; k < n;) {
        if (const int32_t s = f(k)) return s;
        if (k == n - 1) break;
        k = std::min(k + skip + 1, n - 1);
    }
    return 0;
}

bool sameXYZ(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

int32_t wireFrame(const double* rings, int32_t e, const std::vector<Piece>& pieces, int32_t r, double* out,
                  int32_t capacity, int32_t* written)
{
    const bool gl = directDraw() > 0 || opt(0) == 3;
    int64_t used = 0;
    std::optional<IndexArray> index;
    std::optional<kvrender::ClientArrays> arrays;
    if (gl) {
        // A line runs either along a ring, with at most e points, or across the rings, with r, so
        // the larger of the two is enough.
        index.emplace("agwsrcr", std::max(r, e));
        if (!index->ok()) return 10;
        arrays.emplace();
        arrays->vertex(true);
        glVertexPointer(3, GL_DOUBLE, 0, rings);
    }
    // One line: n points at first, first + step, ...
    auto line = [&](int64_t first, int64_t step, int32_t n) -> int32_t {
        if (gl) {
            for (int32_t k = 0; k < n; ++k) (*index)[k] = static_cast<uint32_t>(first + k * step);
            glDrawElements(GL_LINE_STRIP, n, GL_UNSIGNED_INT, index->data());
            return 0;
        }
        // A line takes a header and three doubles a point, so 5 points need 16. The test comes
        // before the header, so a line is written whole or not at all.
        if (int64_t{capacity} - used < 3 * int64_t{n} + 1) return 1;
        out[used++] = header(6, 3 * n);
        for (int32_t k = 0; k < n; ++k) {
            std::copy_n(rings + 3 * (first + k * step), 3, out + used);
            used += 3;
        }
        return 0;
    };
    int32_t s = eachKept(0, r, thinning(r), [&](int32_t j) {
        for (const Piece& p : pieces)
            if (p.points > 0)
                if (const int32_t f = line(int64_t{j} * e + p.first, 1, p.points)) return f;
        return 0;
    });
    const double* lastDrawn = nullptr;
    for (size_t k = 0; s == 0 && k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        if (p.points == 0) continue;
        // Pairs are not thinned. For a chain the skip follows the point count of the whole ring,
        // not of the piece, so pieces of one ring are thinned alike.
        const int32_t skip = p.pairs ? 0 : thinning(e);
        int32_t from = 0;
        // When a piece starts at the exact point where the last one ended, that line is already
        // drawn, because eachKept always keeps the last one. The start then moves to the next kept
        // line.
        if (lastDrawn && sameXYZ(rings + 3 * p.first, lastDrawn)) from = std::min(skip + 1, p.points - 1);
        s = eachKept(from, p.points, skip, [&](int32_t i) { return line(p.first + i, e, r); });
        lastDrawn = rings + 3 * (p.first + p.points - 1);
    }
    *written = gl ? 0 : static_cast<int32_t>(used);
    return s;
}

int32_t pointList(const double* rings, int32_t e, int32_t r, double* out, int32_t capacity, int32_t* written)
{
    const int64_t n = 3 * int64_t{e} * r;
    // Drawing directly leaves the count alone, so callers must have set it to 0.
    if (directDraw() > 0) {
        kvrender::ClientArrays arrays;
        arrays.vertex(true);
        glVertexPointer(3, GL_DOUBLE, 0, rings);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(int64_t{e} * r));
        return 0;
    }
    if (n - 1 > INT32_MAX || int64_t{capacity} < n + 1) return 1;
    out[0] = header(6, static_cast<int32_t>(n));
    std::copy_n(rings, n, out + 1);
    *written = static_cast<int32_t>(n + 1);
    return 0;
}

int32_t drawRings(const double* rings, const double* normals, const double* tex, int32_t e, int32_t r,
                  const std::vector<Piece>& pieces)
{
    const bool quads = ajwAttrState().fill[0] == 4;
    int64_t largest = quads ? 0 : 2 * int64_t{r};
    // Quads send a whole piece in one call, so the largest piece sets the size: 3 columns over 5
    // rings need 3 * 4 * 4 = 48 indices. Strips send one column at a time and need two indices a
    // ring.
    if (quads)
        for (const Piece& p : pieces) largest = std::max(largest, int64_t{p.columns()} * (r - 1) * 4);
    IndexArray index("agamsrtv", std::max<int64_t>(largest, 4));
    if (!index.ok()) return 10;
    kvrender::ClientArrays arrays;
    arrays.vertex(true);
    glVertexPointer(3, GL_DOUBLE, 0, rings);
    if (normals) {
        arrays.normal(true);
        glNormalPointer(GL_DOUBLE, 0, normals);
    }
    int32_t textureOn = 0, textureNo = 0;
    RendererTextureState(&textureOn, &textureNo);
    std::optional<kvrender::TexGenSuspended> planesOff;
    if (tex && textureOn != 0) {
        // The coordinates from the array replace the automatic ones only while this object lives.
        planesOff.emplace();
        arrays.texCoord(true);
        glTexCoordPointer(2, GL_DOUBLE, 0, tex);
    }
    const uint32_t w = static_cast<uint32_t>(e);
    for (const Piece& p : pieces) {
        const int32_t columns = p.columns();
        if (columns == 0 || r < 2) continue;
        if (quads) {
            int64_t at = 0;
            for (int32_t c = 0; c < columns; ++c)
                for (int32_t j = 0; j + 1 < r; ++j) {
                    const uint32_t a = static_cast<uint32_t>(p.column(c)) + j * w;
                    // The corners go round the quad: along the ring, on to the next ring and back.
                    // With 4 points a ring, column 1 and ring 2 give a = 9 and the corners 9, 10,
                    // 14, 13.
                    index[at++] = a, index[at++] = a + 1, index[at++] = a + 1 + w, index[at++] = a + w;
                }
            glDrawElements(GL_QUADS, static_cast<GLsizei>(at), GL_UNSIGNED_INT, index.data());
        } else {
            for (int32_t c = 0; c < columns; ++c) {
                for (int32_t j = 0; j < r; ++j) {
                    const uint32_t a = static_cast<uint32_t>(p.column(c)) + j * w;
                    index[2 * j] = a, index[2 * j + 1] = a + 1;
                }
                glDrawElements(GL_QUAD_STRIP, 2 * r, GL_UNSIGNED_INT, index.data());
            }
        }
    }
    return 0;
}

// The ring points of piece columns `cols` (indices in a ring), as a 64 or 53
// record body, row after row.
struct Sub {
    const double* rings;
    const double* normals;
    const double* tex;
    int32_t e, r;
};

int32_t ringRecords(const Sub& g, const std::vector<Piece>& pieces, double* out, int32_t capacity, int32_t* written)
{
    int64_t used = 0;
    auto put = [&](const double* v, int32_t n) {
        std::copy_n(v, n, out + used);
        used += n;
    };
    auto record64 = [&](const std::vector<int32_t>& cols) -> int32_t {
        const int64_t mk = int64_t{g.r} * int64_t(cols.size());
        // G is the number of doubles per point. Three rings of 4 columns with normals and texture
        // have 12 points of 8 doubles, so the count is 12 * 8 + 2 = 98 and the record takes 99
        // with its header.
        const int64_t G = 3 + (g.normals ? 3 : 0) + (g.tex ? 2 : 0);
        if (mk * G + 2 > INT32_MAX || int64_t{capacity} - used < mk * G + 3) return 1;
        out[used++] = header(64, static_cast<int32_t>(mk * G + 2));
        out[used++] = kv::db::intPair(g.r, static_cast<int32_t>(cols.size()));
        out[used++] = kv::db::intPair((g.normals ? 1 : 0) | (g.tex ? 2 : 0), 0);
        // The blocks follow one another, all points first, then all normals, then all texture
        // coordinates; the two flag bits above say which blocks are there.
        for (int32_t j = 0; j < g.r; ++j)
            for (int32_t c : cols) put(g.rings + 3 * (int64_t{j} * g.e + c), 3);
        if (g.normals)
            for (int32_t j = 0; j < g.r; ++j)
                for (int32_t c : cols) put(g.normals + 3 * (int64_t{j} * g.e + c), 3);
        if (g.tex)
            for (int32_t j = 0; j < g.r; ++j)
                for (int32_t c : cols) put(g.tex + 2 * (int64_t{j} * g.e + c), 2);
        return 0;
    };
    int32_t s = 0;
    for (const Piece& p : pieces) {
        if (p.points == 0) continue;
        std::vector<int32_t> cols;
        if (opt(10) == 1) {
            if (p.pairs) {
                const int32_t segments = p.points / 2;
                if (segments == 0) continue;
                // Takes the first point of each pair and then the end of the last one, so 6 points
                // give columns 0, 2, 4 and 5. This is the same line when each pair starts where
                // the one before it ends.
                for (int32_t t = 0; t < segments; ++t) cols.push_back(p.first + 2 * t);
                cols.push_back(p.first + 2 * segments - 1);
            } else {
                for (int32_t i = 0; i < p.points; ++i) cols.push_back(p.first + i);
            }
            const int64_t mk = int64_t{g.r} * int64_t(cols.size());
            // Leaves by break, not return, so that the records already complete are still counted
            // in written.
            if (3 * mk + 2 > INT32_MAX || int64_t{capacity} - used < 3 * mk + 3) {
                s = 1;
                break;
            }
            out[used++] = header(53, static_cast<int32_t>(3 * mk + 2));
            out[used++] = kv::db::intPair(g.r, static_cast<int32_t>(cols.size()));
            out[used++] = kv::db::intPair(1, p.pairs ? 0 : 1);
            for (int32_t j = 0; j < g.r; ++j)
                for (int32_t c : cols) put(g.rings + 3 * (int64_t{j} * g.e + c), 3);
        } else if (p.pairs) {
            // Each pair becomes a record of its own with two columns, so no face is made between
            // separate pairs.
            for (int32_t t = 0; s == 0 && t < p.points / 2; ++t) s = record64({p.first + 2 * t, p.first + 2 * t + 1});
        } else {
            for (int32_t i = 0; i < p.points; ++i) cols.push_back(p.first + i);
            s = record64(cols);
        }
        if (s) break;
    }
    *written = static_cast<int32_t>(used);
    return s;
}

int32_t ringFaces(const Sub& g, const std::vector<Piece>& pieces, const double* step, double* out, int32_t capacity,
                  int32_t* written)
{
    int32_t used = 0;
    for (const Piece& p : pieces)
        for (int32_t c = 0; c < p.columns(); ++c) {
            const int64_t a = p.column(c);
            const double* A = g.rings + 3 * a;
            double n[3];
            // The normal is worked out only for the column's first quad. If that fails, the whole
            // column is passed on without one.
            const bool haveN = m_a6pnr3P4(A, A + 3, A + 3 * (g.e + 1), A + 3 * g.e, n) == 0;
            for (int32_t j = 0; j + 1 < g.r; ++j) {
                const int64_t at = int64_t{j} * g.e + a;
                int32_t w = 0;
                const int32_t s = agGridQuad(g.rings + 3 * at, g.normals ? g.normals + 3 * at : nullptr,
                                             g.tex ? g.tex + 2 * at : nullptr, haveN ? n : nullptr, g.e, out + used,
                                             capacity - used, &w);
                // Added before the status is tested, so a failure also reports what was written up
                // to it.
                used += w;
                if (s) {
                    *written = used;
                    return s;
                }
                if (haveN) {
                    const double v[3] = {n[0], n[1], n[2]};
                    // Turns the normal by one step for the next ring, using only the first nine
                    // numbers of the matrix, since a shift does not change a direction. The copy v
                    // is needed because n is overwritten one number at a time.
                    for (int32_t k = 0; k < 3; ++k) n[k] = v[0] * step[k] + v[1] * step[3 + k] + v[2] * step[6 + k];
                }
            }
        }
    *written = used;
    return 0;
}

int32_t ringGrid(const double* rings, const double* normals, const double* tex, int32_t perRing, int32_t total,
                 const int32_t* sizes, const int32_t* kinds, int32_t n, const double* step, double* out,
                 int32_t capacity, int32_t* written)
{
    *written = 0;
    // An empty or uneven ring size is not an error: nothing is written and the status is 0.
    if (perRing <= 0 || perRing % 3 != 0 || total < 0) return 0;
    // 108 doubles at 12 per ring give r = 9 rings and e = 4 points.
    const int32_t r = total / perRing, e = perRing / 3;
    std::vector<Piece> pieces;
    if (!readPieces(sizes, kinds, n, e, pieces)) return 5;
    if (outlineMode() == 1) {
        // Only ever raises the mark; a higher value set before stays.
        PrimitiveClassMark = std::max(PrimitiveClassMark, 1);
        return wireFrame(rings, e, pieces, r, out, capacity, written);
    }
    if (outlineMode() == 2) return pointList(rings, e, r, out, capacity, written);
    if (directDraw() > 0) return drawRings(rings, normals, tex, e, r, pieces);
    const Sub g{rings, normals, tex, e, r};
    if (opt(10) == 1 || opt(0) == 1 || opt(22) == 1) return ringRecords(g, pieces, out, capacity, written);
    return ringFaces(g, pieces, step, out, capacity, written);
}

int32_t status(int32_t s) { return s ? kv::fail(s) : 0; }

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

int32_t agamsrtv(const double* rings, const double* normals, const double* texCoords, int32_t doublesPerRing,
                 int32_t totalDoubles, const int32_t* sizes, const int32_t* kinds, int32_t pieces, const double* step,
                 double* out, int32_t capacity, int32_t* written)
{
    return status(ringGrid(rings, normals, texCoords, doublesPerRing, totalDoubles, sizes, kinds, pieces, step, out,
                           capacity, written));
}

// Always makes the wire frame, whatever the outline mode, and takes points and rings where
// agamsrtv takes doubles.
int32_t agwsrcr(const double* rings, int32_t e, const int32_t* sizes, const int32_t* kinds, int32_t pieces,
                int32_t r, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    std::vector<Piece> list;
    if (e < 0 || r < 0 || !readPieces(sizes, kinds, pieces, e, list)) return kv::fail(5);
    return status(wireFrame(rings, e, list, r, out, capacity, written));
}

int32_t agMeshPointList(const double* rings, int32_t e, int32_t r, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    // An empty grid succeeds with nothing written, while the wire frame entry above refuses
    // negative counts with 5.
    if (e <= 0 || r <= 0) return 0;
    return status(pointList(rings, e, r, out, capacity, written));
}
