// Geometry kernel: building coordinate systems (a6CoordSys2 / a6CoordSys3,
// see matrix.h) from points and directions.
//
// A builder uses its output's axis slots as scratch: the output must not
// overlap an input. unit(v) is v divided by its own length.
// Degenerate inputs never give non-finite axes: each builder falls back to
// an auxiliary direction as stated below.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// O = p0, X = unit(p1 - p0) ((1, 0) when the points coincide), Y = X + 90 deg.
KV_EXPORT void m_a6tm2(const double* p0, const double* p1, double* out);
// O = p0, X = d unchanged, Y = (-d.y, d.x).
KV_EXPORT void m_a6tm2x(const double* p0, const double* d, double* out);
// O, X = unit(P - O), Z = unit((P - O) x (Q - O)), Y = Z x X; collinear or
// coincident points use an auxiliary vector.
KV_EXPORT void m_a6tm3(const double* o, const double* p, const double* q, double* out);
// X = unit(d), Z = unit(d x v), Y = Z x X. A zero d, or d x v exactly zero,
// falls back as m_a6tm3 does for collinear points.
KV_EXPORT void m_a6tm3xyv(const double* o, const double* d, const double* v, double* out);
// X = unit(d), Z = unit(w), Y = Z x X (taken as perpendicular). A zero w
// gives the frame of m_a6tm3x on unit(d); a zero d the frame of m_a6tm3z on
// w with its auxiliary X; both zero the identity axes.
KV_EXPORT void m_a6tm3xzv(const double* o, const double* d, const double* w, double* out);
// X = d unchanged, Z and Y from an auxiliary vector; X and Y have the length
// of d. A zero d gives the identity axes.
KV_EXPORT void m_a6tm3x(const double* o, const double* d, double* out);
// Y = yaxis unchanged, Z = unit((P - O) x yaxis), X = Y x Z. When P - O is
// parallel to yaxis (cross product exactly zero) Z comes from the auxiliary
// vector of m_a6tm3x; a zero yaxis gives the identity axes.
KV_EXPORT void m_a6tm3y(const double* o, const double* p, const double* yaxis, double* out);
// Z = zaxis (unit) unchanged, Y = unit(zaxis x (P - O)), X = Y x Z; P - O
// along zaxis uses an auxiliary direction. Returns 0; a zero zaxis gives the
// identity axes at O and 1.
KV_EXPORT int32_t m_a6tm3z(const double* o, const double* p, const double* zaxis, double* out);
// X = xaxis, Z = zaxis, Y = Z x X, all unnormalised.
KV_EXPORT void m_a6tmxz(const double* o, const double* xaxis, const double* zaxis, double* out);
// Left-handed viewing frame: O = E, Z = unit(T - E), X = unit((U - E) x
// (E - T)), Y = unit((E - T) x X). T = E looks along +Y; an up point on the
// line of sight takes the world Z axis as up, or the world Y axis when the
// sight is vertical.
KV_EXPORT void m_a6tvm(const double* eye, const double* target, const double* up, double* out);
// The system whose world-to-local map turns P0->P1 onto Q0->Q1 about Z and
// moves P0 to Q0; scale = |Q1 - Q0| / |P1 - P0|. |P1 - P0|^2 <= eps2: 2.
// Q1 = Q0 gives the angle 0 and scale 0.
KV_EXPORT int32_t m_a6tm3ppz(const double* p0, const double* q0, const double* p1,
                             const double* q1, double* out, double* scale);
// Local frame of a planar polygon, points stride (>= 3) doubles apart.
// Returns 0 (azerr may keep 5 from the normal when the points are collinear).
KV_EXPORT int32_t m_a6tmlxx(const double* points, int32_t n, int32_t stride, double* out);
KV_EXPORT int32_t m_a6tml3(const double* points, int32_t n, double* out);
KV_EXPORT int32_t m_a6tmlt(const double* points, int32_t n, double* out);
KV_EXPORT int32_t m_a6tml6(const double* points, int32_t n, double* out);
// O = first point, X toward the first later point farther than eps, Z = zaxis.
KV_EXPORT int32_t m_a6tmlz(const double* points, int32_t n, const double* zaxis, double* out);
KV_EXPORT int32_t m_a6tmlzx(const double* points, int32_t n, int32_t stride,
                            const double* zaxis, double* out);
// Local frame of a 3D point list (n >= 1); hint is the expected sign of the
// normal's z for degenerate lists (> 0.9 up, < -0.9 down). Returns 0.
KV_EXPORT int32_t m_a6tml(const double* points, int32_t n, double hint, double* out);
// Frame of a principal view plane: 1 plan, 2 front, 3 side; other modes 12
// zeros.
KV_EXPORT void m_a6tpln(int32_t mode, double* out);
// 3D point of a 2D view point q with the reference point p: mode 1
// (q.x, q.y, p.z), 2 (q.x, p.y, q.y), other (p.x, q.x, q.y).
KV_EXPORT void m_a6tpbk(int32_t mode, const double* p, const double* q, double* out);

KV_END_C
