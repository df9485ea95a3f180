// Point marks and line-end marks: points as GL points or as symbols of the
// marker table, and the shapes of line-end marks drawn as faces or curves.
//
// Invariants
//  - A run of point records is walked by each record's own count and never
//    past the words handed in; a record too short for its point ends it.
//  - A drawn line-end mark pushes the attribute level once and pops it once;
//    a mark whose shape cannot be had touches neither.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/linehooks.h"
#include "graphics/playerhooks.h"
#include "db/projection.h"
#include "graphics/curves.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "render/lines.h"
#include "window/tables.h"

using namespace kvrender;

namespace {

constexpr int32_t kShapeWords = 3000;

bool isPointCode(int32_t code) { return code == 2 || code == 3 || code == 10002 || code == 10003; }

// The run of point records from the start: its end, and what it holds.
struct PointRun {
    int32_t words = 0;
    bool any3d = false, any2d = false;
    bool plain3d = true, plain2d = true;  // every record a bare point (code 2 / 10002 of its own size)
};

PointRun pointRun(const void* records, int32_t n) {
    PointRun run;
    while (run.words < n) {
        const Word head = word(records, run.words);
        const int32_t code = head.lo(), count = head.hi();
        const bool twoD = code > 10000;
        if (!isPointCode(code) || count < (twoD ? 2 : 3) || int64_t{run.words} + 1 + count > n) break;
        if (twoD) {
            run.any2d = true;
            run.plain2d = run.plain2d && code == 10002 && count == 2;
        } else {
            run.any3d = true;
            run.plain3d = run.plain3d && code == 2 && count == 3;
        }
        run.words += count + 1;
    }
    // Records of both forms are drawn form by form: no single array then.
    if (run.any2d && run.any3d) run.plain2d = run.plain3d = false;
    return run;
}

template <class Each> void eachPoint(const void* records, int32_t words, Each each) {
    for (int32_t pos = 0; pos < words;) {
        const Word head = word(records, pos);
        each(head.lo() > 10000, static_cast<const double*>(wordAt(records, pos + 1)));
        pos += head.hi() + 1;
    }
}

double pixelSizeX() {
    double x = 0, y = 0;
    myPixelSize(&x, &y);
    return x > 0 ? x : 0.291015;
}

void glPoints(const void* records, const PointRun& run) {
    // Bare points lie 4 (3D) or 3 (2D) doubles apart from the first record's point.
    const double* first = static_cast<const double*>(wordAt(records, 1));
    if (run.any3d && run.plain3d) {
        drawPointsPlain(first, run.words / 4, 4, 3, GL_POINTS);
    } else if (run.any3d) {
        ajOpenBracket(GL_POINTS);
        eachPoint(records, run.words, [](bool twoD, const double* p) {
            if (!twoD) glVertex3d(p[0], p[1], p[2]);
        });
        ajCloseBracket();
    }
    if (run.any2d && run.plain2d) {
        drawPointsPlain(first, run.words / 3, 3, 2, GL_POINTS);
    } else if (run.any2d) {
        ajOpenBracket(GL_POINTS);
        eachPoint(records, run.words, [](bool twoD, const double* p) {
            if (twoD) lineVertex(2, p);
        });
        ajCloseBracket();
    }
}

// The transpose of the hatch frame's rotation (its inverse), as a GL matrix.
void inverseHatchFrame(double m[16]) {
    const double* f = R().HatchFrame;
    std::fill(m, m + 16, 0.0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) m[col * 4 + row] = f[row * 3 + col];
    m[15] = 1;
}

// An orthonormal frame at p with q on its x axis and z along n (or, for a
// line along n, an axis of its own); 12 doubles: origin, X, Y, Z.
void markFrame(const double* p, const double* q, const double* n, double frame[12]) {
    double z[3] = {n[0], n[1], n[2]};
    if (m_a6vnrm3(z, z) != 0) z[0] = 0, z[1] = 0, z[2] = 1;
    double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const double along = d[0] * z[0] + d[1] * z[1] + d[2] * z[2];
    double x[3] = {d[0] - along * z[0], d[1] - along * z[1], d[2] - along * z[2]};
    if (m_a6vnrm3(x, x) != 0) {
        // The line runs along the normal: any axis across it serves.
        const double aux[3] = {std::fabs(z[0]) < 0.9 ? 1.0 : 0.0, std::fabs(z[0]) < 0.9 ? 0.0 : 1.0, 0};
        m_a6vep3(aux, z, x);
        m_a6vnrm3(x, x);
    }
    double y[3];
    m_a6vep3(z, x, y);
    const double out[12] = {p[0], p[1], p[2], x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]};
    std::copy(out, out + 12, frame);
}

// The system whose local coordinates of a point are its world coordinates
// in frame f (the inverse of the orthonormal frame).
void inverseFrame(const double f[12], double inv[12]) {
    const double* o = f;
    const double* ax[3] = {f + 3, f + 6, f + 9};
    // Axes of the inverse: the rows of the frame's rotation read as columns.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) inv[3 + row * 3 + col] = ax[col][row];
    // Its origin o' satisfies A (p - o') = o + A p for the rotation A of the
    // frame: o' = -A^T o.
    for (int k = 0; k < 3; ++k) inv[k] = -(ax[k][0] * o[0] + ax[k][1] * o[1] + ax[k][2] * o[2]);
}

// Draws a mark's shape stream with the face drawer or the curve drawer.
int32_t drawShape(const double* shape, int32_t words, bool twoD) {
    AjRenderer& r = R();
    const GlAttrState& d = D();
    const int32_t first = words > 0 ? word(shape, 0).lo() : 0;
    const bool face = first == (twoD ? 10026 : 25);
    int32_t status = 0;
    if (face) {
        WordScope<int32_t> edges(r.FaceEdgeMode, 2);
        if (d.textureOn == 1) ajTextureOn();
        if (d.texPlaneMapping) {
            double record[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
            ajSetTexPlanes(record);
        }
        for (int32_t pos = 0; pos < words && status == 0;) {
            int32_t used = 0;
            status = (twoD ? kv::graphics::playerDrawHooks().ajdplv : kv::graphics::playerDrawHooks().ajdpln)(
                wordAt(shape, pos), words - pos, &used);
            const int32_t count = word(shape, pos).hi();
            pos += used > 0 ? used : (count >= 0 ? count + 1 : words);
        }
        return status;
    }
    for (int32_t pos = 0; pos < words && status == 0;) {
        int32_t used = 0;
        status = ajdcir(wordAt(shape, pos), words - pos, &used);
        if (used <= 0) {
            // Not a curve: lines, or a record the mark drawer has no use for.
            kv::graphics::playerDrawHooks().ajdLines(wordAt(shape, pos), words - pos, &used);
            if (used <= 0) {
                const int32_t count = word(shape, pos).hi();
                used = count >= 0 ? count + 1 : words;
            }
        }
        pos += used;
    }
    return status;
}

}  // namespace

extern "C" {

KV_EXPORT void ajdSetPointMark(const void* record) {
    const Cells<4> c(record);
    if (c.count() < 1) return;
    GlAttrState& d = D();
    d.markerKind = c[2];
    d.markerSize = c.real(3);
    if (d.markerKind == 6) {
        glDisable(GL_POINT_SMOOTH);
    } else {
        glEnable(GL_POINT_SMOOTH);
    }
    const double size = d.markerSize / pixelSizeX();
    glPointSize(static_cast<GLfloat>(std::isfinite(size) && size > 1 ? size : 1.0));
}

KV_EXPORT int32_t ajdPointMark(const void* record, int32_t n, int32_t* consumed) {
    AjRenderer& r = R();
    const GlAttrState& d = D();
    if (consumed) *consumed = 0;
    const PointRun one = pointRun(record, std::min(n, record ? n : 0));
    if (one.words == 0) return 0;
    const int32_t own = word(record, 0).hi() + 1;
    const float size = d.markerSize;
    if (!(size > 0)) {
        if (consumed) *consumed = own;
        return 0;
    }
    r.WidestLine = std::max(r.WidestLine, size);
    const bool twoD = word(record, 0).lo() > 10000;
    const double* p = static_cast<const double*>(wordAt(record, 1));
    if (intOption(12) > 0) {
        const double w = r.WidestLine, z = twoD ? 0 : p[2];
        const double corners[6] = {p[0] - w, p[1] - w, z - w, p[0] + w, p[1] + w, z + w};
        kv::graphics::lineDrawHooks().agBoxAddPoints3(corners, 2);
    }
    if (d.markerKind == 6 || d.markerKind == 14) {
        int32_t used = 0;
        ajdPointList(record, n, &used);
        if (consumed) *consumed = used;
        return 0;
    }
    if (consumed) *consumed = own;
    const int32_t list = kv::materials::api().bcMarkSymbolList(d.markerKind);
    if (list == 0) return 16;
    glPushMatrix();
    glEnable(GL_NORMALIZE);
    glTranslated(p[0], p[1], twoD ? ajwGetDrawDepth() : p[2]);
    callStateList(kUnitScale);
    if (!twoD && r.ShadingMode == 3) callStateList(kViewRotation);
    glScaled(size, size, size);
    callList(list);
    glDisable(GL_NORMALIZE);
    glPopMatrix();
    return 16;
}

KV_EXPORT void ajdPointList(const void* records, int32_t n, int32_t* consumed) {
    const GlAttrState& d = D();
    const AjRenderer& r = R();
    const PointRun run = pointRun(records, records ? n : 0);
    if (consumed) *consumed = run.words;
    if (run.words == 0) return;
    if (d.markerKind == 6 || d.markerKind == 14) {
        glPoints(records, run);
        return;
    }
    const int32_t list = kv::materials::api().bcMarkSymbolList(d.markerKind);
    if (!ListOpen()) kv::materials::api().bcCompileMarkedLists();
    if (list == 0) return;
    const double size = d.markerSize / r.ViewScale;
    double inverse[16];
    if (r.HatchFrameActive) inverseHatchFrame(inverse);
    eachPoint(records, run.words, [&](bool twoD, const double* p) {
        glPushMatrix();
        glTranslated(p[0], p[1], twoD ? 0.0 : p[2]);
        glScaled(size, size, size);
        if (!twoD) {
            if (r.HatchFrameActive) {
                glMultMatrixd(inverse);
            } else {
                callStateList(kViewRotation);
            }
        }
        callList(list);
        glPopMatrix();
    });
}

KV_EXPORT int32_t ajdLineEndMark(int32_t dim, const double* end, const double* neighbour, const void* mark) {
    const double s = R().ViewScale;
    OptionScope building(8, 2);
    double shape[kShapeWords];
    int32_t words = 0;
    const bool twoD = dim == 2;
    if (twoD) {
        if (kv::graphics::lineDrawHooks().agArrowShape(end, neighbour, mark, s, shape, kShapeWords, &words) != 0 ||
            words > kShapeWords)
            return kv::fail(1);
        if (intOption(12) > 0) {
            double box[6];
            E().agBoxElements2(shape, words, box, 1);
        }
    } else {
        double frame[12], inv[12];
        markFrame(end, neighbour, agTakePlaneNormal(), frame);
        const double* ax = frame + 3;
        const double* ay = frame + 6;
        const double dq[3] = {neighbour[0] - end[0], neighbour[1] - end[1], neighbour[2] - end[2]};
        const double p2[2] = {0, 0};
        const double q2[2] = {dq[0] * ax[0] + dq[1] * ax[1] + dq[2] * ax[2], dq[0] * ay[0] + dq[1] * ay[1] + dq[2] * ay[2]};
        double flat[kShapeWords];
        int32_t flatWords = 0;
        if (kv::graphics::lineDrawHooks().agArrowShape(p2, q2, mark, s, flat, kShapeWords, &flatWords) != 0 ||
            flatWords > kShapeWords)
            return kv::fail(1);
        inverseFrame(frame, inv);
        if (a7Transform2d(inv, flat, flatWords, shape, kShapeWords, &words) != 0) return kv::fail(1);
        if (intOption(12) > 0) {
            double box[6];
            E().agBoxElements3(shape, words, box, 1);
        }
    }
    ajPushAttrs(3, 0);
    const int32_t status = drawShape(shape, words, twoD);
    ajPushAttrs(0, 0);
    return status ? kv::fail(status) : 0;
}

}  // extern "C"
