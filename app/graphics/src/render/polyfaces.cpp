// Polyfaces of a vertex list (code 213): an embedded vertex list and index
// cells, drawn with vertex arrays as solids, wire frames (each edge once) or
// points.
//
// Layout: word 1 the vertex list's header (int32 format, int32 count c),
// words 2..c+1 its vertices, word c+2 (int32 k index cells, int32 g vertices
// a face, 0 faces of varying size), then the index cells. An index written
// negative marks the edge that starts at its vertex as hidden.
//
// Invariants
//  - Every index is checked against the vertex count and every count cell
//    against the record's end before anything is drawn; a bad polyface is
//    refused with 2 and dumped.
//  - Lighting, client arrays, GL_NORMALIZE and the edge flag are given back
//    on every exit; the tessellator of a call is deleted at its end.
#include <memory>

#include "hlwa4/sort.h"
#include "hlwa6/plane.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "render/faces.h"

using namespace kvrender;

namespace {

struct Format {
    int32_t code, stride, normalAt, colourAt, texAt;  // offsets in doubles, 0 none
};
constexpr Format kFormats[] = {
    {214, 3, 0, 0, 0}, {215, 6, 3, 0, 0}, {216, 4, 0, 3, 0},
    {217, 7, 3, 6, 0}, {219, 5, 0, 0, 3}, {218, 8, 3, 0, 6},
};
const Format* formatOf(int32_t code) {
    for (const Format& f : kFormats)
        if (f.code == code) return &f;
    return nullptr;
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

struct Polyface {
    const Format* format = nullptr;
    const double* vertices = nullptr;
    int32_t vertexCount = 0;
    const int32_t* cells = nullptr;
    int32_t k = 0, g = 0;

    const double* vertex(int32_t index) const { return vertices + int64_t{index < 0 ? -index : index} * format->stride; }
};

// Reads and checks a polyface; 0 or 2.
int32_t readPolyface(const void* e, Polyface* p) {
    const int32_t count = Cells<2>(e).count();
    // Word 1 (the list's header) and the sizes word after the vertices.
    if (count < 2) return 2;
    const Word list = word(e, 1);
    p->format = formatOf(list.lo());
    const int32_t c = list.hi();
    if (!p->format || c < 0 || int64_t{c} + 2 > count) return 2;
    p->vertices = static_cast<const double*>(wordAt(e, 2));
    p->vertexCount = c / p->format->stride;
    if (!finitePoints(p->vertices, p->vertexCount, p->format->stride, 3)) return 2;  // the tessellator takes them
    const Word sizes = word(e, c + 2);
    p->k = sizes.lo();
    p->g = sizes.hi();
    if (p->k < 0 || p->g < 0 || int64_t{c} + 2 + (int64_t{p->k} + 1) / 2 > count) return 2;
    p->cells = static_cast<const int32_t*>(wordAt(e, c + 3));
    auto valid = [&](int32_t index) { return index > -p->vertexCount && index < p->vertexCount; };
    if (p->g > 0) {
        for (int32_t i = 0; i < p->k / p->g * p->g; ++i)
            if (!valid(p->cells[i])) return 2;
        return 0;
    }
    for (int32_t at = 0; at < p->k;) {
        if (p->cells[at] == INT32_MIN) return 2;
        const int32_t n = std::abs(p->cells[at]);
        if (int64_t{at} + 1 + n > p->k) return 2;
        for (int32_t i = 1; i <= n; ++i)
            if (!valid(p->cells[at + i])) return 2;
        at += 1 + n;
    }
    return 0;
}

// One face of a polyface: its index cells and whether its hidden-edge
// marks count.
struct FaceCells {
    const int32_t* index;
    int32_t n;
    int32_t sizeCell;  // g > 0: g; else the count cell as written
};

template <class F> void eachFace(const Polyface& p, F f) {
    if (p.g > 0) {
        for (int32_t at = 0; at + p.g <= p.k; at += p.g) f(FaceCells{p.cells + at, p.g, p.g});
        return;
    }
    for (int32_t at = 0; at < p.k;) {
        const int32_t n = std::abs(p.cells[at]);
        if (n > 0) f(FaceCells{p.cells + at + 1, n, p.cells[at]});
        at += 1 + n;
    }
}

// In unsigned arithmetic: a cell left unchecked past the last whole face may
// hold the int32 minimum.
uint32_t absolute(int32_t index)
{
    return index < 0 ? 0u - static_cast<uint32_t>(index) : static_cast<uint32_t>(index);
}

class Run {
public:
    Run(const void* stream, int32_t words, int32_t* flags) : s_(stream), n_(stream ? words : 0), flags_(flags) {}
    int32_t play(int32_t* out);

private:
    int32_t polyface(const void* e);
    int32_t wireFrame(const Polyface& p);
    int32_t points(const Polyface& p);
    int32_t solid(const Polyface& p);
    void facesWithoutNormals(const Polyface& p);
    int32_t facesWithNormals(const Polyface& p);
    // One face through the tessellator, as one contour.
    void tessellate(const Polyface& p, const FaceCells& f, bool vertexNormals);
    // Closes an open glBegin bracket and opens one of mode (kNone: none).
    static constexpr int64_t kNone = -1;
    void bracket(int64_t mode);
    // The absolute values of n index cells, in work memory; null without memory.
    uint32_t* absolutes(const int32_t* cells, int32_t n);

    const void* s_;
    int32_t n_;
    int32_t* flags_;
    int32_t wire_ = 0;
    LazyLevel level_{"ajdply"};
    ClientArrays arrays_;
    std::unique_ptr<GLUtesselator, TessDeleter> tess_;
    int32_t tessNormals_ = -1;
    int64_t open_ = kNone;
};

int32_t Run::play(int32_t* out) {
    wire_ = intOption(17);
    arrays_.vertex(true);
    UnlitScope unlit(wire_ != 0);
    int32_t pos = 0;
    while (pos < n_) {
        const Word head = word(s_, pos);
        const int32_t code = head.lo(), count = head.hi();
        if (count < 0 || count >= n_ - pos) break;
        if (code == 35 || code == 38 || code == 39) {
            ++pos;
            continue;
        }
        if (code != 213) break;
        if (const int32_t status = polyface(wordAt(s_, pos))) {
            bracket(kNone);
            glEdgeFlag(GL_TRUE);
            *out = count + 1;
            if (status != 9999) dumpFailingFace(wordAt(s_, pos), count + 1);
            return kv::fail(status);
        }
        pos += count + 1;
    }
    glEdgeFlag(GL_TRUE);
    *out = pos;
    return 0;
}

int32_t Run::polyface(const void* e) {
    Polyface p;
    if (readPolyface(e, &p) != 0) return 2;
    if (p.format->code >= 216) *flags_ |= 0x200000;
    glVertexPointer(3, GL_DOUBLE, p.format->stride * 8, p.vertices);
    if (wire_ == 1) return wireFrame(p);
    if (wire_ == 2) return points(p);
    return solid(p);
}

uint32_t* Run::absolutes(const int32_t* cells, int32_t n) {
    level_.open();
    int32_t* area = nullptr;
    if (m_adgwbi(std::max(n, 1), &area) != 0) return nullptr;
    uint32_t* out = reinterpret_cast<uint32_t*>(area);
    for (int32_t i = 0; i < n; ++i) out[i] = absolute(cells[i]);
    return out;
}

// Per-vertex colours of formats 216 and 217 while VertexColoursOn is set.
bool vertexColours(const Polyface& p) {
    if (p.format->colourAt == 0 || R().VertexColoursOn == 0) return false;
    glColorPointer(4, GL_UNSIGNED_BYTE, p.format->stride * 8, p.vertices + p.format->colourAt);
    return true;
}

// Every edge once: ordered pairs (smaller index first) sorted, equal pairs
// drawn once. An edge starting at a hidden mark is left out.
int32_t Run::wireFrame(const Polyface& p) {
    arrays_.colour(vertexColours(p));
    int32_t edges = 0;
    eachFace(p, [&](const FaceCells& f) { edges += f.n; });
    level_.open();
    int32_t *pairs = nullptr, *stack = nullptr, *lines = nullptr;
    if (m_adgwbi(2 * std::max(edges, 1), &pairs) != 0 || m_adgwbi(std::max(edges, 1), &stack) != 0 ||
        m_adgwbi(2 * std::max(edges, 1), &lines) != 0)
        return 10;
    const bool marks = p.g == 0 || p.g == 3;
    int32_t used = 0;
    eachFace(p, [&](const FaceCells& f) {
        for (int32_t i = 0; i < f.n; ++i) {
            const int32_t from = f.index[i], to = f.index[(i + 1) % f.n];
            if (marks && from < 0) continue;
            const uint32_t a = absolute(from), b = absolute(to);
            pairs[2 * used] = static_cast<int32_t>(std::min(a, b));
            pairs[2 * used + 1] = static_cast<int32_t>(std::max(a, b));
            ++used;
        }
    });
    if (m_k0qsc(pairs, 8, used, stack, std::max(edges, 1)) != 0) return 10;
    int32_t distinct = 0;
    for (int32_t i = 0; i < used; ++i) {
        if (i > 0 && pairs[2 * i] == pairs[2 * i - 2] && pairs[2 * i + 1] == pairs[2 * i - 1]) continue;
        lines[2 * distinct] = pairs[2 * i];
        lines[2 * distinct + 1] = pairs[2 * i + 1];
        ++distinct;
    }
    if (distinct > 0) glDrawElements(GL_LINES, 2 * distinct, GL_UNSIGNED_INT, lines);
    arrays_.colour(false);
    return 0;
}

int32_t Run::points(const Polyface& p) {
    arrays_.colour(vertexColours(p));
    if (p.g > 0) {
        const int32_t n = p.k / p.g * p.g;
        const uint32_t* index = absolutes(p.cells, n);
        if (!index) return 10;
        if (n > 0) glDrawElements(GL_POINTS, n, GL_UNSIGNED_INT, index);
    } else {
        bracket(GL_POINTS);
        eachFace(p, [&](const FaceCells& f) {
            for (int32_t i = 0; i < f.n; ++i) glArrayElement(static_cast<GLint>(absolute(f.index[i])));
        });
        bracket(kNone);
    }
    arrays_.colour(false);
    return 0;
}

int32_t Run::solid(const Polyface& p) {
    const Format& f = *p.format;
    const GLsizei bytes = f.stride * 8;
    if (f.normalAt) {
        arrays_.normal(true);
        glNormalPointer(GL_DOUBLE, bytes, p.vertices + f.normalAt);
    }
    const bool textured = f.texAt != 0 && D().textureOn != 0;
    arrays_.texCoord(textured);
    if (textured) glTexCoordPointer(2, GL_DOUBLE, bytes, p.vertices + f.texAt);
    const bool colours = vertexColours(p);
    arrays_.colour(colours);
    int32_t status = 0;
    {
        UnlitScope unlit(colours && wire_ == 0);
        if (f.normalAt) {
            status = facesWithNormals(p);
        } else {
            facesWithoutNormals(p);
        }
    }
    arrays_.colour(false);
    arrays_.texCoord(false);
    arrays_.normal(false);
    return status;
}

void Run::bracket(int64_t mode) {
    if (open_ == mode) return;
    if (open_ != kNone) glEnd();
    if (mode != kNone) glBegin(static_cast<GLenum>(mode));
    open_ = mode;
}

// One normal a face: triangles and quadrilaterals in shared brackets (the
// hidden-edge marks as edge flags), other faces through the tessellator.
void Run::facesWithoutNormals(const Polyface& p) {
    glEnable(GL_NORMALIZE);
    eachFace(p, [&](const FaceCells& f) {
        const bool triangle = f.sizeCell == 3 || f.sizeCell == -3;
        const bool quad = f.sizeCell == 4;
        if (!triangle && !quad) {
            if (f.n >= 3) tessellate(p, f, false);
            return;
        }
        double normal[3];
        if (triangle) {
            m_a6par3P3(p.vertex(f.index[0]), p.vertex(f.index[1]), p.vertex(f.index[2]), normal);
        } else {
            m_a6par3P4(p.vertex(f.index[0]), p.vertex(f.index[1]), p.vertex(f.index[2]), p.vertex(f.index[3]), normal);
        }
        // Hidden-edge marks count in triangle lists and in faces of size -3.
        const bool marks = p.g == 3 || f.sizeCell == -3;
        bracket(triangle ? GL_TRIANGLES : GL_QUADS);
        glNormal3dv(normal);
        for (int32_t i = 0; i < f.n; ++i) {
            glEdgeFlag(f.index[i] < 0 && marks ? GL_FALSE : GL_TRUE);
            glArrayElement(static_cast<GLint>(absolute(f.index[i])));
        }
    });
    bracket(kNone);
    glDisable(GL_NORMALIZE);
}

// Vertex normals: g = 3 or 4 in one draw; faces of varying size collected
// into one triangle and one quadrilateral draw, negative sizes through the
// tessellator, larger faces as polygons of their own.
int32_t Run::facesWithNormals(const Polyface& p) {
    if (p.g == 3 || p.g == 4) {
        const int32_t n = p.k / p.g * p.g;
        const uint32_t* index = absolutes(p.cells, n);
        if (!index) return 10;
        if (n > 0) glDrawElements(p.g == 3 ? GL_TRIANGLES : GL_QUADS, n, GL_UNSIGNED_INT, index);
        return 0;
    }
    uint32_t* triangles = absolutes(p.cells, p.k);
    uint32_t* quads = absolutes(p.cells, p.k);
    if (!triangles || !quads) return 10;
    int32_t nt = 0, nq = 0;
    bool failed = false;
    eachFace(p, [&](const FaceCells& f) {
        if (failed) return;
        if (f.sizeCell < 0) {
            if (f.n >= 3) tessellate(p, f, true);
        } else if (f.n == 3 || f.n == 4) {
            uint32_t* list = f.n == 3 ? triangles + nt : quads + nq;
            for (int32_t i = 0; i < f.n; ++i) list[i] = absolute(f.index[i]);
            (f.n == 3 ? nt : nq) += f.n;
        } else if (f.n >= 5) {
            const uint32_t* polygon = absolutes(f.index, f.n);
            if (!polygon) {
                failed = true;
                return;
            }
            glDrawElements(GL_POLYGON, f.n, GL_UNSIGNED_INT, polygon);
        }
    });
    if (failed) return 10;
    if (nt > 0) glDrawElements(GL_TRIANGLES, nt, GL_UNSIGNED_INT, triangles);
    if (nq > 0) glDrawElements(GL_QUADS, nq, GL_UNSIGNED_INT, quads);
    return 0;
}

void Run::tessellate(const Polyface& p, const FaceCells& f, bool vertexNormals) {
    bracket(kNone);
    if (!tess_) {
        tess_.reset(gluNewTess());
        if (!tess_) return;
        GLUtesselator* t = tess_.get();
        gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(glBegin));
        gluTessCallback(t, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(glEnd));
        gluTessCallback(t, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(glEdgeFlag));
        gluTessCallback(t, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(ajTessError));
    }
    GLUtesselator* t = tess_.get();
    if (tessNormals_ != (vertexNormals ? 1 : 0)) {
        gluTessCallback(t, GLU_TESS_VERTEX,
                        vertexNormals ? reinterpret_cast<_GLUfuncptr>(ajTessVertexNormal)
                                      : reinterpret_cast<_GLUfuncptr>(glVertex3dv));
        tessNormals_ = vertexNormals ? 1 : 0;
    }
    if (!vertexNormals) {
        // The sum of the fan's triangle normals.
        double normal[3] = {0, 0, 0};
        for (int32_t i = 1; i + 1 < f.n; ++i) {
            double part[3];
            m_a6par3P3(p.vertex(f.index[0]), p.vertex(f.index[i]), p.vertex(f.index[i + 1]), part);
            for (int k = 0; k < 3; ++k) normal[k] += part[k];
        }
        glNormal3dv(normal);
    }
    gluTessBeginPolygon(t, nullptr);
    gluTessBeginContour(t);
    for (int32_t i = 0; i < f.n; ++i) {
        double* v = const_cast<double*>(p.vertex(f.index[i]));
        gluTessVertex(t, v, v);
    }
    gluTessEndContour(t);
    gluTessEndPolygon(t);
}

}  // namespace

extern "C" KV_EXPORT int32_t ajdply(const void* stream, int32_t words, int32_t* out, int32_t* flags) {
    int32_t ignoredOut = 0, ignoredFlags = 0;
    return Run(stream, words, flags ? flags : &ignoredFlags).play(out ? out : &ignoredOut);
}
