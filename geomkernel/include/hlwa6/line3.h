// Geometry kernel: 3D lines and segments.
//
// a6Segment3: 6 doubles, P1 then P2 (or the infinite line through them).
// Line meeting kind: 1 meet within eps (point written), 0 coincide, -1
// parallel and distinct, -2 skew more than eps apart.
// Segment crossing kind and sub-code as m_a6bcc3 (segment.h), plus -2.
// Position against a 3D segment: -1 at start, 1 at end, 0 between, -2
// before, 2 beyond, 3 off the line. Optional point outputs may be null.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Lines P + sD and Q + tE; D or E of squared length <= eps2: 1.
KV_EXPORT int32_t m_a63cc1v(const double* p, const double* d, const double* q, const double* e,
                            double* point, int32_t* kind);
KV_EXPORT int32_t m_a63cc1(const double* a, const double* b, double* point, int32_t* kind);
// Point of line B nearest to line A; parallel lines give B.P1.
KV_EXPORT void m_a63cc1x(const double* a, const double* b, double* point);
// Segment crossing kind and sub-code; passes on a failing callee's status.
KV_EXPORT int32_t m_a63cc3(const double* a, const double* b, double* point, int32_t* kind,
                           int32_t* sub);
// -2 skew, -1 no common point, 0 collinear overlap, 1 one common point.
KV_EXPORT int32_t m_a63cr3(const double* a, const double* b, int32_t* kind);
// 0 X on the line P + tD, 3 off it; D too short: 1.
KV_EXPORT int32_t m_a63cn1v(const double* x, const double* p, const double* d, int32_t* pos);
KV_EXPORT int32_t m_a63cn1(const double* x, const double* line, int32_t* pos);
// Position of X against the segment; too short: 1.
KV_EXPORT int32_t m_a63cn3(const double* x, const double* segment, int32_t* pos);
// 0 when P2 lies within eps of the line P1-P3, else 1.
KV_EXPORT void m_a63cl2(const double* p1, const double* p2, const double* p3, int32_t* answer);
// a6Matrix3 product: apply m1, then m2. result may be either input.
KV_EXPORT void m_a6bcm3(const double* m1, const double* m2, double* result);

KV_END_C
