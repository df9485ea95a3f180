// Geometry kernel: transformation matrices and point groups: rotation,
// mirroring, scaling, offsets, joins and list subtraction.
//
// a6Matrix2 (6 doubles) and a6Matrix3 (12 doubles) map a row vector p to
// p M + T (vectors without T); see matrix.h. Angles are radians by value;
// a rotation right-handed about a direction turns counter-clockwise seen
// from the direction's tip. Source and destination may be the same array
// in every apply and rotate routine.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Counter-clockwise rotation about a 2D centre.
KV_EXPORT void m_a6bgr2(const double* centre, double angle, double* m);
// Right-handed rotation about the axis from P1 toward P2 (6 doubles).
KV_EXPORT void m_a6bgrm(const double* axis, double angle, double* m);
// Right-handed rotation about the line through point along unit direction.
KV_EXPORT void m_a6bgrmpv(const double* point, const double* direction, double angle,
                          double* m);
// Right-handed rotation about the frame's Z axis through its origin.
KV_EXPORT void m_a6bgrmtm(const double* frame, double angle, double* m);
// Right-handed rotation about the line through O along unit Z, in the frame
// of m_a6tm3z(O, P, Z).
KV_EXPORT void m_a6bgrn(const double* o, const double* p, const double* z, double angle,
                        double* m);
// Rotations about the world axes: x turns +Y to +Z, y turns +X to +Z, z
// turns +X to +Y.
KV_EXPORT void m_a6bgrmx(double angle, double* m);
KV_EXPORT void m_a6bgrmy(double angle, double* m);
KV_EXPORT void m_a6bgrmz(double angle, double* m);
// Translation by v.
KV_EXPORT void m_a6bgrmv(const double* v, double* m);
// Mirror in an a6Plane3.
KV_EXPORT void m_a6bgmirr(const double* plane, double* m);
// The inverse transformation; a singular 3x3 part leaves azerr = 1.
KV_EXPORT void m_a6bim3(const double* m, double* out);
// Apply to n 2D points / vectors, 3D points / vectors.
KV_EXPORT void m_a6bm22(const double* src, int32_t n, const double* m, double* dst);
KV_EXPORT void m_a6bm2v(const double* src, int32_t n, const double* m, double* dst);
KV_EXPORT void m_a6bm33(const double* src, int32_t n, const double* m, double* dst);
KV_EXPORT void m_a6bm3v(const double* src, int32_t n, const double* m, double* dst);
// n points: the start, then each the previous one transformed.
KV_EXPORT void m_a6blr2(const double* start, const double* m, int32_t n, double* out);
KV_EXPORT void m_a6blrp(const double* start, const double* m, int32_t n, double* out);
// Transform n cubic pieces (12 doubles each, then 2 doubles copied); n <= 1: 1.
KV_EXPORT int32_t m_a6strd(const double* m, int32_t n, const double* src, double* dst);
// Direct rotations about a 2D centre, about lines parallel to X, Y, Z
// through c, and about an axis given as two points.
KV_EXPORT void m_a6brpp(const double* src, int32_t n, const double* centre, double angle,
                        double* dst);
KV_EXPORT void m_a6brpx(const double* src, int32_t n, const double* c, double angle, double* dst);
KV_EXPORT void m_a6brpy(const double* src, int32_t n, const double* c, double angle, double* dst);
KV_EXPORT void m_a6brpz(const double* src, int32_t n, const double* c, double angle, double* dst);
KV_EXPORT void m_a6brpa(const double* src, int32_t n, const double* axis, double angle,
                        double* dst);
// Scale per axis about a frame's origin. kind = doubles a point: 2, 3, 4
// (2D + texture), 5 (3D + texture), 6 (3D + normal), 8 (3D + normal +
// texture). frame: a6CoordSys2 + sx, sy (kinds 2, 4) or a6CoordSys3 + sx,
// sy, sz. Texture coordinates scale by sx, sy; normals are not written.
KV_EXPORT void m_a6bbai(int32_t kind, const double* src, int32_t n, const double* frame,
                        double* dst);
// The segment moved sideways by d (left for d > 0); too short: 1.
KV_EXPORT int32_t m_a6bmdl(const double* segment, double d, double* out);
// The point at distance d from the start toward the end; too short or
// another dim: 1.
KV_EXPORT int32_t m_a6bmdp(int32_t dim, const double* segment, double d, double* out);
// point + d * unit(vector); too short or another dim: 1.
KV_EXPORT int32_t m_a6bmdpv(int32_t dim, const double* point, const double* vector, double d,
                            double* out);
// point + d * vector (dim 3 only, else 1).
KV_EXPORT int32_t m_a6bmdpnv(int32_t dim, const double* point, const double* vector, double d,
                             double* out);
// Segment spanning the extreme ends of two collinear segments; out may be a.
KV_EXPORT void m_a6bind(const double* a, const double* b, double* out);
// Elements of A (segments / points, dim 2 or else 3) without a partner in B,
// in order; counts in elements. 10: no work memory.
KV_EXPORT int32_t m_a6bsubl(int32_t dim, const double* a, int32_t na, const double* b,
                            int32_t nb, double* out, int32_t* count);
KV_EXPORT int32_t m_a6bsubp(int32_t dim, const double* a, int32_t na, const double* b,
                            int32_t nb, double* out, int32_t* count);
// Turn the frame about its own Z axis so its X axis has the given angle.
KV_EXPORT void m_a6mtmsagl(double* frame, double angle);
// Five angles in degrees (about X, Z, X, Z, X) turning frame a into b (each
// 6 doubles: first-axis and second-axis directions). Returns 0.
KV_EXPORT int32_t m_a6ttagl(const double* a, const double* b, double* angles);

KV_END_C
