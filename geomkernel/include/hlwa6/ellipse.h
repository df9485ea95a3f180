// Geometry kernel: ellipses, elliptic arcs, word moves and DXF ellipse
// conversions.
//
// a6Ellipse2: centre (2), r1 (signed: its sign is the direction), r2 > 0,
// unit first axis (2) - 6 doubles. Its frame: origin the centre, X the
// axis, Y the axis turned +90 degrees; the point at parameter t is centre +
// r1 cos t X + r2 sin t Y. a6EllArc2: start (2), end (2), then an
// a6Ellipse2 (10); start == end exactly is the full ellipse. a6EllipseS2:
// start (2) then an a6Ellipse2 (8). a6Ellipse3: centre (3), r1, r2, axis
// (3), normal (3) - 11; a6EllArc3: start, end, then an a6Ellipse3 (17);
// a6EllipseS3: start then an a6Ellipse3 (14).
// Work on an ellipse maps it onto a circle: in its frame the second
// coordinate is scaled by |r1 / r2|; eps applies in that mapped space.
// Crossings without a closed form are found on chords: a chord that comes
// within its sagitta of the other curve is cut again until its sagitta is
// at most eps, and its own crossings are the points (each within eps of
// both curves; points shared by neighbouring chords come once). eps is the
// caller's throughout.
// Statuses: 0, or the code also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// --- whole ellipses
KV_EXPORT void m_a6ebox(const double* ellipse, double* box, int32_t flag);
KV_EXPORT void m_a6ebox3(const double* ellipse, double* box, int32_t flag);
// Infinite line: kind 3 two points, 0 tangent, -3 none.
KV_EXPORT int32_t m_a6ecn1(const double* ellipse, const double* line, double* points,
                           int32_t* kind);
// Segment: kind and sub of m_a6ccn3.
KV_EXPORT int32_t m_a6ecn3(const double* ellipse, const double* segment, double* points,
                           int32_t* kind, int32_t* sub);
// Circle (room for 4 points): 1 when more than 4 points were found.
KV_EXPORT int32_t m_a6ecnc(const double* ellipse, const double* circle, double* points,
                           int32_t* count);
// Two ellipses (identical records: 0 points).
KV_EXPORT int32_t m_a6ecne(const double* a, const double* b, double* points, int32_t* count);
// n + 1 points by equal parameter steps, the last equal to the first.
KV_EXPORT int32_t m_a6edvn(const double* ellipse, int32_t n, double* points);
KV_EXPORT int32_t m_a6edv3(const double* ellipse, int32_t n, double* points);
// From centre, axis point and a point P at parameter 45 degrees; 1 when a
// radius is within eps.
KV_EXPORT int32_t m_a6ege(double* ellipse, const double* centre, const double* axisPoint,
                          const double* p);
KV_EXPORT int32_t m_a6ege3(double* ellipse, const double* centre, const double* axisPoint,
                           const double* p);
// Moves the start (flag 0) or the end of an elliptic arc to P; 2 for a
// chord of length 0 (arc unchanged).
KV_EXPORT int32_t m_a6ehenkei2(int32_t flag, double* arc, const double* p);
KV_EXPORT int32_t m_a6ehenkei(int32_t flag, double* arc, const double* p);
// Arc lengths (12: a radius within eps); m_a6el20 takes an arc in its own
// frame (centre 0, axis (1, 0)).
KV_EXPORT int32_t m_a6el2(const double* arc, double* length);
KV_EXPORT int32_t m_a6el3(const double* arc, double* length);
KV_EXPORT int32_t m_a6el20(const double* arc, double* length);
// Perimeters of the ellipse elements; 12: a radius below eps.
KV_EXPORT int32_t m_a6ol2(const double* ellipse, double* perimeter);
KV_EXPORT int32_t m_a6ol3(const double* ellipse, double* perimeter);
// Counter-clockwise tangent vector at a point (not normalised).
KV_EXPORT void m_a6etan(const double* ellipse, const double* point, double* tangent);
// The two points whose tangent has the direction angle / runs along (dx, dy).
KV_EXPORT void m_a6etla(const double* ellipse, double angle, double* points);
KV_EXPORT void m_a6etlt(const double* ellipse, double dx, double dy, double* points);

// --- elliptic arcs
KV_EXPORT void m_a6obox(const double* arc, double* box, int32_t flag);
KV_EXPORT void m_a6obox3(const double* arc, double* box, int32_t flag);
// Box of the counter-clockwise piece from A to B of a curve with the given
// rightmost, top, leftmost and bottom points (eps2 is 0 while it runs).
KV_EXPORT void m_a6oboxp(const double* a, const double* b, const double* right,
                         const double* top, const double* left, const double* bottom,
                         double* box);
// Codes of m_a6acnp / m_a6accn for an elliptic arc.
KV_EXPORT int32_t m_a6ocnp(const double* arc, const double* point, int32_t* pos);
KV_EXPORT int32_t m_a6occn(const double* arc, const double* point, int32_t* code);
// Line, ray and segment crossings as m_a6acn1, m_a6acr1, m_a6acr3.
KV_EXPORT int32_t m_a6ocn1(const double* arc, const double* line, double* points, int32_t* kind,
                           int32_t* sub);
KV_EXPORT int32_t m_a6ocr1(const double* line, const double* arc, double* points, int32_t* codes,
                           int32_t* count);
KV_EXPORT int32_t m_a6ocr3(const double* arc, const double* segment, double* points,
                           int32_t* count, int32_t* kind);
// Elliptic arc and circular arc (an a6EllArc2 with r1 = r2); room for 4.
KV_EXPORT int32_t m_a6ocra0(const double* e, const double* c, double* points, int32_t* count);
// Two elliptic arcs; 1 a first radius within eps, 2 a chord crossing
// failed, 3 a refinement failed. Room for 8 points.
KV_EXPORT int32_t m_a6ocro0(const double* a, const double* b, double* points, int32_t* count);
// n + 1 points by equal steps of the mapped angle; 1 a radius within eps.
KV_EXPORT int32_t m_a6odvn(const double* arc, int32_t n, double* points);
KV_EXPORT int32_t m_a6odv3(const double* arc, int32_t n, double* points);
KV_EXPORT int32_t m_a6omp(const double* arc, double* point);

// --- word moves (counts in 8-byte words)
// n = 2 one point; n <= 0 fills -n words with the first source word;
// otherwise an overlap-safe copy.
KV_EXPORT void m_a6dmov(const void* source, int32_t n, void* destination);
KV_EXPORT void m_a6dmovb(const void* source, int32_t n, void* destination);
KV_EXPORT void m_a6dzmv(const void* source, int32_t n, void* destination);
// x and y of n 3D points as n 2D points.
KV_EXPORT void m_a6dmov32(const double* source, int32_t n, double* destination);
KV_EXPORT void m_a6dset(double value, int32_t n, double* destination);

// --- DXF conversions (C centre, M major-axis end vector, k minor / major,
// N extrusion normal, s and e parameters in radians)
KV_EXPORT void m_a6dxfela(const double* c, const double* m, double k, const double* n, double s,
                          double e, double* arc);
KV_EXPORT void m_a6dxfeln(const double* c, const double* m, double k, const double* n,
                          double* ellipse);
KV_EXPORT void m_a6idxfela(const double* arc, double* c, double* m, double* k, double* n,
                           double* s, double* e);
KV_EXPORT void m_a6idxfela2(const double* arc, double* c, double* m, double* k, double* s,
                            double* e);
// A negative first radius is taken by its size and reverses the normal
// (m_a6idxfeln) as the arc conversions do.
KV_EXPORT void m_a6idxfeln(const double* ellipse, double* c, double* m, double* k, double* n);
KV_EXPORT void m_a6idxfeln2(const double* ellipse, double* c, double* m, double* k);

KV_END_C
