// The sweep core of the solid generators: path pieces turned into points
// with tangents and a piece table, shared loop edges removed, and the box
// of a point array.
//
// A piece table is two parallel int32 arrays: the doubles a piece takes in
// the point array (3 a point) and its kind: 0 segment pairs (every two
// points one straight segment), 1 plain points (box mode 2), otherwise the
// path code that made it, its points one polyline in order. Tangents, when
// asked for, run parallel to the points (3 doubles a point).
// Statuses, also left in azerr: 1 an array is full, 2 no points, 3 a path
// code the core cannot use, 4 a Bezier without a segment, 5 a piece that
// runs past the path, 6 a curve point that cannot be evaluated, 10 no work
// buffer; the arc and ellipse tessellation's own statuses pass through.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Path words (5-13, 16, 17, 55) to points; tangents, sizes and kinds may be
// null (no tangents, no piece table). capacity in doubles for points and
// tangents alike; *written doubles, *pieces entries. Option 2 goes from 0
// to 1 at a Bezier and stays so.
KV_EXPORT int32_t agPathToPoints(const double* path, int32_t words, double* points, double* tangents,
                                 int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,
                                 int32_t pieceCapacity, int32_t* pieces);
// Drops the segments two loops of a section share and chains what is left,
// in place; *used doubles and *pieces in and out.
KV_EXPORT int32_t agrmsrlv(double* points, double* tangents, int32_t* sizes, int32_t* kinds, int32_t* used,
                           int32_t pieceCapacity, int32_t* pieces);
// The box (min x, y, z, max x, y, z) of n points; feed 1 widens the
// engine's running box by its corners. 2 for n <= 0.
KV_EXPORT int32_t agBoxOfPoints(const double* points, int32_t n, double* box, int32_t feed);

KV_END_C
