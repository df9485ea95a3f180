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

// Terrain options, read at every call; their load values give the plain
// triangulation. Grid mode 2: a mesh (53) of sampled heights, 3: a Bezier
// control net (57). Rows and columns of 1 put every node at the minimum.
KV_EXPORT extern int32_t TerrainVertexNormals;
KV_EXPORT extern int32_t TerrainGridMode;
KV_EXPORT extern int32_t TerrainGridRows;
KV_EXPORT extern int32_t TerrainGridColumns;

// The terrain surface of n points: a8g000 (a8g000v with vertex normals), or
// under the grid modes a grid sampled from it, expanded into primitives
// unless the engine keeps compound records.
KV_EXPORT int32_t a8g001(const double* points, int32_t n, double* out, int32_t capacity, int32_t* written);
// Heights of a triangulated surface sampled on the options' grid over the
// plan of box (xmin, ymin, zmin, xmax, ymax, zmax); a node outside every
// face keeps zmin. 1 when capacity < rows x columns x 3 + 3.
KV_EXPORT int32_t a8gbzs(const double* faces, int32_t words, const double* box, double* out, int32_t capacity,
                         int32_t* written);
// Walls down to base along the outline of a triangulated surface (outward
// for a counter-clockwise outline) and a flat bottom facing down, in two
// polyface groups. Also the outline's status.
KV_EXPORT int32_t a8g002(const double* faces, int32_t words, double base, double* out, int32_t capacity,
                         int32_t* written);
// The terrain solid: one polyhedron (39) holding the surface, its walls and
// its bottom 1.0 below the lowest input point.
KV_EXPORT int32_t a8gSolid(const double* points, int32_t n, double* out, int32_t capacity, int32_t* written);
// The terrain of count stored figures: mode 2 the surface, any other mode
// the solid, from the points of their geometry (expansion option 17 at 2)
// and, under the grid modes, the points where their lines, polylines and
// face edges cross the vertical planes of the grid over those points'
// box (option 17 at 1). A figure that cannot be read or expanded is passed
// over. 1 also when the 300000-word point array is full.
KV_EXPORT int32_t a8geos(int32_t mode, const int32_t* figures, int32_t count, double* out, int32_t capacity,
                         int32_t* written);
// The caller name of the figure commands.
KV_EXPORT int32_t a8TerrainSolid(const double* points, int32_t n, double* out, int32_t capacity, int32_t* written);

KV_END_C
