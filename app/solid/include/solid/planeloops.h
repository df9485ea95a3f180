// The loop kernel on planar boundaries: joining of overlapping pieces,
// splitting at crossings, the plane frame of a 3D figure, chaining of edges
// into loops, nesting, the binding of union loops, hole bridging and the
// Boolean of coplanar face sets.
//
// Streams are arrays of 8-byte words (held as doubles); lengths and rooms
// count words and are passed by value. Boundary records: segment 10005 (4
// values), arc 10011 (start, end, centre, signed radius, one more: 8),
// elliptic arc 10013 (start, end, centre, signed first radius, second radius,
// first-axis direction, one more: 11), Bezier piece 10016; closed composite
// curves 10023 hold loops, a 2D face 10026 holds one loop. Ends of pieces are
// joined exactly; everything else compares within the kernel tolerance,
// read at every call. Statuses: 0; 1 the output is full (the caller takes
// more room and calls again on the same data); 10 no work buffer; further
// codes per routine. A failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// ---- joining and crossing split ------------------------------------------------------
// Overlapping or touching collinear segments, arcs of one circle and elliptic
// arcs of one ellipse (words 5-10 bit-equal) joined into one piece each.
// Output: the records of other codes in input order, then the segments, the
// arcs, the elliptic arcs. Writes at most count words. 0; 10.
KV_EXPORT int32_t a8bind(const double* input, int32_t count, double* output, int32_t room, int32_t* written);

// Every piece split where another crosses it or ends inside it, in place:
// pieces keep their start and end at their first split point, the further
// pieces are appended. *count the words used after the run (also on
// failure); *found 1 when a crossing was recorded. 0; 1 the buffer (or the
// crossing table) is full: what was split stays, and a call with more room
// goes on from there; 10.
KV_EXPORT int32_t a8lDC0(double* stream, int32_t capacity, int32_t* count, int32_t* found);

// Pair tests of a8lDC0: crossings recorded as (piece, point) entries at the
// cursors, *added entries and *addedDoubles doubles of points written.
// 0; 1 or 12 room ran out (what was recorded stands); 2 the pieces overlap
// (collinear, or one circle); 3 the curve routine failed; 12 a radius
// within the tolerance.
typedef int32_t (*a8CrossTest)(const double* a, const double* b, const double** pieces, double** points,
                               int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                               int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossSegSeg(const double* a, const double* b, const double** pieces, double** points,
                                int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossSegArc(const double* segment, const double* arc, const double** pieces, double** points,
                                int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossArcArc(const double* a, const double* b, const double** pieces, double** points,
                                int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossSegEllArc(const double* segment, const double* ellarc, const double** pieces,
                                   double** points, int32_t room, int32_t* added, double* pointArea,
                                   int32_t roomDoubles, int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossArcEllArc(const double* arc, const double* ellarc, const double** pieces, double** points,
                                   int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                   int32_t* addedDoubles);
KV_EXPORT int32_t a8CrossEllArcEllArc(const double* a, const double* b, const double** pieces, double** points,
                                      int32_t room, int32_t* added, double* pointArea, int32_t roomDoubles,
                                      int32_t* addedDoubles);
// n points lying on the record (header address; 2 doubles a point in 2D, 3
// in 3D) sorted along it: segments by their direction, arcs and elliptic
// arcs by the angle about the centre from the start in the sense of the
// (first) radius. Other codes, or fewer than two points: nothing.
KV_EXPORT void a8SortOnPiece(const double* record, double* points, int32_t n);

KV_END_C
