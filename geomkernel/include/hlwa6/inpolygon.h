// Geometry kernel: point in polygon, orientation and convexity.
//
// A polygon is n points of 2 doubles, closed implicitly. a6InOut: -1
// inside, 1 outside, 2 on the boundary within eps. Triangle code of
// m_a6lcp30 / m_a6lcp3Ex: -1 inside, 0 outside, 1 on edge AB (A included),
// 2 on BC (B included), 3 on CA (C included); exact, no tolerance.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Class of the point against the polygon whose a6Box2 is box. Returns 0;
// 10 no work memory; 2 undecided. On failure the result stays 1.
KV_EXPORT int32_t m_a6lcp2(const double* point, const double* polygon, int32_t n,
                           const double* box, int32_t* result);
// m_a6lcp2 with the polygon's box built here.
KV_EXPORT int32_t m_a6lcpt(const double* point, const double* polygon, int32_t n,
                           int32_t* result);
// Class of every piece (point i to i + 1, cyclic) of a closed polyline of n
// points whose boundary points carry a non-zero flag; results n int32;
// counts 3 int32: outside, inside, other.
KV_EXPORT void m_a6lchk(const double* points, const int32_t* flags, int32_t n,
                        const double* polygon, int32_t npolygon, const double* box,
                        int32_t* results, int32_t* counts);
// Exact point-in-triangle test: triangle code.
KV_EXPORT int32_t m_a6lcp30(const double* p, const double* a, const double* b, const double* c);
KV_EXPORT int32_t m_a6lcp3Ex(const double* p, const double* a, const double* b,
                             const double* c);
// m_a6lcp30 mapped to a6InOut.
KV_EXPORT int32_t m_a6lcp3(const double* p, const double* a, const double* b, const double* c);
// 1 counter-clockwise, -1 clockwise, 0 without area (|area| <= eps2).
KV_EXPORT void m_a6llft(const double* polygon, int32_t n, int32_t* orientation);
// 1 convex, 0 not: the turn at every vertex against sense (0: the area's
// sign). Points stride doubles apart, x, y first.
KV_EXPORT int32_t m_a6IsConvex(const double* points, int32_t n, int32_t stride, double sense);
// 3D form against a normal (3 doubles, null: the polygon's area vector).
KV_EXPORT int32_t m_a63IsConvex(const double* points, int32_t n, int32_t stride,
                                const double* normal);

KV_END_C
