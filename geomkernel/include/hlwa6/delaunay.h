// Geometry kernel: Delaunay triangulation of scattered points.
//
// Working points are (x, y, z) triples; entries 0, 1, 2 are the enclosing
// corners, the input points follow. A point is named by its offset in
// doubles (3 x its number): corners 0, 3, 6, input points 9 and above.
// Triangles live in two parallel int32 arrays, three entries each, a
// triangle named by the index of its first entry: corner offsets counter-
// clockwise, and per edge k (corner k to corner k + 1) the triangle across
// it or -1. Neighbours always name each other.
// Statuses: 0; 1 no work memory, triangle arrays full or output full; 2
// neighbours that do not name each other; 3 all points at one place or an
// enclosing triangle of size 0. The length tolerance is 0 while the
// insertion runs and the caller's value again on every return.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Delaunay triangles of n 2D points: 6 doubles each (x, y of the corners,
// counter-clockwise); capacity and count in doubles. Points closer than eps
// count once; points on one line give no triangle.
KV_EXPORT int32_t m_a6lg0Ex(const double* points, int32_t n, double* triangles,
                            int32_t capacity, int32_t* count);
// The same for 3D points triangulated in x and y: 9 doubles per triangle.
KV_EXPORT int32_t m_a6lg0Ex3(const double* points, int32_t n, double* triangles,
                             int32_t capacity, int32_t* count);
// Inserts the working points from offset 9 on into a triangulation that
// starts as the enclosing triangle; capacity of each array in int32;
// inUse in/out. A point outside every triangle or on a corner is passed
// over.
KV_EXPORT int32_t m_a6sgpt(const double* working, int32_t npoints, int32_t* corners,
                           int32_t* neighbours, int32_t capacity, int32_t* inUse);

KV_END_C
