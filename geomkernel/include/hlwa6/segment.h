// Geometry kernel: 2D segment and line crossings and classification.
//
// a6Segment2: 4 doubles (x1, y1, x2, y2), the segment P1->P2 or the
// infinite line through them. Optional point outputs may be null.
// Line crossing kind: 1 meet, 0 coincide, -1 parallel.
// Segment against line: 1 crosses between the ends, 2 start on the line,
// 3 end on the line, 0 both on, -1 none.
// Segment against segment (A, B): -1 none; 0 collinear overlap; 1 interiors
// cross; 2 an end of B on A's interior (sub 1 B.P1, 2 B.P2); 3 an end of A
// on B's interior (sub 1 A.P1, 2 A.P2); 4 shared end, not collinear; 5
// collinear, touching end to end (sub for 4 and 5: 1 A.P1=B.P1, 2 A.P1=B.P2,
// 3 A.P2=B.P1, 4 A.P2=B.P2).
// a6PointPos: -1 start, 1 end, 0 between, -2 before, 2 beyond, 3 left,
// -3 right. a6OnPiece: 0 outside, 1 start, 2 between, 3 end.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Two infinite lines; returns 0.
KV_EXPORT int32_t m_a6bcc1(const double* a, const double* b, double* point, int32_t* kind);
KV_EXPORT int32_t m_a6bcr1(const double* a, const double* b, int32_t* kind);
// Lines P + sD and Q + tE; a direction of squared length <= eps2: 2.
KV_EXPORT int32_t m_a6bcc1v(const double* p, const double* d, const double* q, const double* e,
                            double* point, int32_t* kind);
// The same for unit directions with absolute tests; point required.
KV_EXPORT void m_a6bcc1nv(const double* p, const double* d, const double* q, const double* e,
                          double* point, int32_t* kind);
// Segment against line; line too short: 1.
KV_EXPORT int32_t m_a6bcc2(const double* segment, const double* line, double* point,
                           int32_t* kind);
// Segment against the horizontal line y = h.
KV_EXPORT void m_a6bcc2x(const double* segment, double h, double* point, int32_t* kind);
// flag 0: horizontal line y = c; other flags: vertical line x = c.
KV_EXPORT void m_a6bcc2xy(int32_t flag, const double* segment, double c, double* point,
                          int32_t* kind);
// Segment against segment; returns 0.
KV_EXPORT int32_t m_a6bcc3(const double* a, const double* b, double* point, int32_t* kind,
                           int32_t* sub);
// m_a6bcc3 with every kind above 1 reported as 1.
KV_EXPORT void m_a6bcr3(const double* a, const double* b, int32_t* kind);
// Relation (0..7) and detail of collinear segments; not collinear: 1.
KV_EXPORT int32_t m_a6bccs(const double* a, const double* b, int32_t* relation,
                           int32_t* detail);
// 0 X on the line, 3 left, -3 right; line too short: 1.
KV_EXPORT int32_t m_a6bcn1(const double* x, const double* line, int32_t* pos);
// a6PointPos of X against the segment; too short: 1.
KV_EXPORT int32_t m_a6bcn3(const double* x, const double* segment, int32_t* pos);
// a6OnPiece of a point already on the segment's line.
KV_EXPORT void m_a6spck(const double* segment, const double* x, int32_t* pos);
// 0 P2 on the line P1-P3, 1 on its left, -1 on its right.
KV_EXPORT void m_a6bcl2(const double* p1, const double* p2, const double* p3, int32_t* side);
// How the legs C->P1 and C->P2 lie against the line through C parallel to
// line (codes 0..8).
KV_EXPORT void m_a6bcl1(const double* p1, const double* c, const double* p2,
                        const double* line, int32_t* code);
// Crossing of the segment with the horizontal / vertical line through P,
// classified for ray casting; point required.
KV_EXPORT void m_a6bcr13x(const double* p, const double* segment, double* point, int32_t* kind);
KV_EXPORT void m_a6bcr13y(const double* p, const double* segment, double* point, int32_t* kind);

KV_END_C
