// Texture planes of faces: the S and T planes of GL's automatic texture
// coordinates from the texture frame of the last texture-coordinate record,
// turned onto each face's plane (per-face mapping) or taken as they are
// (fixed mapping, loaded once per record).
//
// Invariants
//  - Nothing is loaded while texturing is off, in sphere-map mode, or once
//    the fixed planes are in force (TexPlanesSet).
//  - A face whose normal has no direction loads nothing: its planes would
//    be undefined.
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "render/faces.h"

using namespace kvrender;

namespace {

bool nothingToLoad() {
    const GlAttrState& d = D();
    return d.textureOn == 0 || d.texCoordMode == 2 || (d.texPlaneMapping == 1 && d.texPlanesSet == 1);
}

bool perFace() { return D().texPlaneMapping != 1; }

}  // namespace

extern "C" {

KV_EXPORT void ajSetTexPlanes(double* record) {
    if (nothingToLoad()) return;
    GlAttrState& d = D();
    d.texPlanesSet = 1;
    const double* origin = d.texPlanes;
    const double* u0 = d.texPlanes + 3;
    const double* v0 = d.texPlanes + 6;
    const double* frameNormal = d.texPlanes + 9;
    double u[3] = {u0[0], u0[1], u0[2]}, v[3] = {v0[0], v0[1], v0[2]};
    if (perFace()) {
        const double* faceNormal = record + 9;
        double axis[6] = {0, 0, 0, 0, 0, 0};
        m_a6vep3(frameNormal, faceNormal, axis + 3);
        double angle = 0;
        if (dot3(axis + 3, axis + 3) > 0) {
            if (m_a6vag3v(frameNormal, faceNormal, axis + 3, &angle) == 0) {
                double turn[12];
                m_a6bgrm(axis, angle, turn);
                m_a6bm33(u0, 1, turn, u);
                m_a6bm33(v0, 1, turn, v);
            }
        } else if (dot3(frameNormal, faceNormal) <= 0) {
            for (double& c : u) c = -c;  // facing the other way: U mirrored
        }
    }
    for (int k = 0; k < 3; ++k) record[3 + k] = u[k], record[6 + k] = v[k];
    const double su = d.texParams[0], sv = d.texParams[1];
    if (su == 0 || sv == 0) return;  // a texture without size has no planes
    const GLfloat s[4] = {static_cast<GLfloat>(u[0] / su), static_cast<GLfloat>(u[1] / su),
                          static_cast<GLfloat>(u[2] / su), static_cast<GLfloat>(-dot3(u, origin) / su)};
    const GLfloat t[4] = {static_cast<GLfloat>(v[0] / sv), static_cast<GLfloat>(v[1] / sv),
                          static_cast<GLfloat>(v[2] / sv), static_cast<GLfloat>(-dot3(v, origin) / sv)};
    const GLenum plane = d.texCoordMode == 0 ? GL_EYE_PLANE : GL_OBJECT_PLANE;
    glTexGenfv(GL_S, plane, s);
    glTexGenfv(GL_T, plane, t);
}

KV_EXPORT int32_t ajFaceTexPlanes(const void* element) {
    if (nothingToLoad()) return 0;
    Face f;
    if (readFace(element, azimax, {25, 26, 65}, &f) != FaceRead::Ok) return 1;
    double record[12] = {};
    double* normal = record + 9;
    if (perFace()) {
        if (f.code == 26) {
            const int32_t stride = stride3d(f.kind);
            if (stride == 0) return 1;
            m_a6parx(f.points(), f.values / stride, stride, normal);
        } else {
            for (int k = 0; k < 3; ++k) normal[k] = f.storedNormal()[k];
        }
        if (m_a6vnrm3(normal, normal) != 0) return 1;
    }
    ajSetTexPlanes(record);
    return 0;
}

KV_EXPORT int32_t ajFaceTexPlanes2d(const void* element) {
    if (nothingToLoad()) return 0;
    Face f;
    if (readFace(element, azimax, {10026}, &f) != FaceRead::Ok) return 1;
    double record[12] = {};
    if (perFace()) {
        if (f.kind != 10008) return 1;
        double area = 0, eps = 0;
        m_a6par(f.points(), f.values / 2, &area);
        m_a6z7eg(&eps);
        if (area > eps * eps) {
            record[11] = 1;
        } else if (area < -eps * eps) {
            record[11] = -1;
        } else {
            return 1;
        }
    }
    ajSetTexPlanes(record);
    return 0;
}

}  // extern "C"
