// The editors of curves refitted through their knots: a Bezier curve is an
// interpolating spline through its knots (and, open, its two end tangents);
// dragging a knot, inserting one by a press on the curve or dropping one on
// its neighbour refits the whole curve, shown as a rubber band while
// dragged and written back as one step the mode can take back.
//
// Invariants
//  - The stream is not changed during a drag: the refit curve lives in a
//    scratch element until the action finishes.
//  - A cancelled action and a click without movement leave the stream word
//    for word as it was; a curve of another length is written through the
//    change buffer (bqbchg), which keeps the class table the walk.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Open Bezier curves (16, 10016): knots, inserted knots and the two end
// tangent handles. Results as every editor's; 5 when the enclosing elements
// could not follow (the change stays, the undo copy is recorded); 2 when
// the knots cannot be read (event -1, source 0).
KV_EXPORT int32_t bqh016(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Closed Bezier curves (17, 10017): knots and inserted knots, the first
// knot carrying the closing point. Results as bqh016.
KV_EXPORT int32_t bqh017(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// NURBS curves, open (18, 10018) and closed (19, 10019): a control point
// dragged or moved by typed values; weights, knots, fit points and end
// tangents are carried unchanged. The closed curve's first and last point
// move together. Results 0, 5 (bqhcont failed), 2 (unreadable curve).
KV_EXPORT int32_t bqh018(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);
KV_EXPORT int32_t bqh019(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Figures turned or moved about an axis (20, 29, 30, 33, 34, 101): an axis
// point or the whole axis dragged. Results 0, or 3 for a press on the
// figure off its axis (the mode moves on to the next entry).
KV_EXPORT int32_t bqh029(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Circles, regular polygons and spheres (10, 124, 128): moved by the
// centre, resized through the cursor, turned by the radius line. Results 0,
// 3 (a press on a sphere off its equator plane), 1 (the polygon's outline
// could not be expanded), 5 (bqhcont failed).
KV_EXPORT int32_t bqh124(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Elements built from a base by a height, a width or a direction (104,
// 105, 107, 108, 109, 40, 41): the height handle sets the height, the other
// handles turn a direction. Results 0, 3 (a press off every handle), 5.
KV_EXPORT int32_t bqh105(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

KV_END_C
