// Grid meshes: code 64 with its vertex arrays (ajdmeshvt), codes 53 and 54
// (ajdmsh), drawn from the element's own memory with vertex arrays; flat
// meshes get one normal per cell or triangle, smooth ones the normals of the
// mesh normal builder.
//
// Invariants
//  - A mesh whose sizes do not match its words is refused with 2 and dumped
//    before anything is read from it.
//  - Client arrays, GL_NORMALIZE, lighting and automatic texture coordinates
//    are given back on every exit, the no-memory exit included.
//  - Index buffers of up to 1000 entries live on the stack.
#include <array>

#include "graphics/playerhooks.h"
#include "graphics/agoptions.h"
#include "graphics/texcoords.h"
#include "hlwa6/plane.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "render/faces.h"

using namespace kvrender;

namespace {

constexpr int32_t kStackIndices = 1000;

// An index buffer of at least `count` entries: on the stack up to 1000,
// else from the caller's work level.
class Indices {
public:
    // Stays on the stack when it can, so the caller's level is opened only for large buffers. A
    // count above INT32_MAX or a failed request leaves at_ null, so test ok() before the first
    // use. at_ may point into fixed_ of this same object, so a copy would refer to the source's
    // array.
    Indices(LazyLevel& level, int64_t count) {
        if (count <= kStackIndices) {
            at_ = fixed_.data();
        } else if (count <= INT32_MAX) {
            level.open();
            int32_t* area = nullptr;
            if (m_adgwbi(static_cast<int32_t>(count), &area) == 0) at_ = reinterpret_cast<uint32_t*>(area);
        }
    }
    bool ok() const { return at_ != nullptr; }
    uint32_t* operator*() const { return at_; }
    uint32_t& operator[](int64_t i) const { return at_[i]; }

private:
    std::array<uint32_t, kStackIndices> fixed_;
    uint32_t* at_ = nullptr;
};

// Lighting off while per-vertex colours are drawn; on again afterwards when
// LightingOn is 1.
class ColoursUnlit {
public:
    explicit ColoursUnlit(bool colours) : on_(colours) {
        // With lighting on, GL takes a vertex's colour from the material rather than straight from
        // the colour array, so lighting has to be off while the array is drawn.
        if (on_) glDisable(GL_LIGHTING);
    }
    ~ColoursUnlit() {
        if (on_ && LightingOn() == 1) glEnable(GL_LIGHTING);
    }
    ColoursUnlit(const ColoursUnlit&) = delete;
    ColoursUnlit& operator=(const ColoursUnlit&) = delete;

private:
    bool on_;
};

// Lets GL scale normals to unit length for the lifetime of the object, so the cell normals may
// have any length. The destructor switches the mode off without looking at its earlier state, so
// two of these must not be nested.
class Normalized {
public:
    Normalized() { glEnable(GL_NORMALIZE); }
    ~Normalized() { glDisable(GL_NORMALIZE); }
    Normalized(const Normalized&) = delete;
    Normalized& operator=(const Normalized&) = delete;
};

int32_t refuse(const void* element) {
    // The count of an element leaves out its word 0, hence one more word for the whole element.
    dumpFailingFace(element, Cells<2>(element).count() + 1);
    return kv::fail(2);
}

// Grid sizes m, n of a mesh element; false when not positive.
bool gridSizes(const void* element, int32_t* m, int32_t* n, int64_t* vertices) {
    const Cells<4> c(element);
    *m = c[2];
    *n = c[3];
    *vertices = int64_t{*m} * *n;
    // The two sizes are tested one by one because two negative ones would give a positive product.
    // The product is formed in 64 bits, so callers can compare it with their own limit before any
    // 32-bit arithmetic. The outputs are set even when the result is false.
    return c.count() >= 1 && *m > 0 && *n > 0;
}

// ---- code 53: points of 3 doubles from word 3 --------------------------------------

class Mesh53 {
public:
    // Keeps a pointer into the element and copies nothing, so the element must stay in place until
    // draw() has returned.
    Mesh53(const void* e, int32_t m, int32_t n, int32_t a, int32_t b)
        : points_(static_cast<const double*>(wordAt(e, 3))), m_(m), n_(n), a_(a), b_(b) {}
    int32_t draw();

private:
    // Vertices lie row by row: with n_ = 4, point(2, 1) is vertex 9 and starts at double 27.
    const double* point(int32_t r, int32_t c) const { return points_ + 3 * (int64_t{r} * n_ + c); }
    bool texCoords();
    int32_t smooth();
    void flat();

    const double* points_;
    int32_t m_, n_, a_, b_;
    // Declared before arrays_ and so destroyed after it: the client arrays are given back before
    // the work level whose memory they may point into.
    LazyLevel level_{"ajdmsh"};
    // Null for an untextured mesh; smooth() uses that as its test for texture coordinates.
    double* tex_ = nullptr;
    ClientArrays arrays_;
};

// Texture coordinates of every vertex: unrolled along the first row and
// the first column (as open polylines) for projection variant 0, the
// texture frame's plane projection otherwise.
bool Mesh53::texCoords() {
    level_.open();
    double *row = nullptr, *column = nullptr;
    // The products fit 32 bits because ajdmsh refuses meshes of more than INT32_MAX / 8 vertices.
    // Each polyline needs one double more than its coordinates, for the head.
    if (m_adgwbd(1 + 3 * n_, &row) != 0 || m_adgwbd(1 + 3 * m_, &column) != 0 ||
        m_adgwbd(2 * m_ * n_, &tex_) != 0)
        return false;
    // Two 32-bit cells fill exactly one double slot; the second is the number of coordinate words
    // that follow.
    const int32_t rowHead[2] = {6, 3 * n_}, columnHead[2] = {6, 3 * m_};
    std::memcpy(row, rowHead, 8);
    std::memcpy(column, columnHead, 8);
    std::memcpy(row + 1, points_, sizeof(double) * 3 * n_);
    // The first row is contiguous and goes over in one copy, but the vertices of a column lie 3 *
    // n_ doubles apart and have to be gathered one at a time.
    for (int32_t r = 0; r < m_; ++r) std::memcpy(column + 1 + 3 * r, point(r, 0), 3 * sizeof(double));
    const AgTextureState& t = TextureMapState;
    if (t.variant == 0)
        return agsmtexvv(points_, 3 * n_, 3 * m_ * n_, row, 1 + 3 * n_, column, 1 + 3 * m_, t.frame, t.uScale,
                         t.vScale, tex_) == 0;
    agPlaneTexCoords(points_, m_ * n_, 3, t.frame, t.uScale, t.vScale, tex_);
    return true;
}

int32_t Mesh53::draw() {
    const bool textured = D().textureOn != 0;
    // Both a failed request for memory and a failed unrolling end up here and are reported as 10.
    if (textured && !texCoords()) return kv::fail(10);
    // Declared outside the if so that the suspension lasts through smooth() and flat(); generated
    // coordinates would otherwise replace those of the array.
    std::optional<TexGenSuspended> planesOff;
    if (textured) {
        planesOff.emplace();
        arrays_.texCoord(true);
        glTexCoordPointer(2, GL_DOUBLE, 0, tex_);
    }
    arrays_.vertex(true);
    glVertexPointer(3, GL_DOUBLE, 0, points_);
    // Smoothing needs the option and at least one of the element's two switches. Either way the
    // vertex pointer set above covers the whole grid; the pairwise branches of smooth() move it.
    if (intOption(6) != 0 && (a_ != 0 || b_ != 0)) return smooth();
    flat();
    return 0;
}

int32_t Mesh53::smooth() {
    // A strip takes two indices for each vertex along its length, and strips run down columns or
    // along rows depending on the switches, so the longer side decides: 3 x 5 needs 10 entries.
    Indices index(level_, 2 * int64_t{std::max(m_, n_)});
    if (!index.ok()) return kv::fail(10);
    level_.open();
    arrays_.normal(true);
    double* normals = nullptr;
    if (a_ == 1 && b_ == 0) {
        // Column pairs: each copied as an m x 2 grid.
        double *pair = nullptr, *pairTex = nullptr;
        // Two vertices a row make 6 coordinates, 6 normal components and 4 texture values for each
        // of the m_ rows.
        if (m_adgwbd(6 * m_, &pair) != 0 || m_adgwbd(6 * m_, &normals) != 0 || (tex_ && m_adgwbd(4 * m_, &pairTex) != 0))
            return kv::fail(10);
        // The pointers are set once although the buffers are refilled for each pair: GL reads
        // client arrays during the draw call, so each strip sees the current contents.
        glVertexPointer(3, GL_DOUBLE, 0, pair);
        glNormalPointer(GL_DOUBLE, 0, normals);
        if (tex_) glTexCoordPointer(2, GL_DOUBLE, 0, pairTex);
        for (int32_t r = 0; r < m_; ++r) index[2 * r] = 2 * r, index[2 * r + 1] = 2 * r + 1;
        for (int32_t c = 0; c + 1 < n_; ++c) {
            for (int32_t r = 0; r < m_; ++r) {
                // Neighbours in a row are adjacent in memory, so one copy of 6 doubles takes
                // columns c and c + 1.
                std::memcpy(pair + 6 * r, point(r, c), 6 * sizeof(double));
                if (tex_) std::memcpy(pairTex + 4 * r, tex_ + 2 * (int64_t{r} * n_ + c), 4 * sizeof(double));
            }
            // Normals come from this pair alone. A column shared by two strips therefore gets
            // separate normals in each, which keeps an edge between strips while shading runs
            // smoothly down them.
            kv::graphics::playerDrawHooks().agmeshv(pair, m_, 2, normals);
            glDrawElements(GL_TRIANGLE_STRIP, 2 * m_, GL_UNSIGNED_INT, *index);
        }
    } else if (a_ == 1 && b_ == 1) {
        if (m_adgwbd(3 * m_ * n_, &normals) != 0) return kv::fail(10);
        // One set of normals for the whole grid, so neighbouring strips share them and the surface
        // is smooth in both directions.
        kv::graphics::playerDrawHooks().agmeshv(points_, m_, n_, normals);
        glNormalPointer(GL_DOUBLE, 0, normals);
        for (int32_t r = 0; r + 1 < m_; ++r) {
            for (int32_t c = 0; c < n_; ++c) {
                const uint32_t k = static_cast<uint32_t>(r * n_ + c);
                // The lower row goes first, which winds the triangles as flat() does: with n_ = 4
                // and r = 1 the strip starts 8, 4, 9, 5.
                index[2 * c] = k + static_cast<uint32_t>(n_), index[2 * c + 1] = k;
            }
            glDrawElements(GL_TRIANGLE_STRIP, 2 * n_, GL_UNSIGNED_INT, *index);
        }
    } else if (a_ == 0 && b_ == 1) {
        // Row pairs: each two rows lie together already.
        if (m_adgwbd(6 * n_, &normals) != 0) return kv::fail(10);
        glNormalPointer(GL_DOUBLE, 0, normals);
        // Indices count from the start of a row pair, so one list serves all pairs while the
        // pointers move down a row each time. With n_ = 3 it is 3, 0, 4, 1, 5, 2.
        for (int32_t c = 0; c < n_; ++c) index[2 * c] = static_cast<uint32_t>(n_ + c), index[2 * c + 1] = c;
        for (int32_t r = 0; r + 1 < m_; ++r) {
            kv::graphics::playerDrawHooks().agmeshv(point(r, 0), 2, n_, normals);
            glVertexPointer(3, GL_DOUBLE, 0, point(r, 0));
            if (tex_) glTexCoordPointer(2, GL_DOUBLE, 0, tex_ + 2 * int64_t{r} * n_);
            glDrawElements(GL_TRIANGLE_STRIP, 2 * n_, GL_UNSIGNED_INT, *index);
        }
    }
    return 0;
}

// Two triangles a cell, each with its own normal.
void Mesh53::flat() {
    Normalized normalize;
    for (int32_t r = 0; r + 1 < m_; ++r) {
        for (int32_t c = 0; c + 1 < n_; ++c) {
            const uint32_t k = static_cast<uint32_t>(r * n_ + c), n = static_cast<uint32_t>(n_);
            // The cell is split along the diagonal from k + 1 to k + n: with n_ = 4 the first cell
            // gives 0, 1, 4 and 4, 1, 5. Both triangles wind the same way, so their normals point
            // to the same side.
            const uint32_t triangles[2][3] = {{k, k + 1, k + n}, {k + n, k + 1, k + n + 1}};
            for (const auto& t : triangles) {
                double normal[3];
                m_a6par3P3(points_ + 3 * t[0], points_ + 3 * t[1], points_ + 3 * t[2], normal);
                // Works as the current normal because the normal array is switched on only in
                // smooth().
                glNormal3dv(normal);
                glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, t);
            }
        }
    }
}

// ---- code 54: m x n vertices of f doubles from word 2 ------------------------------

int32_t mesh54(const void* e, int32_t m, int32_t n, int32_t f) {
    LazyLevel level("ajdmsh");
    Indices index(level, 2 * int64_t{std::max(m, n)});
    if (!index.ok()) return kv::fail(10);
    const double* vertices = static_cast<const double*>(wordAt(e, 2));
    ClientArrays arrays;
    arrays.vertex(true);
    glVertexPointer(3, GL_DOUBLE, f * 8, vertices);
    // With 6 doubles a vertex, the normal follows the 3 coordinates. With 3, no normal is sent and
    // the mesh is drawn with whatever normal is current in GL.
    if (f == 6) {
        arrays.normal(true);
        glNormalPointer(GL_DOUBLE, 48, vertices + 3);
    }
    for (int32_t r = 0; r + 1 < m; ++r) {
        for (int32_t c = 0; c < n; ++c) {
            const uint32_t k = static_cast<uint32_t>(r * n + c);
            index[2 * c] = k, index[2 * c + 1] = k + static_cast<uint32_t>(n);
        }
        glDrawElements(GL_TRIANGLE_STRIP, 2 * n, GL_UNSIGNED_INT, *index);
    }
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajdmeshvt(const double* points, const double* normals, const double* texCoords,
                            const float* colours, int32_t components, int32_t m, int32_t n) {
    if (!points || m <= 0 || n <= 0) return 0;
    const int32_t wire = intOption(17);
    const bool quads = D().fill[0] == 4;
    int64_t room = 4;
    if (wire == 1) {
        room = std::max(m, n);
    } else if (normals) {
        // Quads go out in a single call with 4 indices a cell, strips one at a time. For 3 x 4
        // that is 24 entries against 8.
        room = quads ? int64_t{m - 1} * (n - 1) * 4 : 2 * int64_t{std::max(m, n)};
    }
    LazyLevel level("ajdmeshvt");
    Indices index(level, std::max<int64_t>(room, 4));
    if (!index.ok()) return kv::fail(10);
    ClientArrays arrays;
    arrays.vertex(true);
    glVertexPointer(3, GL_DOUBLE, 0, points);
    // Lines and points return before textures, normals and colours are set up, so those arrays
    // have no effect on them.
    if (wire == 1) {
        for (int32_t r = 0; r < m; ++r) {
            for (int32_t c = 0; c < n; ++c) index[c] = static_cast<uint32_t>(r * n + c);
            glDrawElements(GL_LINE_STRIP, n, GL_UNSIGNED_INT, *index);
        }
        for (int32_t c = n - 1; c >= 0; --c) {
            for (int32_t r = 0; r < m; ++r) index[r] = static_cast<uint32_t>(r * n + c);
            glDrawElements(GL_LINE_STRIP, m, GL_UNSIGNED_INT, *index);
        }
        return 0;
    }
    if (wire == 2) {
        glDrawArrays(GL_POINTS, 0, m * n);
        return 0;
    }
    std::optional<TexGenSuspended> planesOff;
    if (texCoords && D().textureOn != 0) {
        planesOff.emplace();
        arrays.texCoord(true);
        glTexCoordPointer(2, GL_DOUBLE, 0, texCoords);
    }
    if (normals) {
        arrays.normal(true);
        glNormalPointer(GL_DOUBLE, 0, normals);
    }
    ColoursUnlit unlit(colours != nullptr);
    if (colours) {
        arrays.colour(true);
        glColorPointer(components == 4 ? 4 : 3, GL_FLOAT, 0, colours);
    }
    const uint32_t w = static_cast<uint32_t>(n);
    if (normals && quads) {
        int64_t at = 0;
        for (int32_t r = 0; r + 1 < m; ++r)
            for (int32_t c = 0; c + 1 < n; ++c) {
                const uint32_t k = static_cast<uint32_t>(r * n + c);
                // Corners go round the cell: with n = 4 the first one is 0, 1, 5, 4. The strips
                // below keep the same winding.
                index[at++] = k, index[at++] = k + 1, index[at++] = k + w + 1, index[at++] = k + w;
            }
        glDrawElements(GL_QUADS, static_cast<GLsizei>(at), GL_UNSIGNED_INT, *index);
    } else if (normals && m < n) {
        // Strips follow the longer side to save draw calls: 3 x 100 takes 2 strips of 200 indices
        // instead of 99 strips of 6.
        for (int32_t r = 0; r + 1 < m; ++r) {
            for (int32_t c = 0; c < n; ++c) {
                const uint32_t k = static_cast<uint32_t>(r * n + c);
                index[2 * c] = k + w, index[2 * c + 1] = k;
            }
            glDrawElements(GL_QUAD_STRIP, 2 * n, GL_UNSIGNED_INT, *index);
        }
    } else if (normals) {
        for (int32_t c = 0; c + 1 < n; ++c) {
            for (int32_t r = 0; r < m; ++r) {
                const uint32_t k = static_cast<uint32_t>(r * n + c);
                index[2 * r] = k, index[2 * r + 1] = k + 1;
            }
            glDrawElements(GL_QUAD_STRIP, 2 * m, GL_UNSIGNED_INT, *index);
        }
    } else {
        // Without normals each cell is its own call, since the current normal cannot change within
        // one glDrawElements.
        Normalized normalize;
        for (int32_t r = 0; r + 1 < m; ++r)
            for (int32_t c = 0; c + 1 < n; ++c) {
                const uint32_t k = static_cast<uint32_t>(r * n + c);
                const uint32_t cell[4] = {k, k + 1, k + w + 1, k + w};
                double normal[3];
                m_a6par3P4(points + 3 * cell[0], points + 3 * cell[1], points + 3 * cell[2], points + 3 * cell[3],
                           normal);
                glNormal3dv(normal);
                glDrawElements(GL_QUADS, 4, GL_UNSIGNED_INT, cell);
            }
    }
    return 0;
}

KV_EXPORT int32_t ajdmeshvtEntry(const void* element) {
    int32_t m = 0, n = 0;
    int64_t vertices = 0;
    // The limit keeps the 4 indices a cell of ajdmeshvt, and their total passed as GLsizei, within
    // 32 bits.
    if (!gridSizes(element, &m, &n, &vertices) || vertices > INT32_MAX / 4) return refuse(element);
    const int32_t flags = Cells<6>(element)[4];
    const int32_t components = flags & 8 ? 4 : 3;
    // Word 2 holds the flags; the points follow from word 3.
    const int64_t pointsAt = 3;
    // Sections follow one another and an absent one takes no words. With 6 vertices and flags 15,
    // normals start at word 21, texture coordinates at 39, colours at 51, and the end is 63.
    const int64_t normalsAt = pointsAt + 3 * vertices;
    const int64_t texAt = normalsAt + (flags & 1 ? 3 * vertices : 0);
    const int64_t coloursAt = texAt + (flags & 2 ? 2 * vertices : 0);
    // Colours are floats, two to a word, rounded up: 5 vertices of 3 components are 15 floats in 8
    // words.
    const int64_t end = coloursAt + (flags & 4 ? (components * vertices + 1) / 2 : 0);
    // The count leaves out word 0, so an end of 63 needs a count of at least 62. Surplus words are
    // accepted.
    if (end - 1 > Cells<2>(element).count()) return refuse(element);
    auto doubles = [&](int64_t word) { return static_cast<const double*>(wordAt(element, word)); };
    return ajdmeshvt(doubles(pointsAt), flags & 1 ? doubles(normalsAt) : nullptr, flags & 2 ? doubles(texAt) : nullptr,
                     flags & 4 ? static_cast<const float*>(wordAt(element, coloursAt)) : nullptr, components, m, n);
}

KV_EXPORT int32_t ajdmsh(const void* element) {
    const Cells<6> c(element);
    // Only the last four decimal digits select the kind, so 10053 is handled as 53.
    const int32_t code = c[0] % 10000;
    if (intOption(12) > 0) {
        double box[6] = {};
        E().agBoxElements3(static_cast<const double*>(element), c.count() + 1, box, 1);
    }
    int32_t m = 0, n = 0;
    int64_t vertices = 0;
    if (!gridSizes(element, &m, &n, &vertices) || vertices > INT32_MAX / 8) return refuse(element);
    if (code == 54) {
        // The count includes the word with the sizes, which is not vertex data. A 3 x 2 mesh with
        // normals has 36 values and a count of 37; a count of 40 leaves a remainder and is
        // refused.
        const int64_t values = int64_t{c.count()} - 1;
        const int64_t f = values / vertices;
        if ((f != 3 && f != 6) || f * vertices != values) return refuse(element);
        return mesh54(element, m, n, static_cast<int32_t>(f));
    }
    // Two words, the sizes and the smoothing switches, precede the points. Unlike code 54, extra
    // words at the end are tolerated.
    if (code != 53 || c.count() < 2 + 3 * vertices) return refuse(element);
    return Mesh53(element, m, n, c[4], c[5]).draw();
}

}  // extern "C"
