// Geometry kernel: point and vector transforms, mirrors and scaling.
//
// Systems are a6CoordSys2 / a6CoordSys3 (see matrix.h). Lists are n points
// back to back unless a stride (in doubles) is given. Unless a routine says
// otherwise it processes elements in ascending order and reads an element
// before writing it, so out may be the input array when the element sizes
// match; routines that widen 2D to 3D work from the last element, so their
// output may overlay the input from the same address.
// Transform modes (m_a6ta32, m_a6ta3v, m_a6tpck), kept by the caller:
// 0 not classified; 1..6 X and Y along world axes (1 x,y; 2 x,z; 3 y,x;
// 4 y,z; 5 z,x; 6 z,y), copied without sign or length; 7 general.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 2D: world to local (points, vectors) and local to world.
KV_EXPORT void m_a6tr2(const double* s, const double* p, double* out);
KV_EXPORT void m_a6tr2n(const double* s, const double* points, int32_t n, double* out);
KV_EXPORT void m_a6tr2v(const double* s, const double* vectors, int32_t n, double* out);
KV_EXPORT void m_a6tri2(const double* s, const double* local, int32_t n, double* out);
KV_EXPORT void m_a6tri2v(const double* s, const double* local, int32_t n, double* out);

// 3D: world to local (points, vectors) and local to world.
KV_EXPORT void m_a6tr3(const double* s, const double* p, double* out);
KV_EXPORT void m_a6tr3n(const double* s, const double* points, int32_t n, double* out);
KV_EXPORT void m_a6tr3v(const double* s, const double* vectors, int32_t n, double* out);
KV_EXPORT void m_a6tri3(const double* s, const double* local, int32_t n, double* out);
KV_EXPORT void m_a6tri3v(const double* s, const double* local, int32_t n, double* out);

// 3D points to local x, y (local z dropped); out is 2 doubles a point.
KV_EXPORT void m_a6tr32(const double* s, const double* points, int32_t n, double* out);
// As m_a6tr32 with the input points stride doubles apart.
KV_EXPORT void m_a6tr32x(const double* s, const double* points, int32_t n, int32_t stride,
                         double* out);
// Records of 6 doubles (a 3D point first) to local x, y.
KV_EXPORT void m_a6tr62(const double* s, const double* records, int32_t n, double* out);
// As m_a6tr32; returns 1 (azerr untouched) at the first point whose local z
// is beyond +-eps (its x, y already written), else 0.
KV_EXPORT int32_t m_a6tr32a(const double* s, const double* points, int32_t n, double* out);
KV_EXPORT void m_a6tr32v(const double* s, const double* vectors, int32_t n, double* out);
// 2D world points (z = 0) to local 3D, last first (out may overlay points).
KV_EXPORT void m_a6tr23(const double* s, const double* points, int32_t n, double* out);
// 2D world vectors (z = 0) to local 3D, last first; the two compute the same.
KV_EXPORT void m_a6tr23v(const double* s, const double* vectors, int32_t n, double* out);
KV_EXPORT void m_a6t23v(const double* s, const double* vectors, int32_t n, double* out);
// 2D local points / vectors (z = 0) to world 3D, last first.
KV_EXPORT void m_a6tri23(const double* s, const double* local, int32_t n, double* out);
KV_EXPORT void m_a6tri23v(const double* s, const double* local, int32_t n, double* out);
// Plan projection with a 3D system: x and y of O, X, Y only.
KV_EXPORT void m_a6trsn(const double* s, const double* points, int32_t n, double* out);
KV_EXPORT void m_a6trs(const double* s, const double* p, double* out);
KV_EXPORT void m_a6trsv(const double* s, const double* vectors, int32_t n, double* out);
// 3D points / vectors to local x, y with the axis-aligned fast paths of the
// mode; mode 0 is classified first and stored. A mode outside 0..7 is taken
// as 7 (general) and left as it is.
KV_EXPORT void m_a6ta32(const double* s, int32_t* mode, const double* points, int32_t n,
                        double* out);
KV_EXPORT void m_a6ta3v(const double* s, int32_t* mode, const double* vectors, int32_t n,
                        double* out);
// When mode is 0, classifies s and stores 1..7; other values stay.
KV_EXPORT void m_a6tpck(const double* s, int32_t* mode);

// (x, y) of each 3D point; out may overlay points.
KV_EXPORT void m_a6trxy(const double* points, int32_t n, double* out);
// Each 3D point + t.
KV_EXPORT void m_a6trm3m(const double* t, const double* points, int32_t n, double* out);
// Mirror in the 2D line (point P, normal N: 4 doubles).
KV_EXPORT void m_a6mir2(const double* line, const double* points, int32_t n, double* out);
// Mirror a 2D vector in the line through the origin with normal N (only N read).
KV_EXPORT void m_a6miv2(const double* line, const double* v, double* out);
// Mirror 3D points in an a6Plane3 (unit normal assumed).
KV_EXPORT void m_a6mirr(const double* plane, const double* points, int32_t n, double* out);
// Mirror a 3D vector in the plane through the origin with the plane's normal.
KV_EXPORT void m_a6mirv(const double* plane, const double* v, double* out);
// Scaling a6Matrix3: R = diag(sx, sy, sz), all else 0.
KV_EXPORT void m_a6mzoom(double sx, double sy, double sz, double* m);
// For each of npt points, the positions in idx that use it. idx holds nloop
// loops back to back, loop i cnt[i] entries whose last repeats the first.
// start: npt int32 out; list: npt + sum(cnt[i] - 1) int32 out, per point
// its use count then the 0-based positions in ascending order.
// Returns 0, or 10 when work memory is exhausted (start, list untouched).
KV_EXPORT int32_t m_a6trppx(const int32_t* idx, int32_t npt, const int32_t* cnt,
                            int32_t nloop, int32_t* start, int32_t* list);
// A chain of count knots (count - 1 pieces of 15 doubles, then a last knot
// of 5 doubles) expressed in the local coordinates of s. dst may be src.
KV_EXPORT void m_a6trsp(const double* src, int32_t count, const double* s, double* dst);

KV_END_C
