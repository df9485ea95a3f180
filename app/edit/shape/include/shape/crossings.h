// Figure crossings for the box split: where two curve elements (or one
// element with itself) cross inside a view rectangle, with the figure and the
// place in its element stream where each cut falls.
//
// Elements are addresses of their header word (int32 code, int32 count of the
// words that follow) inside an element stream; the kinds taken are segments
// (5), open and closed polylines (6, 8), circles (10), arcs (11) and Bezier
// curves (16, 17), each also in its 2D form (code + 10000). A pair is
// computed in 2D when either element is 2D; each element is read with its own
// stride, so a 3D element paired with a 2D one gives its x and y.
//
// Boxes are 6 doubles each (min x, y, z, max x, y, z), one per segment in
// walk order (a polyline's closing segment last), one for a circle or an arc,
// one per expansion segment of a Bezier. The view rectangle is 6 doubles in
// view coordinates of the window; only x and y are compared, bounds included.
//
// The crossing list: points (2 or 3 doubles each, in the drawing's current
// coordinate system) and records (figure key, 1-based word index counted from
// the element's header word) side by side, capacity records of room each;
// *count is set to 0 first and never exceeds the capacity. End modes: 0 the
// whole figure (its open ends make no cut), 1 a piece of a composite curve
// (its ends are joints and make cuts), 2 neighbouring pieces (as 1, but not
// the joint the two share).
//
// Invariants
//  - The caller's elements are never written; a Bezier is expanded from a
//    copy in the work level "b0gcrs", which is closed on every path.
//  - No element is read past its count or past the boxes given for it;
//    kinds outside the table give an empty list.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// All crossings of element 1 with element 2 (key2 0 and a placeholder of
// code 0, count 0 for element 1 against itself).
KV_EXPORT void b0gcrs(int32_t window, const double* rect, int32_t key1, const double* element1,
                      const double* boxes1, int32_t boxCount1, int32_t key2, const double* element2,
                      const double* boxes2, int32_t boxCount2, double* points, int32_t* records,
                      int32_t capacity, int32_t* count, int32_t endMode1, int32_t endMode2);

// The steps, callable alone; each gives an empty list for kinds it does not
// serve. Straight elements (5, 6, 8) against straight ones or themselves:
KV_EXPORT void b0gcrsSeg(int32_t window, const double* rect, int32_t key1, const double* element1,
                         const double* boxes1, int32_t boxCount1, int32_t key2, const double* element2,
                         const double* boxes2, int32_t boxCount2, double* points, int32_t* records,
                         int32_t capacity, int32_t* count, int32_t endMode1, int32_t endMode2);
// A straight element against a circle (end mode 2 unused) or an arc.
KV_EXPORT void b0gcrsSegCir(int32_t window, const double* rect, int32_t key1, const double* straight,
                            const double* boxes1, int32_t boxCount1, int32_t key2, const double* circle,
                            const double* boxes2, double* points, int32_t* records, int32_t capacity,
                            int32_t* count, int32_t endMode1, int32_t endMode2);
KV_EXPORT void b0gcrsSegArc(int32_t window, const double* rect, int32_t key1, const double* straight,
                            const double* boxes1, int32_t boxCount1, int32_t key2, const double* arc,
                            const double* boxes2, double* points, int32_t* records, int32_t capacity,
                            int32_t* count, int32_t endMode1, int32_t endMode2);
// Two circles; a circle and an arc (the circle's end mode unused); two arcs.
KV_EXPORT void b0gcrsCirCir(int32_t window, const double* rect, int32_t key1, const double* circle1,
                            const double* boxes1, int32_t key2, const double* circle2, const double* boxes2,
                            double* points, int32_t* records, int32_t capacity, int32_t* count);
KV_EXPORT void b0gcrsCirArc(int32_t window, const double* rect, int32_t key1, const double* circle,
                            const double* boxes1, int32_t key2, const double* arc, const double* boxes2,
                            double* points, int32_t* records, int32_t capacity, int32_t* count,
                            int32_t endMode1, int32_t endMode2);
KV_EXPORT void b0gcrsArcArc(int32_t window, const double* rect, int32_t key1, const double* arc1,
                            const double* boxes1, int32_t key2, const double* arc2, const double* boxes2,
                            double* points, int32_t* records, int32_t capacity, int32_t* count,
                            int32_t endMode1, int32_t endMode2);

KV_END_C
