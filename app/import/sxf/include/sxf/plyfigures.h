// The figures of a PLY import: a mesh as polyfaces of its connected parts,
// a file of vertices only as point lists over a grid.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Point lists (214, or 216 with colours: x, y, z and a colour word) of at
// most perFigure points each, cell by cell of a square grid over the
// points, filed in cell; the new entries into slots (*used of capacity).
// 0; 1 no memory for the point entries, 2 none for the figure buffer, 3 none
// for the query list, 4 the query list cannot be enlarged, 13 more figures
// than slots.
KV_EXPORT int32_t blpPointFigures(const float* positions, const uint32_t* colours, int32_t n, int32_t perFigure,
                                  int32_t cell, int32_t* slots, int32_t capacity, int32_t* used);
// Polyfaces (213) of the mesh's connected parts of at most 4000 faces,
// filed in cell; the new entries into slots (*used of capacity). 0; 12 a
// part that cannot be made, 14 no work buffer for the figure.
KV_EXPORT int32_t blpPolyfaceFigures(const float* positions, const float* normals, const uint32_t* colours, int32_t n,
                                     const int32_t* faces, int32_t m, int32_t k, int32_t cell, int32_t* slots,
                                     int32_t capacity, int32_t* used);

KV_END_C

namespace kv::sxf {
// The grid of a point list import has 2^L x 2^L cells: L for n points.
int32_t blpGridDepth(int64_t n);
// Faces a polyface part holds at the most, words of its figure buffer.
constexpr int32_t kPlyPartFaces = 4000;
constexpr int32_t kPlyFigureWords = 300000;
constexpr int32_t kPlyFigurePoints = 4000;
}  // namespace kv::sxf
