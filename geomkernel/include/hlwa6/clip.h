// Geometry kernel: crossings of lines and segments with closed polygons.
//
// points: the polygon, n points of 2 doubles, closed implicitly (a last
// point equal to the first is a repeat). box: its a6Box2. line / segment:
// an a6Segment2. Point outputs: 2 doubles a point, capacity and count in
// points (m_a6lcrx: records). Piece outputs: 4 doubles a piece (2 when the
// answer is a single point), capacity and count in DOUBLES.
// Statuses: 1 output full (count not written), 10 no work memory, 2 no
// inside point.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Crossings of the infinite line, sorted along it.
KV_EXPORT int32_t m_a6lcr1(const double* line, const double* points, int32_t n, double* out,
                           int32_t capacity, int32_t* count);
// Crossings on the half-line from line[0..1] towards line[2..3].
KV_EXPORT int32_t m_a6lcr1h(const double* line, const double* points, int32_t n, double* out,
                            int32_t capacity, int32_t* count);
// Crossing records in edge order: point, kind (1 crosses edge k, 2 through
// point k, 3 along edge k with the line, 4 against it), position (2k, +1
// inside the edge).
KV_EXPORT int32_t m_a6lcrx(const double* line, const double* points, int32_t n, double* out,
                           int32_t* kinds, int32_t* positions, int32_t capacity,
                           int32_t* count);
// Parts of the infinite line inside the polygon (boundary parts included).
KV_EXPORT int32_t m_a6lcr2(const double* points, int32_t n, const double* box,
                           const double* line, double* out, int32_t capacity, int32_t* count);
// The same for the horizontal line at y / the vertical line at x.
KV_EXPORT int32_t m_a6lcr2x(const double* points, int32_t n, const double* box, double y,
                            double* out, int32_t capacity, int32_t* count);
KV_EXPORT int32_t m_a6lcr2y(const double* points, int32_t n, const double* box, double x,
                            double* out, int32_t capacity, int32_t* count);
// Whether the three above test the pieces of a line with many crossings
// through an edge index (1, the default) or each by m_a6lcp2 over every
// edge (0); both give the same words. Returns the setting before.
KV_EXPORT int32_t m_a6lcrIndexed(int32_t on);
// Parts of the segment strictly inside the polygon.
KV_EXPORT int32_t m_a6lcr3(const double* points, int32_t n, const double* box,
                           const double* segment, double* out, int32_t capacity,
                           int32_t* count);
// Parts of the segment inside or along the boundary.
KV_EXPORT int32_t m_a6lcr3on(const double* points, int32_t n, const double* box,
                             const double* segment, double* out, int32_t capacity,
                             int32_t* count);
// How much of the segment lies inside, along the boundary, outside (4 per
// piece; both inside and outside above 0 means the walk stopped early).
KV_EXPORT int32_t m_a6lcr3a(const double* points, int32_t n, const double* box,
                            const double* segment, int32_t* inside, int32_t* boundary,
                            int32_t* outside);
// Rectangle (4 corners, 8 doubles; rectBox its a6Box2) against the polygon
// of n edges given as n + 1 points (the last a copy of the first): 0 apart,
// 1 boundaries cross, 2 rectangle inside, 3 polygon inside the rectangle.
// More than 48 edges take a work level; without one azerr is 10 and the
// result 1.
KV_EXPORT void m_a6lcRect(const double* points, int32_t n, const double* box,
                          const double* rectangle, const double* rectBox, int32_t* result);
// A point inside the polygon near an edge, ratio the fraction along it.
KV_EXPORT int32_t m_a6lgip(const double* points, int32_t n, double ratio, double* point);
// A point inside the polygon; orientation > 0 counter-clockwise, < 0
// clockwise, 0 worked out here. Returns 0, 2, or m_a6lcr3's failure.
KV_EXPORT int32_t m_a6gpinloop(const double* points, int32_t n, const double* box,
                               double orientation, double* point);

KV_END_C
