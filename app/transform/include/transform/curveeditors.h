// The editors of point lists and of arcs: every vertex of a segment,
// polyline or face outline is a handle, a press on a segment inserts a
// vertex there, a vertex dropped on its neighbour is merged away, a whole
// segment moves in the segment-move mode and a corner is rounded in the
// rounding mode; an arc is reshaped by its ends, its centre, its curve and
// its radius lines. Each finished action is one step the mode can take back,
// the elements that enclose the edited one following it.
//
// Invariants
//  - Every insertion and merge goes through bqhpins / bqhpdel, so that the
//    class table stays the walk of the stream; a cancelled action leaves
//    stream, length and table as they were.
//  - The program of an editor is on the program stack exactly while it runs.
//  - A closed polyline whose last point repeats its first keeps the two
//    equal through every action.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Segments, polylines and closed point lists (codes 5-9, 14, 15 and their
// 2D forms). Results as every editor's, and 4 when the command program
// reported status 4.
KV_EXPORT int32_t BQH006(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// A point list that is a rectangle, kept one: a corner drag moves its
// neighbours along the sides, a side moves parallel to itself. 6, 7 and 8
// hand the element to BQH006 (segment move, rounding, plain editing).
KV_EXPORT int32_t BQH006A(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                          int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Arcs (11, 10011): 0, or 5 when a face or hatching around the arc could not
// follow (the changed arc stays, the undo copy is recorded).
KV_EXPORT int32_t bqh011(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Ellipses (12, 10012): the centre moves it, the axis ends set the axis
// lengths, the axis lines turn it and the curve refits both lengths through
// the pointer. 0, or 5 as bqh011.
KV_EXPORT int32_t bqh012(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

// Elliptic arcs (13, 10013): the ends scale and turn it about the other end,
// the lines to the ends slide them along the ellipse, the major axis line
// turns it about its centre. 0, or 5 as bqh011.
KV_EXPORT int32_t bqh013(double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId,
                         int32_t* source, int32_t* event, double* point, int32_t* pickedId);

KV_END_C
