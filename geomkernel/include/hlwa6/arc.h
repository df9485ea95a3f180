// Geometry kernel: circular arcs.
//
// a6Arc2: start (2), end (2), centre (2), signed radius r (7 doubles); r > 0
// runs counter-clockwise from start to end, r < 0 clockwise. An arc whose
// start equals its end exactly is the full circle. a6Arc3: start, end,
// centre (3 each), signed radius, unit normal (13 doubles), turning about
// the normal. The local frame of an a6Arc3: origin the centre, X towards
// the start, Z the normal.
// Sweep: m_a6aagl2 and m_a6aagl give the full turn (+-2 pi) for a full
// circle and for start and end in the same direction from the centre; the
// lengths of a full circle are 2 pi |r|.
// a6OnPiece: 0 outside the arc, 1 at the start, 2 between (any point of a
// full circle), 3 at the end. a6PointPos (m_a6acnp): -3 outside the circle,
// 3 inside, on it -1 start, 0 on the arc, 1 end, 2 off the arc.
// a6ArcPointList: k entries of 2 doubles, 0..k-3 points along the arc,
// k-2 the centre, k-1 the radius in its first double; k int32 tags beside.
// Statuses: 0, or the code also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// --- measures, points and boxes
// Sweep of a 2D arc in (0, 2pi] for r >= 0, [-2pi, 0) for r < 0. Returns 0.
KV_EXPORT int32_t m_a6aagl2(const double* arc, double* angle);
KV_EXPORT double m_a6aagl2f(const double* arc);
// Sweep of a 3D arc; start or end within eps of the centre: 12.
KV_EXPORT int32_t m_a6aagl(const double* arc, double* angle);
// Length; |r| <= eps: 1.
KV_EXPORT int32_t m_a6al(const double* arc, double* length);
// Area between arc and chord (full circle: pi r |r|); |r| <= eps: 1.
KV_EXPORT int32_t m_a6acar(const double* arc, double* area);
KV_EXPORT int32_t m_a6amp(const double* arc, double* midpoint);
KV_EXPORT void m_a6amp3(const double* arc, double* midpoint);
// Start (end) turned about the centre by s / r; r = 0 gives the start (end).
KV_EXPORT void m_a6amlp(const double* arc, double s, double* point);
KV_EXPORT void m_a6amlpe(const double* arc, double s, double* point);
KV_EXPORT void m_a63amlp(const double* arc, double s, double* point);
KV_EXPORT void m_a63amlpe(const double* arc, double s, double* point);
// n + 1 points dividing the arc into n equal parts and the step angle;
// n <= 0: 1, nothing written.
KV_EXPORT int32_t m_a6advn(const double* arc, int32_t n, double* points, double* step);
KV_EXPORT int32_t m_a6adv3(const double* arc, int32_t n, double* points, double* step);
// Box of the arc; flag != 0 enlarges the given box. m_a6abox3 with r = 0
// gives the box of the start and end.
KV_EXPORT void m_a6abox(const double* arc, double* box, int32_t flag);
KV_EXPORT void m_a6abox3(const double* arc, double* box, int32_t flag);
// a6OnPiece of a point of the circle.
KV_EXPORT void m_a6apck(const double* arc, const double* point, int32_t* pos);
// As m_a6apck; 0 for a point more than eps off the circle.
KV_EXPORT void m_a6apn1(const double* arc, const double* point, int32_t* pos);
// In the arc's plane; |r| <= eps: 1, point off the plane: 2.
KV_EXPORT int32_t m_a63apck(const double* arc, const double* point, int32_t* pos);
// On the point's projection into the arc's plane, unchecked.
KV_EXPORT void m_a6apck3(const double* arc, const double* point, int32_t* pos);
// Inserts a point of the arc into an a6ArcPointList at its place; index of
// the point, -1 when off the arc. Room for one more entry and tag.
KV_EXPORT void m_a6aisr(double* list, int32_t* tags, int32_t* k, const double* point,
                        int32_t* index);

// --- construction, fillets and reshaping
// Centre and squared radius (negative when S, M, E turn clockwise); -2 for
// collinear points (|cross| <= 1e-10).
KV_EXPORT int32_t m_a6agaR2(const double* s, const double* e, const double* m, double* centre,
                            double* r2);
KV_EXPORT int32_t m_a6aga(const double* s, const double* e, const double* m, double* centre,
                          double* radius);
// 3D circle through three points: centre, radius (> 0), unit normal; -2.
KV_EXPORT int32_t m_a6aga3(const double* s, const double* e, const double* m, double* centre,
                           double* radius, double* normal);
// Circumcentre; |cross| <= eps2: -2.
KV_EXPORT int32_t m_a6ago(const double* p1, const double* p2, const double* p3, double* centre);
// Fillet of radius x at corner C between C-P1 and C-P2: 2 a zero leg, 3
// parallel legs, 4 the fillet passes an end of a leg (arc written).
KV_EXPORT int32_t m_a6aiax(const double* p1, const double* c, const double* p2, double x,
                           double* arc);
KV_EXPORT int32_t m_a6aia3x(const double* p1, const double* c, const double* p2, double x,
                            double* arc);
// Fillet of radius x between two lines on the side of P; 1 the lines do
// not meet in one point.
KV_EXPORT int32_t m_a6aia(const double* line1, const double* line2, double x, const double* p,
                          double* arc);
// tan(sweep / 4), negative for r < 0; 0 for a full circle.
KV_EXPORT void m_a6abga(const double* arc, double* bulge);
// The two points of the circle whose tangent runs along (a, b).
KV_EXPORT void m_a6atlt(const double* circle, double a, double b, double* points);
// Common points of two arcs with their a6OnPiece on each (room for 4).
KV_EXPORT int32_t m_a6aan1(const double* a, const double* b, int32_t* count, double* points,
                           int32_t* posA, int32_t* posB);
// Joins two arcs of one circle; answer 0 joined, 1 not joinable. 1 when the
// circle test failed.
KV_EXPORT int32_t m_a6abind(const double* a, const double* b, double* joined, int32_t* answer);
// Moves the start (flag 0) or the end (flag != 0) to P keeping the other
// end; a chord of length 0: 2, arc unchanged.
KV_EXPORT int32_t m_a6ahenkei2(int32_t flag, double* arc, const double* p);
KV_EXPORT int32_t m_a6ahenkei(int32_t flag, double* arc, const double* p);

// --- crossings and classification
// a6PointPos of a point; |r| <= eps: 1.
KV_EXPORT int32_t m_a6acnp(const double* arc, const double* point, int32_t* pos);
// In the arc's plane; 1 radius, 2 the point off the plane.
KV_EXPORT int32_t m_a63acnp(const double* arc, const double* point, int32_t* pos);
// The same for an a6EllArc3.
KV_EXPORT int32_t m_a63ocnp(const double* arc, const double* point, int32_t* pos);
// Infinite line against arc: kind 1 none on the arc; tangent 2 inside, 3 at
// an end; secant 4 one inside, 5 one at an end, 6 both inside, 7 one inside
// and one at an end, 8 both at the ends. sub 1 start, 2 end. Kinds 6-8 give
// two points in order along the arc. 1 when the circle routine fails.
KV_EXPORT int32_t m_a6acn1(const double* arc, const double* line, double* points, int32_t* kind,
                           int32_t* sub);
// Ray crossings of the line from P1 with the arc: codes 1 / 2 inside (upper
// to lower / lower to upper), 3 / 4 at the start (leaving to lower / upper),
// 5 / 6 at the end (arriving from upper / lower), -2 touching inside, -1
// touching a full circle (no point), -3 P1 on the arc (alone). The lower
// side is y < c, x < c, or the right of P1->P2.
KV_EXPORT int32_t m_a6acr1(const double* line, const double* arc, double* points, int32_t* codes,
                           int32_t* count);
KV_EXPORT int32_t m_a6acr1x(const double* line, const double* arc, double* points,
                            int32_t* codes, int32_t* count);
KV_EXPORT int32_t m_a6acr1y(const double* line, const double* arc, double* points,
                            int32_t* codes, int32_t* count);
// Axis line (flag 0: y = c, else x = c) against the arc with its box: cut
// 2 start, 1 inside, 3 end; touch 2, -1, 3; full circle 1, 1 or -1 and no
// points.
KV_EXPORT int32_t m_a6acr1bxy(int32_t flag, double c, const double* arc, const double* box,
                              double* points, int32_t* codes, int32_t* count);
// Arc and segment: points on both; kind 2 secant with points, the count
// for a tangent, else 0. |r| <= eps: 1.
KV_EXPORT int32_t m_a6acr3(const double* arc, const double* segment, double* points,
                           int32_t* count, int32_t* kind);
// The same with both a6OnPiece of each point; no status (count 0 on failure).
KV_EXPORT void m_a6aln1(const double* arc, const double* segment, int32_t* count, double* points,
                        int32_t* posArc, int32_t* posSegment);
// Two arcs on different circles (room for 2).
KV_EXPORT int32_t m_a6acra0(const double* a, const double* b, double* points, int32_t* count);
// Two arcs: kind 0 none, 1 same circle (common ends), 2 / 3 touching from
// inside / outside, 4 cutting; points (room for 4) in order along A.
KV_EXPORT int32_t m_a6acra(const double* a, const double* b, double* points, int32_t* count,
                           int32_t* kind);
// Ends of each of two arcs of one circle lying on the other (room for 4).
KV_EXPORT void m_a6aack(const double* a, const double* b, int32_t* count, double* points,
                        int32_t* posA, int32_t* posB);
// Which candidate points of the circle lie within the arc's sweep (angle
// tolerance of the record); see the circle and tangent routines.
KV_EXPORT void m_a6achk(const double* arc, double ux, double uy, double* points, int32_t* n,
                        int32_t base, int32_t* kind, int32_t* ends, int32_t* index);

// --- nearest points, common parts, coincident points
// Nearest point of a circle: code 0, or -2 for the centre itself.
KV_EXPORT void m_a6cdf0(const double* point, const double* circle, double* nearest,
                        double* distance2, int32_t* code);
// Nearest point of an arc: 0 on it, -1 the start, 1 the end, -2 the centre.
// nearest and distance2 may be null.
KV_EXPORT void m_a6adf0(const double* point, const double* arc, double* nearest,
                        double* distance2, int32_t* code);
KV_EXPORT double m_a6adf1(const double* point, const double* arc, double* nearest,
                          double* distance);
// Common part of two arcs of one circle (codes 0-6; room for two arcs).
KV_EXPORT void m_a6apra(const double* a, const double* b, double* result, int32_t* code);
// Cuts two point-listed arcs of one circle at each other's points; 4 list
// B full, 3 list A full.
KV_EXPORT int32_t m_a6siaa(double* listA, int32_t* tagsA, int32_t capA, int32_t* countA,
                           int32_t* firstA, double* listB, int32_t* tagsB, int32_t capB,
                           int32_t* countB, int32_t* firstB, int32_t* classes);
// Coincidence classes of indexed points / points by address (dim 2 or 3).
KV_EXPORT void m_a6avcc(int32_t dim, const double* coords, const int32_t* offsets,
                        int32_t* classes, int32_t n, int32_t* nclasses);
KV_EXPORT void m_a6avccp(int32_t dim, const double* const* points, int32_t* classes, int32_t n,
                         int32_t* nclasses);

// --- further operations
// Common tangent segments whose ends lie on both arcs (room for 4).
KV_EXPORT int32_t m_a6aatl(const double* a, const double* b, double* segments, int32_t* count);
// Tangent points from P on the arc with the code and end flag of m_a6achk;
// |r| <= eps: 1.
KV_EXPORT int32_t m_a6atl(const double* arc, const double* p, double* points, int32_t* count,
                          int32_t* code, int32_t* ends);
// Crossing classification of arc and segment; |r| <= eps: 1.
KV_EXPORT int32_t m_a6acn3(const double* arc, const double* segment, double* points,
                           int32_t* kind, int32_t* sub);
// Point against the region between arc and chord: -3 outside, 3 inside, 2 on
// the chord, -1 / 0 / 1 on the arc. |r| <= eps: 1.
KV_EXPORT int32_t m_a6accn(const double* arc, const double* point, int32_t* code);
// Point against the sector. |r| <= eps: 1.
KV_EXPORT int32_t m_a6afcn(const double* arc, const double* point, int32_t* code);
// Centroids of the chord region and of the sector, the sector's area.
KV_EXPORT int32_t m_a6accg(const double* arc, double* point);
KV_EXPORT int32_t m_a6afcg(const double* arc, double* point);
KV_EXPORT int32_t m_a6afar(const double* arc, double* area);
// Centre of the circle through three 3D points; collinear: -2.
KV_EXPORT int32_t m_a6ago3(const double* p1, const double* p2, const double* p3, double* centre);

KV_END_C
