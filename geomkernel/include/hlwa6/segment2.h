// Geometry kernel: further segment operations: the full classification of
// two 2D segments, side, ray and angular-order tests, distances and feet on
// half-lines, projection onto a line and merging of collinear segments;
// divisions by count or pitch, offset corners, point-array moves, point
// series and matrix products.
//
// dim (by value) is 2 or 3: points have that many doubles, segments and
// lines two points. Statuses: 1 a line, segment, step or pitch of length
// within eps, or output that does not fit; 2 a dimension other than 2 or 3;
// 10 no work memory.
//
// m_a6bcc4 kinds (segments P, Q): -1 parallel apart; 0 collinear overlap or
// gap (no point); 1 proper crossing; 2 an end of Q inside P (sub 1 Q1, 2
// Q2); 3 an end of P inside Q (sub 1 P1, 2 P2); 4 lines cross inside P,
// outside Q (sub 1 before Q1, 2 beyond Q2); 5 inside Q, outside P (sub 1
// before P1, 2 beyond P2); 6 an end of P on Q's line outside Q (sub 1/2 P1
// before/beyond, 3/4 P2); 7 an end of Q on P's line outside P (sub 1/2 Q1,
// 3/4 Q2); 8 lines cross outside both (sub 1 + 2 beyond P2 + 1 beyond Q2);
// 9 a corner (shared end, sub 1 Q1=P1, 2 Q2=P1, 3 P2=Q1, 4 Q2=P2, 0 none);
// 10 collinear, continuing each other at a shared end (same subs).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// --- classification and side tests
KV_EXPORT void m_a6bcc4(const double* p, const double* q, double* point, int32_t* kind,
                        int32_t* sub);
// 1 the segments cross or meet, 2 they do not (lines cross), -1 parallel
// apart, 0 collinear without a continuing shared end.
KV_EXPORT void m_a6bcr4(const double* p, const double* q, int32_t* code);
// 1 when the boxes overlap within eps, else 0.
KV_EXPORT void m_a6bcrf(const double* p, const double* q, int32_t* code);
// 1 the segment crosses or touches the line, 0 lies on it, -1 misses.
KV_EXPORT int32_t m_a6bcr2(const double* segment, const double* line, int32_t* code);
// Point against the ray L1->L2: -1 at L1, 0 on the ray, -2 on the line
// behind L1, 3 left, -3 right. Line too short: 1.
KV_EXPORT int32_t m_a6bcn2(const double* point, const double* line, int32_t* code);
// Sides of n points: 0 on the line, 3 left, -3 right. Line too short: 1.
KV_EXPORT int32_t m_a6bcnn(const double* points, int32_t n, const double* line, int32_t* codes);
// Order of Q1 and Q2 about O from direction D: 1 or -1 by the turn, 0 the
// same direction (or both ahead on D's line), 2 Q1 behind O on D's line, 3
// Q2 behind.
KV_EXPORT void m_a6bcx2(const double* d, const double* o, const double* q1, const double* q2,
                        int32_t* code);
// Crossing through P of the first segment of A on which P lies with a
// segment of B, with tolerance t for the call. Lengths and positions in
// doubles; posA -1 when none.
KV_EXPORT void m_a6bcrn(const double* p, double t, const double* a, int32_t lengthA,
                        const double* b, int32_t lengthB, double* point, int32_t* posA,
                        int32_t* posB);
// x of an integer segment at row y: code 0 horizontal (x not written), 2 at
// y1, 3 at y2, 1 between (rounded).
KV_EXPORT void m_a6bcli(const int32_t* segment, int32_t y, int32_t* x, int32_t* code);

// --- half-lines
// Distance of the point from the half-line L1->L2: code 1 near L1, 2
// behind it (distance to L1), 0 beside the half-line.
KV_EXPORT int32_t m_a6bd2(int32_t dim, const double* point, const double* line,
                          double* distance, int32_t* code);
// Foot on the half-line S1->S2: code 0 on it, 1 at S1, 2 behind S1 (foot S1).
KV_EXPORT int32_t m_a6bf2(int32_t dim, const double* point, const double* segment,
                          double* foot, int32_t* code);
KV_EXPORT int32_t m_a6bdf2(int32_t dim, const double* point, const double* segment,
                           double* foot, double* distance, int32_t* code);
// The segment's ends projected onto the line (2 points out); code 1 when
// they coincide along the line.
KV_EXPORT int32_t m_a6bpjl(int32_t dim, const double* segment, const double* line,
                           double* points, int32_t* code);
// Joins collinear touching or overlapping segments in place, where the
// joined segment passes within eps of every end of the segments it takes
// in; *count the number left. 0 or 10 (input unchanged).
KV_EXPORT int32_t m_a6elns(double* segments, int32_t n, int32_t* count);

// --- divisions, offsets, moves
// n + 1 points, the inner ones half a step from the grid for n >= 3.
KV_EXPORT int32_t m_a6bdve(int32_t dim, const double* segment, int32_t n, double* step,
                           double* points);
// Points every pitch from the start, the rest last; count = intervals,
// count + 1 points written; capacity in points.
KV_EXPORT int32_t m_a6bdvs(int32_t dim, const double* segment, double pitch, double* points,
                           int32_t capacity, int32_t* count, double* rest);
// Points every pitch, centred: half the rest at each end.
KV_EXPORT int32_t m_a6bdvm(int32_t dim, const double* segment, double pitch, double* points,
                           int32_t capacity, int32_t* count, double* rest);
// Spiral division: centre, first and last point (6 doubles); n + 1 points.
KV_EXPORT int32_t m_a6bdva(const double* centreAndPoints, int32_t n, double* angleStep,
                           double* points);
// Corner of two offset segments, each offset towards the side of P.
KV_EXPORT int32_t m_a6bmd1(const double* s1, const double* s2, double d1, double d2,
                           const double* p, double* corner);
// Corner of two offset segments (positive distance = left).
KV_EXPORT int32_t m_a6bmd2(const double* s1, const double* s2, double d1, double d2,
                           double* corner);
// Mirror in the line (2D), half-turn about it (3D); out may be points.
KV_EXPORT int32_t m_a6bsmp(int32_t dim, const double* points, int32_t n, const double* line,
                           double* out);
// Translate; scale about a centre by per-coordinate factors. out may be points.
KV_EXPORT void m_a6bmvp(int32_t dim, const double* points, int32_t n, const double* vector,
                        double* out);
KV_EXPORT void m_a6bzmv(int32_t dim, const double* points, int32_t n, const double* centre,
                        const double* factors, double* out);

// --- matrices and series
// r = p then q (a6Matrix2); r may be p or q.
KV_EXPORT void m_a6bcm2(const double* p, const double* q, double* r);
// 4x4 row-major product r = p q; r may be p or q.
KV_EXPORT void m_a6bcm4(const double* p, const double* q, double* r);
// Inverse of an orthogonal a6Matrix2; 1 when singular (out not written).
KV_EXPORT int32_t m_a6bim2(const double* m, double* inverse);
// n points and vectors, each the previous one transformed (a6Matrix3).
KV_EXPORT void m_a6blpt(const double* point, const double* vector, const double* m, int32_t n,
                        double* points, double* vectors);
KV_EXPORT void m_a6blpv(const double* record, const double* m, int32_t n, double* records);
// Repeated transformation carried along the displacements of O (n points).
KV_EXPORT void m_a6blrm(const double* start, const double* o, int32_t n, const double* m,
                        double* points);
// n + 1 points, each the previous one turned about the world X / Y / Z axis.
KV_EXPORT void m_a6blrx(const double* start, int32_t n, double* points, double sine,
                        double cosine);
KV_EXPORT void m_a6blry(const double* start, int32_t n, double* points, double sine,
                        double cosine);
KV_EXPORT void m_a6blrz(const double* start, int32_t n, double* points, double sine,
                        double cosine);

KV_END_C
