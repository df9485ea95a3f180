// Geometry kernel: matrices and coordinate systems.
//
// a6CoordSys3 (12 doubles): origin O, then the axis rows X, Y, Z; M has the
// axes as rows. World to local l = M (p - O); local to world p = O + M^T l.
// a6CoordSys2 (6 doubles): O, X, Y likewise.
// a6Matrix3 (12 doubles): R by rows, then the translation row T; a point p
// (a row vector) maps to p R + T, a vector v to v R. a6Matrix2 (6 doubles):
// R00, R01, R10, R11, T.
// a6Matrix44 (16 doubles): R00 R01 R02 0 R10 R11 R12 0 R20 R21 R22 0 T0 T1
// T2 1, the column-major 4x4 form the renderer takes.
// The system (O, M) and the matrix R = M^T, T = -(M O) describe the same
// world-to-local map.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Inverse of a 3x3 matrix by rows (cofactors); determinant exactly 0: 1,
// out untouched. out may be m.
KV_EXPORT int32_t m_a6ti33(const double* m, double* out);
// Inverse of a 4x4 matrix in the same element order; determinant exactly 0:
// 1, out untouched. out may be m.
KV_EXPORT int32_t m_a6ti44(const double* m, double* out);
// In-place Gauss-Jordan inverse of the n x n matrix a, element (i, j) at
// a[i + j*lda]; work holds n doubles of scratch; sign gets the sign of the
// row permutation. n < 0: 1; lda < n: 2; a pivot no larger than 1e-15 times
// the largest magnitude: 3 (a then holds a partial result).
KV_EXPORT int32_t m_a6invgr(double* a, int32_t lda, int32_t n, double* work, double* sign);

// Inverse 2D system; determinant exactly 0: returns 1 without touching
// azerr or out. out may be s.
KV_EXPORT int32_t m_a6tim2(const double* s, double* out);
// Inverse 3D system by m_a6ti33; singular: 1 (out's origin already written).
KV_EXPORT int32_t m_a6tim3(const double* s, double* out);
// Inverse of an orthonormal system (transposed axes). out may be s.
KV_EXPORT void m_a6timn(const double* s, double* out);
// As m_a6tim3 with m_a6invgr; singular: 3.
KV_EXPORT int32_t m_a6tims(const double* s, double* out);
// Composition: q given in p's local coordinates; r maps world to p's local
// and then to q's local. r may be p or q. A singular p leaves azerr = 1 and
// r unspecified.
KV_EXPORT void m_a6tcm3(const double* p, const double* q, double* r);
KV_EXPORT void m_a6tcm2(const double* p, const double* q, double* r);
// Each axis divided by its own length; an axis of length exactly 0 is
// copied as it is (it stays zero). out may be s.
KV_EXPORT void m_a6tnrm(const double* s, double* out);
// 0 when s is a valid system, 1 otherwise (azerr untouched). mode 1 wants it
// right-handed, 2 left-handed, other values do not test the hand; flag 0
// also wants unit axes.
KV_EXPORT int32_t m_a6tmchk(const double* s, int32_t mode, int32_t flag);
// Rotation angle of s about its own Z axis, in [0, 2pi). A Z parallel to the
// world Z axis other than exactly (.., .., 1) leaves azerr = 1 and returns 0.
KV_EXPORT double m_a6mtmagl(const double* s);

// Identities.
KV_EXPORT void m_a6tmi2(double* s);
KV_EXPORT void m_a6tmi3(double* s);
KV_EXPORT void m_a6mmi3(double* m);
// System to matrix: R = M^T, T = -(M O). m may be s. m_a6ttm2 returns 0.
KV_EXPORT void m_a6ttm3(const double* s, double* m);
KV_EXPORT int32_t m_a6ttm2(const double* s, double* m);
// System to the renderer's 4x4 form; m must not overlap s.
KV_EXPORT void m_a6ttm34(const double* s, double* m);
// Matrix to system: M = R^T, O = -T R^-1. A singular R leaves azerr = 1 and
// s unspecified. s may be m.
KV_EXPORT void m_a6tmt3(const double* m, double* s);
// Matrix to system for orthogonal (possibly scaled) axes: M = R^T,
// O = -(T.x/|X|^2 X + T.y/|Y|^2 Y); an axis of length exactly 0 adds
// nothing to O. s may be m.
KV_EXPORT void m_a6tmt2(const double* m, double* s);

KV_END_C
