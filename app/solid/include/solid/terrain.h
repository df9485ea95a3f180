// Delaunay triangulation of point sets in plan, and terrain surfaces.
//
// Points are 3 doubles (x, y, z); only x and y decide the triangulation.
// Counts and capacities by value, capacities in 8-byte words. Statuses: 0;
// 1 the output (or the triangle table) is full, what was written is
// incomplete and the caller may retry with more room; 2 inconsistent
// neighbour links; 10 no work buffer. A failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The triangulated surface of n points as triangle faces (25, vertex kind
// 8, counter-clockwise in plan, upward unit normal) in polyface groups (38)
// of at most 30000 words. The caller's points are not changed.
KV_EXPORT int32_t a8g000(const double* points, int32_t n, double* out, int32_t capacity, int32_t* written);
// The same faces with a normal averaged over the sharing faces after every
// vertex (vertex kind 9), through the engine's agampv.
KV_EXPORT int32_t a8g000v(const double* points, int32_t n, double* out, int32_t capacity, int32_t* written);
// Sorts n points by x, y, z in place and merges those within the length
// tolerance in plan into one at the larger height; *n becomes the number
// kept. 10 with points and *n unchanged when the sort's index is refused.
KV_EXPORT int32_t a6rsp3(double* points, int32_t* n);
// Inserts entries 3 .. entries - 1 of the point table into the triangle
// and neighbour tables (capacity in slots, 3 a triangle; *used read at
// entry and written back). Points are named by their offset in doubles.
KV_EXPORT int32_t a8gInsert(const double* points, int32_t entries, int32_t* triangles, int32_t* neighbours,
                            int32_t capacity, int32_t* used);
// Makes the edge in slot `slot` of `triangle` locally Delaunay, flipping
// on until every edge it exposes is. 0; 2 a missing back link.
KV_EXPORT int32_t a8gFlip(const double* points, int32_t* triangles, int32_t* neighbours, int32_t triangle,
                          int32_t slot);

KV_END_C
