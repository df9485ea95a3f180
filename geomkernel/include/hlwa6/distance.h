// Geometry kernel: distances, feet and divisions of points, lines and
// segments in 2D or 3D.
//
// dim (by value) is 2 or 3: a point has that many doubles, a line or
// segment two points. Foot position: -1 within eps of the start, 1 of the
// end, 0 between, -2 before, 2 beyond. Statuses: 1 line, direction or
// segment of squared length <= eps2; 2 a dimension other than 2 or 3.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// |B - A|^2; 0 for a dimension other than 2 or 3.
KV_EXPORT double m_a6bd02(int32_t dim, const double* a, const double* b);
// |B - A| and |B - A|^2 over n doubles (n <= 0: 0).
KV_EXPORT void m_a6bdpp(int32_t n, const double* a, const double* b, double* distance);
KV_EXPORT void m_a6bdpp2(int32_t n, const double* a, const double* b, double* distance2);
// Squared distance / distance of X from the line.
KV_EXPORT int32_t m_a6bd10(int32_t dim, const double* x, const double* line, double* distance2);
KV_EXPORT int32_t m_a6bd1(int32_t dim, const double* x, const double* line, double* distance);
// 2D squared distance, negative when X lies right of the line.
KV_EXPORT int32_t m_a6bd12(const double* x, const double* line, double* distance2);
// Squared distance / distance of X from the segment, and the foot position.
KV_EXPORT int32_t m_a6bd4(int32_t dim, const double* x, const double* segment,
                          double* distance2, int32_t* pos);
KV_EXPORT int32_t m_a6bd3(int32_t dim, const double* x, const double* segment,
                          double* distance, int32_t* pos);
// Foot on the line (on Q + tD); a too short line still writes its base
// point as the foot and returns 1.
KV_EXPORT int32_t m_a6bf1(int32_t dim, const double* x, const double* line, double* foot);
KV_EXPORT int32_t m_a6bf1vec(int32_t dim, const double* x, const double* q, const double* d,
                             double* foot);
// The foot and |X - foot|^2 / |X - foot| (not written on failure).
KV_EXPORT int32_t m_a6bdf0(int32_t dim, const double* x, const double* line, double* foot,
                           double* distance2);
KV_EXPORT int32_t m_a6bdf1(int32_t dim, const double* x, const double* line, double* foot,
                           double* distance);
KV_EXPORT int32_t m_a6bdf1vec(int32_t dim, const double* x, const double* q, const double* d,
                              double* foot, double* distance);
// Point of the segment nearest to X, and the foot position.
KV_EXPORT int32_t m_a6bf3(int32_t dim, const double* x, const double* segment, double* nearest,
                          int32_t* pos);
KV_EXPORT int32_t m_a6bdf3(int32_t dim, const double* x, const double* segment,
                           double* nearest, double* distance, int32_t* pos);
KV_EXPORT int32_t m_a6bdf4(int32_t dim, const double* x, const double* segment,
                           double* nearest, double* distance2, int32_t* pos);
// Point of the 2D segment's line with the same x as X, and |its y - X.y|:
// code 1. A vertical line (|dx| <= eps) gives code 0 when S.x1 equals X.x
// exactly, else -1, and writes neither foot nor distance. Returns 0.
KV_EXPORT int32_t m_a6bdf1v(const double* x, const double* segment, double* foot,
                            double* distance, int32_t* code);
// Feet of n points on the line; feet may be the input array.
KV_EXPORT int32_t m_a6bpjp(int32_t dim, const double* points, int32_t n, const double* line,
                           double* feet);
// The perpendicular from X to the 2D line as an a6Segment2 (X to the foot);
// X on the line: the unit segment from X + left normal to X.
KV_EXPORT int32_t m_a6bppd(const double* x, const double* line, double* segment);
// Common part of two collinear segments, in A's direction: code 0 none, 1 a
// point (only the start written), 2 a segment.
KV_EXPORT void m_a6bpro(const double* a, const double* b, double* common, int32_t* code);
KV_EXPORT void m_a6bpr3(const double* a, const double* b, double* common, int32_t* code);
// n + 1 points dividing the segment into n equal parts (the last exactly
// S.P2); dim 3 is 3D, any other value 2D. The part length is written
// first. n < 1 or parts not longer than eps: 1.
KV_EXPORT int32_t m_a6bdvn(int32_t dim, const double* segment, int32_t n, double* partLength,
                           double* points);

KV_END_C
