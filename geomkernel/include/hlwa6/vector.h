// Geometry kernel: vectors, angles, pseudo-angles, the corner test and
// bounding-volume overlap tests.
//
// Vectors are 2 or 3 doubles; the generic routines take a length n in
// doubles. Outputs may be the same array as an input. Angles are radians.
// A pseudo-angle is a double in [0, 8) that grows strictly with the
// counter-clockwise angle: 0 at 0 deg, 2 at 90, 4 at 180, 6 at 270.
// Status results: 0, or the code stored in azerr (1 degenerate input or
// bad dimension, 2 a second kind of bad input as each routine says).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// out[i] = a[i] + b[i] for n doubles.
KV_EXPORT void m_a6vadd(int32_t n, const double* a, const double* b, double* out);
KV_EXPORT void m_a6vadd2(const double* a, const double* b, double* out);
KV_EXPORT void m_a6vadd3(const double* a, const double* b, double* out);
// out[i] = a[i] - b[i] for n doubles.
KV_EXPORT void m_a6vsub(int32_t n, const double* a, const double* b, double* out);
KV_EXPORT void m_a6vsub2(const double* a, const double* b, double* out);
KV_EXPORT void m_a6vsub3(const double* a, const double* b, double* out);
// out[i] = a[i] * factor, last element first.
KV_EXPORT void m_a6vzom(int32_t n, const double* a, double factor, double* out);
// Dot product of n doubles, summed from the last element down.
KV_EXPORT void m_a6vipr(int32_t n, const double* a, const double* b, double* out);
// Length of n doubles.
KV_EXPORT void m_a6vabs(int32_t n, const double* a, double* out);
// 2D cross product a.x*b.y - a.y*b.x.
KV_EXPORT void m_a6vep2(const double* a, const double* b, double* out);
// 3D cross product out = a x b (inputs read first); returns its z.
KV_EXPORT double m_a6vep3(const double* a, const double* b, double* out);
// out = Q - P: 3D when dim = 3, 2D for any other dim.
KV_EXPORT void m_a6vget(int32_t dim, const double* p, const double* q, double* out);
KV_EXPORT void m_a6vget2(const double* p, const double* q, double* out);
KV_EXPORT void m_a6vget3(const double* p, const double* q, double* out);
// v turned +90 deg: (-v.y, v.x); m_a6v90m turns -90 deg: (v.y, -v.x).
KV_EXPORT void m_a6v90(const double* v, double* out);
KV_EXPORT void m_a6v90m(const double* v, double* out);
// v turned counter-clockwise by angle.
KV_EXPORT void m_a6vrot(const double* v, double angle, double* out);

// Unit vector; |v| exactly 0: 1, out untouched. m_a6vnrm: dim 2 or 3, else 1.
KV_EXPORT int32_t m_a6vnrm2(const double* v, double* out);
KV_EXPORT int32_t m_a6vnrm3(const double* v, double* out);
KV_EXPORT int32_t m_a6vnrm(int32_t dim, const double* v, double* out);
// Unit vector from P to Q; coincident points (length exactly 0): 1.
KV_EXPORT int32_t m_a6vnget2(const double* p, const double* q, double* out);
KV_EXPORT int32_t m_a6vnget3(const double* p, const double* q, double* out);
KV_EXPORT int32_t m_a6vnget(int32_t dim, const double* p, const double* q, double* out);
// A unit vector perpendicular to v (m_a6vzgx: the opposite choice);
// none whose squared length exceeds eps2: 1, out untouched.
KV_EXPORT int32_t m_a6vxgz(const double* v, double* out);
KV_EXPORT int32_t m_a6vzgx(const double* v, double* out);

// dim 2: counter-clockwise angle from a to b in [0, 2pi) (both products
// exactly 0: 1); dim 3: unoriented angle in [0, pi] (a zero vector: 1);
// other dim: 2.
KV_EXPORT int32_t m_a6vagl(int32_t dim, const double* a, const double* b, double* out);
// 2D angle from a to b; dir < 0 turns a non-zero angle into 2pi - angle.
// Two zero vectors leave azerr = 1 and out untouched.
KV_EXPORT void m_a6vag2v(const double* a, const double* b, double dir, double* out);
// m_a6vag2v of the legs C->P1 and C->P2; a leg of squared length <= eps2: 1.
KV_EXPORT int32_t m_a6vag2(const double* p1, const double* c, const double* p2, double dir,
                           double* out);
// Unoriented 3D angle in [0, pi], turned into [0, 2pi) about the axis n when
// n is not null; a vector of squared length <= eps2: 1.
KV_EXPORT int32_t m_a6vag3v(const double* a, const double* b, const double* n, double* out);
KV_EXPORT int32_t m_a6vag3(const double* p1, const double* c, const double* p2,
                           const double* n, double* out);
// Direction angle from +X in [0, 2pi); v exactly (0, 0): out = 0 and 1.
KV_EXPORT int32_t m_a6vax2(const double* v, double* out);
// Direction angle from +Y counter-clockwise; v exactly (0, 0): 1, out untouched.
KV_EXPORT int32_t m_a6vay2(const double* v, double* out);
// Angle between a 3D v and the +X, +Y or +Z axis in [0, pi]; |v|^2 <= 0: 1.
KV_EXPORT int32_t m_a6vax3(const double* v, double* out);
KV_EXPORT int32_t m_a6vay3(const double* v, double* out);
KV_EXPORT int32_t m_a6vaz3(const double* v, double* out);
// Signed elevation above the XY, YZ or ZX plane in [-pi/2, pi/2];
// |v|^2 <= eps2: 1. A vector with 0 < z <= eps reports a negative elevation.
KV_EXPORT int32_t m_a6vaxy(const double* v, double* out);
KV_EXPORT int32_t m_a6vayz(const double* v, double* out);
KV_EXPORT int32_t m_a6vazx(const double* v, double* out);
// Sine and cosine of the angle from a to b (dim 2: signed sine; dim 3:
// sine >= 0); a vector of squared length <= eps2 or another dim: 1.
KV_EXPORT int32_t m_a6vasc(int32_t dim, const double* a, const double* b, double* sine,
                           double* cosine);
// Degrees: first = direction angle of (v.z, -v.y), second = 0, third =
// direction angle of (v.x, v.y). A zero pair gives 0 and leaves azerr = 1.
KV_EXPORT void m_a6vaglvz(const double* v, double* first, double* second, double* third);

// Pseudo-angle of the direction (c, s); s = c = 0: 2, out untouched.
KV_EXPORT int32_t m_a6vsat2(double s, double c, double* out);
// Pseudo-angle from a to b.
KV_EXPORT int32_t m_a6vsagl(const double* a, const double* b, double* out);
// Pseudo-angle at C from C->P1 to C->P2; dir < 0 gives 8 - value.
KV_EXPORT int32_t m_a6vsag2(const double* p1, const double* c, const double* p2, double dir,
                            double* out);

// Corner test of three points (back to back, dim 2 or 3 doubles each):
// out = 1 when P1 is a true corner, 0 when P0-P1-P2 is straight within the
// corner tolerances. Degenerate legs or another dim: 1 (out already 0).
KV_EXPORT int32_t m_a6unit(int32_t dim, const double* points, int32_t* out);
// out = 1 when v is parallel to the unit vector w[i] (3 doubles each, i
// 0-based) and points the same way, -1 opposite, 0 not parallel.
KV_EXPORT void m_a6vvck(const double* w, int32_t i, const double* v, int32_t* out);
// Overlap of the xy extents (boxes laid out as a6Box3, balls as centre x, y,
// z and radius); touching counts. out = 1 overlap, 0 apart.
KV_EXPORT void m_a6xcbb(const double* box1, const double* box2, int32_t* out);
KV_EXPORT void m_a6xcbg(const double* box, const double* ball, int32_t* out);
// out = 1 when one disc lies inside the other: centre distance <= |r1 - r2|.
KV_EXPORT void m_a6xcgg(const double* ball1, const double* ball2, int32_t* out);

KV_END_C
