// Geometry kernel: circles.
//
// a6Circle2: centre x, y and signed radius (3 doubles); the sign is the
// turning direction of the arc the circle belongs to, the tests use |r|.
// a6Circle3: centre (3), radius, unit normal (3). a6CircleS2: start point
// (2) then an a6Circle2; a6CircleS3: start point (3) then an a6Circle3.
// Lines are a6Segment2 (x1, y1, x2, y2), taken as infinite unless a routine
// says segment. Output point arrays are 2 doubles a point (3 in 3D), written
// from the first; the caller gives room for the largest result named.
// Statuses: 0, or the code also stored in azerr (1 a radius within eps or a
// too short line; 2 from the axis-parallel crossings).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Box of the circle; flag != 0 enlarges the given box instead.
KV_EXPORT void m_a6cbox(const double* circle, double* box, int32_t flag);
// Box of an a6Circle3; flag != 0 enlarges the given a6Box3.
KV_EXPORT void m_a6cbox3(const double* circle, double* box, int32_t flag);

// Circle and infinite line. kind 3: two points (the first towards P1 along
// the line), 0: tangent, the foot of the centre, -3: no contact. A line with
// x1 = x2 (y1 = y2) exactly goes to m_a6ccn1y (m_a6ccn1x).
KV_EXPORT int32_t m_a6ccn1(const double* circle, const double* line, double* points,
                           int32_t* kind);
// Circle and the line y = c / x = c; a radius within eps: 2.
KV_EXPORT int32_t m_a6ccn1x(const double* circle, double c, double* points, int32_t* kind);
KV_EXPORT int32_t m_a6ccn1y(const double* circle, double c, double* points, int32_t* kind);
// Circle and segment: kind 1 no contact, 2 apart from the segment, 3 the
// segment inside, 4 / 5 tangent inside / at an end, 6 one inner crossing,
// 7 touching at an end from outside, 8 inside reaching the circle at an end,
// 9 two inner crossings, 10 one inner and one at an end, 11 both at the ends.
// Kinds 4+ write the first point, 9+ the second too; sub where defined.
KV_EXPORT int32_t m_a6ccn3(const double* circle, const double* segment, double* points,
                           int32_t* kind, int32_t* sub);
// Two circles: 1 apart, 2 B inside A, 3 A inside B, 4 the same circle,
// 5 / 6 touching from inside (A / B the larger), 7 touching from outside,
// 8 two crossings (first right of the line from A's centre to B's). Points
// (room for 2) may be null.
KV_EXPORT int32_t m_a6ccnc(const double* a, const double* b, double* points, int32_t* kind);
// Point against circle: 3 inside, 0 on (within eps), -3 outside.
KV_EXPORT int32_t m_a6ccnp(const double* circle, const double* point, int32_t* kind);
// Tangents from P: kind 2 and the two touching points; 1 P on the circle
// and a second point of the tangent at P; 0 P inside (nothing written).
KV_EXPORT int32_t m_a6ctl(const double* circle, const double* p, double* points, int32_t* kind);
// Common tangents of two circles: up to 4 lines of 4 doubles (point on A,
// point on B); slots 1-2 outer, 3-4 inner. When the outer part gives a
// single line, slot 2 holds zeros.
KV_EXPORT int32_t m_a6cctl(const double* a, const double* b, double* lines, int32_t* count);
// m_a6cctl kept to the lines whose point on the arc's circle lies on the arc.
KV_EXPORT int32_t m_a6catl(const double* circle, const double* arc, double* lines,
                           int32_t* count);
// n + 1 points dividing a full circle from its start (a6CircleS2 /
// a6CircleS3); the last is a copy of the first. n < 1 or a radius within
// eps: 1.
KV_EXPORT int32_t m_a6cdvnx(const double* circle, int32_t n, double* points);
KV_EXPORT int32_t m_a6cdv3(const double* circle, int32_t n, double* points);
// n + 1 points from the angle alpha (radians), clockwise for r < 0.
KV_EXPORT int32_t m_a6cdvn(const double* circle, int32_t n, double alpha, double* points);
// Circle of radius x in the angle of two lines on the side of P: out =
// tangent point on line 1 (2), centre (2). 1 zero direction, 2 coincident
// lines or no half angle, 3 parallel lines.
KV_EXPORT int32_t m_a6cia(const double* line1, const double* line2, double x, const double* p,
                          double* out);
// Smallest circle enclosing n >= 2 points; returns the radius, out = centre
// and radius. Three collinear points give the circle on the two extreme ones.
KV_EXPORT double m_a6cmin(const double* points, int32_t n, double* out);

KV_END_C
