// Filled text from character outlines: face streams and contour sets of the
// text builder through four tessellators of the non-zero winding rule (the
// counters of letters stay open, overlapping strokes fill as one), with the
// kernel's triangulation when a face defeats the tessellator, and the
// source-text records of the player.
//
// Invariants
//  - GLU is fed copies of 7 doubles a vertex, so that the combine callback,
//    which reads seven values of each neighbour, never reads past a point.
//  - Combined vertices are freed and work levels closed on every exit.
//  - ajdTextFaces gives back the line type, width, texturing and edge mode.
//  - No polygon with a coordinate or normal that is not finite reaches GLU:
//    such a face ends a face stream with 2, a contour set draws nothing.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "graphics/playerhooks.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/transform.h"
#include "hlwa6/triangulate.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "render/faces.h"
#include "render/lines.h"

using namespace kvrender;

namespace {

constexpr int32_t kSlot = 7;  // doubles of one fed vertex

struct TextTess {
    GLUtesselator* tess = nullptr;
    double normal[3] = {0, 0, 0};
    int32_t vertex = 0;  // 2 or 3: the vertex callback installed
};

enum Which { k3dFaces, k2dFaces, k3dContours, k2dContours };
TextTess& tessOf(Which w) {
    static TextTess t[4];
    return t[w];
}

template <class F> _GLUfuncptr callback(F f) { return reinterpret_cast<_GLUfuncptr>(f); }

GLUtesselator* ready(Which w, int32_t vertex) {
    TextTess& t = tessOf(w);
    if (!t.tess) {
        t.tess = gluNewTess();
        if (!t.tess) return nullptr;
        gluTessCallback(t.tess, GLU_TESS_BEGIN, callback(glBegin));
        gluTessCallback(t.tess, GLU_TESS_END, callback(glEnd));
        gluTessCallback(t.tess, GLU_TESS_EDGE_FLAG, callback(glEdgeFlag));
        gluTessCallback(t.tess, GLU_TESS_COMBINE, callback(ajTessCombine));
        gluTessCallback(t.tess, GLU_TESS_ERROR, callback(ajTessError));
        gluTessProperty(t.tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
        if (w == k2dFaces || w == k2dContours) gluTessNormal(t.tess, 0, 0, 1);
        t.vertex = 0;
    }
    if (t.vertex != vertex) {
        gluTessCallback(t.tess, GLU_TESS_VERTEX, vertex == 2 ? callback(glVertex2dv) : callback(glVertex3dv));
        t.vertex = vertex;
    }
    return t.tess;
}

void setNormal(Which w, const double* n) {
    TextTess& t = tessOf(w);
    if (n[0] == t.normal[0] && n[1] == t.normal[1] && n[2] == t.normal[2]) return;
    gluTessNormal(t.tess, n[0], n[1], n[2]);
    std::copy(n, n + 3, t.normal);
}

// Copies of n points (dim doubles, stride apart) as fed vertices, z the depth in 2D.
void slots(const double* points, int32_t n, int32_t dim, int32_t stride, double depth, double* out) {
    for (int32_t i = 0; i < n; ++i) {
        double* s = out + int64_t{i} * kSlot;
        const double* p = points + int64_t{i} * stride;
        s[0] = p[0], s[1] = p[1], s[2] = dim == 3 ? p[2] : depth;
        s[3] = s[4] = s[5] = s[6] = 0;
    }
}

// Feeds contours of fed vertices; none after a tessellator error. False
// (nothing fed) when a vertex or the normal is not finite.
bool feedPolygon(Which w, double* fed, const int32_t* counts, int32_t contours) {
    int64_t total = 0;
    for (int32_t c = 0; c < contours; ++c) total += counts[c];
    if (!finitePoints(fed, total, kSlot, 3) || !finitePoints(tessOf(w).normal, 1, 3, 3)) return false;
    GLUtesselator* tess = tessOf(w).tess;
    gluTessBeginPolygon(tess, nullptr);
    int64_t at = 0;
    for (int32_t c = 0; c < contours; ++c) {
        gluTessBeginContour(tess);
        for (int32_t i = 0; i < counts[c]; ++i, ++at) {
            double* v = fed + at * kSlot;
            if (R().LastGlError == 0) gluTessVertex(tess, v, v);
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    return true;
}

void drainErrors() {
    for (int k = 0; k < 16 && glGetError() != GL_NO_ERROR; ++k) {
    }
    R().LastGlError = 0;
}

// A face the tessellator refused, as kernel triangles each fed alone. 0, 1
// the tessellator refused a triangle too, 10 no work buffer, or the
// triangulation's status.
int32_t triangles(Which w, const double* points, int32_t n, int32_t dim, const double* normal, double depth) {
    double* flat = nullptr;
    double* tri = nullptr;
    if (m_adgwbd(2 * n, &flat) != 0 || m_adgwbd(9 * n, &tri) != 0) return 10;
    double frame[12];
    if (dim == 3) {
        if (m_a6tmlz(points, n, normal, frame) != 0) return azerr ? azerr : 2;
        m_a6tr32(frame, points, n, flat);
    } else {
        std::copy(points, points + 2 * n, flat);
    }
    int32_t count = 0;
    if (m_a6ldvt2(flat, n, tri, 6 * n, &count) != 0) return azerr ? azerr : 9;
    double corners[3 * kSlot];
    for (int32_t t = 0; t < count; ++t) {
        double p3[9];
        if (dim == 3) {
            m_a6tri23(frame, tri + 6 * t, 3, p3);
        } else {
            for (int k = 0; k < 3; ++k) p3[3 * k] = tri[6 * t + 2 * k], p3[3 * k + 1] = tri[6 * t + 2 * k + 1], p3[3 * k + 2] = depth;
        }
        slots(p3, 3, 3, 3, depth, corners);
        const int32_t three = 3;
        if (!feedPolygon(w, corners, &three, 1)) return 2;
        if (R().LastGlError != 0) return 1;
    }
    return 0;
}

// The face streams of the text builder (3D faces with normals, 2D faces).
int32_t faceStream(const void* stream, int32_t words, bool twoD) {
    AjRenderer& r = R();
    r.LastGlError = 0;
    if (!twoD) r.TexGenState = 0;
    const double depth = twoD ? ajwGetDrawDepth() : 0;
    const Which w = twoD ? k2dFaces : k3dFaces;
    GLUtesselator* tess = ready(w, twoD && depth == 0 ? 2 : 3);
    if (!tess) return kv::fail(10);
    const int32_t dim = twoD ? 2 : 3;
    kv::WorkLevel level(twoD ? "ajdplvmoj" : "ajdplnmoj");
    struct Free {
        ~Free() { ajFreeCombinedVertices(); }
    } freeCombined;
    double* fed = nullptr;
    int32_t fedRoom = 0;
    for (int32_t pos = 0; pos < words;) {
        const Word head = word(stream, pos);
        const int32_t count = head.hi();
        if (count < 1 || int64_t{pos} + 1 + count > words) break;
        const int32_t values = word(stream, pos + 1).hi();
        const int32_t tail = twoD ? 0 : 3;
        if (values < dim || int64_t{values} + 1 + tail > count) {
            pos += count + 1;
            continue;
        }
        const double* pts = static_cast<const double*>(wordAt(stream, pos + 2));
        int32_t n = values / dim;
        const double up[3] = {0, 0, 1};
        const double* normal = twoD ? up : pts + values;
        if (!twoD) setNormal(w, normal);
        const double* last = pts + int64_t{n - 1} * dim;
        if (n > 1 && last[0] == pts[0] && last[1] == pts[1] && (twoD || last[2] == pts[2])) --n;
        if (n > fedRoom) {
            if (m_adgwbd(n * kSlot, &fed) != 0) return kv::fail(10);
            fedRoom = n;
        }
        slots(pts, n, dim, dim, depth, fed);
        if (!feedPolygon(w, fed, &n, 1)) return kv::fail(2);  // damaged coordinates
        if (r.LastGlError != 0) {
            drainErrors();
            if (const int32_t status = triangles(w, pts, n, dim, normal, depth)) return kv::fail(status);
        }
        if (!twoD && intOption(2) != 2) {
            int32_t used = 0;
            ajdLines(wordAt(stream, pos + 1), values + 1, &used);  // the outline, a closed polyline
        }
        pos += count + 1;
    }
    return 0;
}

// Contour sets: outlines as line loops when asked, then one polygon.
int32_t contourSet(const double* normal, const double* points, const int32_t* counts, int32_t contours, bool twoD,
                   bool outlines) {
    AjRenderer& r = R();
    r.LastGlError = 0;
    const double depth = twoD ? ajwGetDrawDepth() : 0;
    const Which w = twoD ? k2dContours : k3dContours;
    GLUtesselator* tess = ready(w, twoD && depth == 0 ? 2 : 3);
    struct Free {
        ~Free() { ajFreeCombinedVertices(); }
    } freeCombined;
    if (!tess || !points || !counts || contours < 1) return 0;
    int64_t total = 0;
    for (int32_t c = 0; c < contours; ++c) {
        if (counts[c] < 0) return 0;
        total += counts[c];
    }
    if (total > azimax / kSlot) return kv::fail(10);
    kv::WorkLevel level("ajdplvmoj");
    double* fed = nullptr;
    if (m_adgwbd(static_cast<int32_t>(total * kSlot), &fed) != 0) return kv::fail(10);
    const int32_t dim = twoD ? 2 : 3;
    slots(points, static_cast<int32_t>(total), dim, dim, depth, fed);
    if (!finitePoints(fed, total, kSlot, 3) || (!twoD && !finitePoints(normal, 1, 3, 3))) return 0;
    if (outlines) {
        glEnableClientState(GL_VERTEX_ARRAY);
        int64_t at = 0;
        for (int32_t c = 0; c < contours; ++c) {
            if (twoD && depth != 0) {
                glVertexPointer(3, GL_DOUBLE, kSlot * 8, fed + at * kSlot);
            } else {
                glVertexPointer(dim, GL_DOUBLE, dim * 8, points + at * dim);
            }
            glDrawArrays(GL_LINE_LOOP, 0, counts[c]);
            at += counts[c];
        }
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    if (!twoD) setNormal(w, normal);
    feedPolygon(w, fed, counts, contours);
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajdplnmoj(const void* stream, int32_t words) { return faceStream(stream, words, false); }
KV_EXPORT int32_t ajdplvmoj(const void* stream, int32_t words) { return faceStream(stream, words, true); }

KV_EXPORT int32_t ajTextContours(const double* normal, const double* points, const int32_t* counts,
                                 int32_t contours) {
    contourSet(normal, points, counts, contours, false, intOption(2) != 2);
    return 0;  // a contour set the tessellator rejects stays incomplete, unreported
}

KV_EXPORT int32_t ajdplvmojTwin(const double* points, const int32_t* counts, int32_t contours) {
    return contourSet(nullptr, points, counts, contours, true, true);
}

KV_EXPORT int32_t ajdTextFaces(const void* record) {
    AjRenderer& r = R();
    GlAttrState& d = D();
    const Word head = word(record, 0);
    const bool twoD = head.lo() > 10000;
    const int32_t count = head.hi();
    const int32_t from = twoD ? 5 : 7;
    if (count < from) return 0;
    const int32_t typeRecord[4] = {73, 1, d.lineType, 0};
    const WidthRecord width(d.lineWidth);
    const int32_t edges = r.FaceEdgeMode, textureOn = d.textureOn;
    if (d.textureOn) {
        double plane[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        if (!twoD) {
            const double* a = static_cast<const double*>(wordAt(record, 1));
            const double* b = a + 3;
            plane[9] = a[1] * b[2] - a[2] * b[1];
            plane[10] = a[2] * b[0] - a[0] * b[2];
            plane[11] = a[0] * b[1] - a[1] * b[0];
        }
        ajSetTexPlanes(plane);
        d.textureOn = 2;
    }
    const void* outline = wordAt(record, from);
    const int32_t words = count + 1 - from;
    int32_t first = words > 0 ? word(outline, 0).lo() : 0;
    if (first > 10000) first -= 10000;
    int32_t status = 0;
    auto strokes = [&] {
        WordScope<int32_t> start(d.lineEndStart.kind, 0), end(d.lineEndEnd.kind, 0);
        int32_t used = 0;
        ajdLines(outline, words, &used);
    };
    if (first == 6) {
        strokes();
    } else {
        d.lineType = 1;
        glDisable(GL_LINE_STIPPLE);
        glLineWidth(1);
        if (first == 8) {
            strokes();
        } else {
            r.FaceEdgeMode = 1;
            for (int32_t pos = 0; pos < words && status == 0;) {
                const Word h = word(outline, pos);
                if (h.hi() < 0 || int64_t{pos} + 1 + h.hi() > words) break;
                const void* at = wordAt(outline, pos);
                int32_t used = 0;
                if (h.lo() > 10000) {
                    status = kv::graphics::playerDrawHooks().ajdplv(at, words - pos, &used);
                } else {
                    status = kv::graphics::playerDrawHooks().ajdpln(at, words - pos, &used);
                    int32_t edgeWords = 0;
                    if (status == 0 && used > 0) ajdple(at, used, &edgeWords);
                }
                pos += used > 0 ? used : h.hi() + 1;
            }
            if (status) m_azcout("文字エラー", "");
        }
    }
    d.textureOn = textureOn;
    r.FaceEdgeMode = edges;
    ajApplyLineType(typeRecord);
    ajApplyLineWidth(width.cells);
    return status;
}

}  // extern "C"
