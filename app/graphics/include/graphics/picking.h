// Searches over element streams for picking, snapping and the transform
// editor: the element nearest to a cursor, the element under a 3D point,
// the picks of the transform editor, the vertices, edges and faces under a
// point, and small services (segment merge, end points, stream boxes).
//
// Streams are arrays of 8-byte words; lengths and capacities count words;
// offsets count words from the stream's first word (0). Elements of the 2D
// form (code above 10000) have two coordinates a point. Containers (35-39,
// 48) are entered by stepping over their header; a source text (154) over
// its header and its two vectors. tol is the kernel's length tolerance.
#pragma once
#include <stdint.h>
#include "graphics/viewproject.h"
#include "hlwaz/export.h"

KV_BEGIN_C

// The element nearest to the cursor (x, y) within radius: points first,
// then the segments of polylines and face outlines, then the faces that
// hold the cursor. kind: 0 nothing, 1 a point or a segment's end, 2 the
// inside of a segment, 3 inside a face; dist2 the squared distance (0
// inside a face). Hits are appended to the point input's snap stream (the
// segment or point hit, then the whole element; faces holding the cursor
// after them); kind 0 when it cannot grow. range is not read. 0, or 10 when
// work arrays cannot be had (kind 0).
KV_EXPORT int32_t aexnlx(const double* point, double radius, const struct DepthRange* range, const double* stream,
                         int32_t length, int32_t* kind, double* dist2);
// The first element passing within tol of the 3D point (x, y, z): a point
// (kind 1, offset of its first coordinate), a polyline segment (1 at an
// end, 2 inside; offset of its first point), a face whose plane holds the
// point and whose outline contains it (3; offset of its header). kind 0 when
// nothing is found.
KV_EXPORT void aexnl3(const double* point, const double* stream, int32_t length, int32_t* kind, int32_t* offset);
// While the transform editor is active: the stored element of the first
// picked id, or for a group the member under the point, copied to out
// (written: its words). 0; 1 when it does not fit (written 0); 10 when the
// group search's work array cannot be had.
KV_EXPORT int32_t bqaqec(const double* point, const int32_t* ids, int32_t count, double* out, int32_t capacity,
                         int32_t* written);
// While the transform editor is active: narrows the picks (rewritten in
// place with their count) to one element of the structure table, and keeps
// in the snap stream only the groups of the remaining ids.
KV_EXPORT void bqNarrowPicks(int32_t* ids, int32_t* count);

// Every vertex coinciding with the point (within tol; z too for 3D
// elements): one entry to each list per vertex, in stream order: the offset
// of its element's header (a face outline's vertex under the face) and of
// its first coordinate. 0; 1 when a list would overflow (count 0).
KV_EXPORT int32_t aeVerticesAt(const double* point, const double* stream, int32_t length, int32_t* elements,
                               int32_t* vertices, int32_t capacity, int32_t* count);
// The first edge through the point (strictly inside a segment of a
// polyline or face outline) and every vertex at either of its ends: the
// elements as one sorted union, the vertices of both ends. Counts 0 when no
// edge passes. 0, 10 no work lists, or aeVerticesAt's failure.
KV_EXPORT int32_t aefnll(const double* point, const double* stream, int32_t length, int32_t* elements,
                         int32_t capacity, int32_t* elementCount, int32_t* vertices, int32_t* vertexCount);
// The first face whose outline strictly contains the point (3D faces: in
// their plane) and every vertex at its outline's vertices, the face first in
// the element list. Counts 0 when no face holds it. 0, 10 no work arrays,
// the status of a face without a plane, or aeVerticesAt's failure.
KV_EXPORT int32_t aefnls(const double* point, const double* stream, int32_t length, int32_t* elements,
                         int32_t capacity, int32_t* elementCount, int32_t* vertices, int32_t* vertexCount);

// Every element read as a 2D point list; its consecutive points as segments,
// collinear overlapping or touching ones merged, written as (10005, 4)
// records. 0 with written; 1 capacity below 5 a segment; 2 an element that
// runs past the stream; 10 no work array.
KV_EXPORT int32_t aemtol(const double* stream, int32_t length, double* out, int32_t capacity, int32_t* written);
// The end point of the first element (a 2D element's z is 0). 0; 1 length
// below 1; 2 its expansion fails; 10 no expansion buffer.
KV_EXPORT int32_t aegetn(const double* stream, int32_t length, double* point);
// Box (x min, y min, z min, x max, y max, z max) of a 3D stream from its
// elements alone: the status of the expansion engine's box.
KV_EXPORT int32_t aeBoxElements(const double* stream, int32_t length, double* box);

KV_END_C
