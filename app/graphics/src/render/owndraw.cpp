// Own drawing of faces with vertex arrays: triangles, quadrilaterals and
// convex faces go to GL as one primitive each; a concave face, in fill mode 4
// only, is triangulated by the kernel and drawn triangle by triangle with
// edge flags that keep only its true boundary (neither the diagonals nor a
// bridge walked out to a hole and back shows in line mode).
//
// Invariants
//  - Every client array switched on is switched off on every exit, and the
//    edge flag is left GL_TRUE.
//  - The memory of a concave face is given back once the face is drawn.
//  - *out is the words of the faces drawn; a face left to the caller (a
//    concave one outside fill mode 4, one bounded by a curve, a face of
//    fewer than 3 distinct vertices) ends the run before it.
#include <array>

#include "hlwa6/coordsys.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"
#include "hlwa6/triangulate.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwaz/status.h"
#include "render/faces.h"

using namespace kvrender;

namespace {

constexpr int32_t kFixedScratch = 200;  // doubles for a small 2D face at a depth
constexpr int32_t kFixedVertices = 22;

enum class Step { Drawn, EndRun, Error };

class OwnDrawer {
public:
    OwnDrawer(bool twoD, const void* stream, int32_t words)
        : twoD_(twoD), s_(stream), n_(stream ? words : 0), depth_(ajwGetDrawDepth()) {}

    int32_t run(int32_t* out);

private:
    Step face(const Face& f);
    // 3D: the normal N of the face; false when it cannot be had.
    void normalOf(const Face& f, int32_t n, double* normal) const;
    bool concave(const Face& f, int32_t n, const double* normal) const;
    // Vertex, normal and texture-coordinate arrays of the face; the vertex
    // array on depthCopies (x, y, depth) when given.
    void arraysFor(const Face& f, const double* normal, const double* depthCopies);
    Step direct(const Face& f, int32_t n, const double* normal);
    Step triangulated(const Face& f, int32_t n, const double* normal);
    // Copies of 2D vertices at the depth; null when no memory could be had.
    double* depthCopies(const Face& f, int32_t n, double* fixed);
    Step fail(int32_t status) {
        status_ = status;
        return Step::Error;
    }

    bool twoD_;
    const void* s_;
    int32_t n_;
    double depth_;
    int32_t stride_ = 0;
    int32_t status_ = 0;
    ClientArrays arrays_;
};

int32_t OwnDrawer::run(int32_t* out) {
    int32_t pos = 0;
    while (pos < n_) {
        Face f;
        const void* at = wordAt(s_, pos);
        const FaceRead read = twoD_ ? readFace(at, n_ - pos, {10026}, &f) : readFace(at, n_ - pos, {25, 26, 65}, &f);
        if (read == FaceRead::NotAFace) break;
        if (read == FaceRead::Damaged) {
            status_ = 3;
            break;
        }
        const Step step = face(f);
        if (step != Step::Drawn) break;
        pos += f.words();
    }
    if (status_ != 0) return kv::fail(status_);
    if (out) *out = pos;
    return 0;
}

Step OwnDrawer::face(const Face& f) {
    if (outlineKind(f.kind, twoD_)) return Step::EndRun;
    stride_ = twoD_ ? stride2d(f.kind) : stride3d(f.kind);
    if (stride_ == 0) return fail(3);
    const int32_t n = withoutTrailingCopies(f.points(), f.values / stride_, stride_, twoD_ ? 2 : 3);
    if (n < 3) return Step::EndRun;
    double normal[3] = {0, 0, 1};
    if (!twoD_) normalOf(f, n, normal);
    const bool convex = n < 4 || f.code == 65 || !concave(f, n, normal);
    if (convex) return direct(f, n, normal);
    if (D().fill[0] != 4) return Step::EndRun;
    return triangulated(f, n, normal);
}

void OwnDrawer::normalOf(const Face& f, int32_t n, double* normal) const {
    if (f.code == 26) {
        m_a6parx(f.points(), n, stride_, normal);
    } else {
        for (int k = 0; k < 3; ++k) normal[k] = f.storedNormal()[k];
    }
}

// Walking every vertex, from the last on: the face is concave as soon as
// the turn from the edge into a vertex to the edge out of it goes against
// the normal (2D: clockwise). A straight corner is convex.
bool OwnDrawer::concave(const Face& f, int32_t n, const double* normal) const {
    const double* p = f.points();
    auto at = [&](int32_t i) { return p + int64_t{(i + n) % n} * stride_; };
    for (int32_t step = 0; step < n; ++step) {
        const int32_t c = (n - 1 + step) % n;
        const double *a = at(c - 1), *b = at(c), *d = at(c + 1);
        if (twoD_) {
            const double z = (b[0] - a[0]) * (d[1] - b[1]) - (b[1] - a[1]) * (d[0] - b[0]);
            if (z < 0) return true;
        } else {
            const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double e2[3] = {d[0] - b[0], d[1] - b[1], d[2] - b[2]};
            double cross[3];
            m_a6vep3(e1, e2, cross);
            if (dot3(cross, normal) < 0) return true;
        }
    }
    return false;
}

void OwnDrawer::arraysFor(const Face& f, const double* normal, const double* copies) {
    const double* p = f.points();
    const bool textured = D().textureOn != 0;
    faceTexturing(f, twoD_ ? stride_ == 4 : stride_ == 5 || stride_ == 8, twoD_);
    arrays_.vertex(true);
    const GLsizei bytes = stride_ * 8;
    if (twoD_) {
        arrays_.normal(false);
        const bool coords = stride_ == 4 && textured;
        arrays_.texCoord(coords);
        if (coords) glTexCoordPointer(2, GL_DOUBLE, bytes, p + 2);
        if (copies) {
            glVertexPointer(3, GL_DOUBLE, 24, copies);
        } else {
            glVertexPointer(2, GL_DOUBLE, bytes, p);
        }
        return;
    }
    if (stride_ == 3 || stride_ == 5) {
        arrays_.normal(false);
        double n[3] = {normal[0], normal[1], normal[2]};
        if (f.code == 26) m_a6vnrm3(n, n);
        glNormal3dv(n);
    } else {
        arrays_.normal(true);
        glNormalPointer(GL_DOUBLE, bytes, p + 3);
    }
    const int32_t texAt = stride_ == 5 ? 3 : stride_ == 8 ? 6 : 0;
    const bool coords = texAt != 0 && textured;
    arrays_.texCoord(coords);
    if (coords) glTexCoordPointer(2, GL_DOUBLE, bytes, p + texAt);
    glVertexPointer(3, GL_DOUBLE, bytes, p);
}

double* OwnDrawer::depthCopies(const Face& f, int32_t n, double* fixed) {
    double* copies = fixed;
    if (n > kFixedVertices && m_adgwbd(3 * n, &copies) != 0) return nullptr;
    const double* p = f.points();
    for (int32_t i = 0; i < n; ++i) {
        copies[3 * i] = p[int64_t{i} * stride_];
        copies[3 * i + 1] = p[int64_t{i} * stride_ + 1];
        copies[3 * i + 2] = depth_;
    }
    return copies;
}

Step OwnDrawer::direct(const Face& f, int32_t n, const double* normal) {
    std::optional<kv::WorkLevel> level;
    std::array<double, kFixedScratch> fixed;
    const double* copies = nullptr;
    if (twoD_ && depth_ != 0) {
        if (n > kFixedVertices) level.emplace("ajtria2");
        copies = depthCopies(f, n, fixed.data());
        if (!copies) return Step::EndRun;
    }
    arraysFor(f, normal, copies);
    const GLenum primitive = n == 3 ? GL_TRIANGLES : n == 4 ? GL_QUADS : GL_POLYGON;
    glDrawArrays(primitive, 0, n);
    if (R().TextFaceMode) glDrawArrays(GL_LINE_LOOP, 0, n);
    return Step::Drawn;
}

// Corner c of a triangle list: the corner after it in its triangle, and the
// corner whose edge ends at it.
int32_t nextCorner(int32_t c) { return c % 3 == 2 ? c - 2 : c + 1; }
int32_t cornerEndingAt(int32_t c) { return c % 3 == 0 ? c + 2 : c - 1; }

Step OwnDrawer::triangulated(const Face& f, int32_t n, const double* normal) {
    kv::WorkLevel level(twoD_ ? "ajtria2" : "ajtria");
    const double* p = f.points();
    double* local = nullptr;
    int32_t* triangles = nullptr;
    int32_t* cornerFlags = nullptr;
    GLboolean* vertexFlags = nullptr;
    if (m_adgwbd(2 * n, &local) != 0 || m_adgwbi(3 * n, &triangles) != 0 || m_adgwbi(3 * n, &cornerFlags) != 0 ||
        m_adgwbi((n + 3) / 4, reinterpret_cast<int32_t**>(&vertexFlags)) != 0)
        return fail(10);
    if (twoD_) {
        for (int32_t i = 0; i < n; ++i) local[2 * i] = p[int64_t{i} * stride_], local[2 * i + 1] = p[int64_t{i} * stride_ + 1];
    } else {
        double z[3] = {normal[0], normal[1], normal[2]};
        double frame[12];
        if (m_a6vnrm3(z, z) != 0 || m_a6tmlzx(p, n, stride_, z, frame) != 0) return fail(2);
        m_a6tr32x(frame, p, n, stride_, local);
    }
    int32_t count = 0;
    const int32_t status = m_a6ldv3idx(local, n, triangles, 3 * n, &count);
    if (status == 10) return fail(10);
    if (status != 0 || count < 3) return fail(9);

    auto samePoint = [&](int32_t a, int32_t b) {
        if (a == b) return true;
        const double *pa = p + int64_t{a} * stride_, *pb = p + int64_t{b} * stride_;
        return twoD_ ? sameXY(pa, pb) : sameXYZ(pa, pb);
    };
    // Boundary edges join consecutive vertices of the face.
    for (int32_t c = 0; c < count; ++c) cornerFlags[c] = triangles[nextCorner(c)] == (triangles[c] + 1) % n;
    // A boundary edge walked both ways is a bridge to a hole: neither shows.
    for (int32_t i = 0; i < count; ++i) {
        if (!cornerFlags[i]) continue;
        for (int32_t j = i + 1; j < count; ++j) {
            const int32_t k = cornerEndingAt(j);
            if (k == i || !cornerFlags[k]) continue;
            if (samePoint(triangles[j], triangles[i]) && samePoint(triangles[k], triangles[nextCorner(i)])) {
                cornerFlags[i] = cornerFlags[k] = 0;
                break;
            }
        }
    }

    double fixed[kFixedScratch];
    const double* copies = nullptr;
    if (twoD_ && depth_ != 0) {
        copies = depthCopies(f, n, fixed);
        if (!copies) return fail(10);
    }
    arraysFor(f, normal, copies);
    arrays_.edgeFlag(true);
    glEdgeFlagPointer(0, vertexFlags);
    for (int32_t t = 0; t < count; t += 3) {
        for (int k = 0; k < 3; ++k) vertexFlags[triangles[t + k]] = cornerFlags[t + k] ? GL_TRUE : GL_FALSE;
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, triangles + t);
    }
    arrays_.edgeFlag(false);
    glEdgeFlag(GL_TRUE);
    if (R().TextFaceMode) glDrawArrays(GL_LINE_LOOP, 0, n);
    return Step::Drawn;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t ajtria(const void* stream, int32_t words, int32_t* out) {
    return OwnDrawer(false, stream, words).run(out);
}

KV_EXPORT int32_t ajtria2(const void* stream, int32_t words, int32_t* out) {
    return OwnDrawer(true, stream, words).run(out);
}

}  // extern "C"
