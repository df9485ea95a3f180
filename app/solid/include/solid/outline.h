// Outlines of sets of faces lying side by side in one plane, and the
// per-vertex values (normals, texture coordinates) of faces cut from a face.
//
// Faces are records 25, 26 and 65 (or their 2D forms) whose vertex block is
// a point-list record; sets (35), polyfaces (38), polyhedra (39) and figure-
// information composites (48) are entered. Lengths and capacities are 8-byte
// words, by value. Statuses: 0 with *written set; 1 the output is full; 2 a
// damaged stream; 4 a face's vertex kind is no point-list kind; 10 no work
// buffer; further codes per routine. A failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The outline as loose edges: every face edge with the parts shared by a
// neighbour running the other way cut out, written as segment records (5,
// or 10005 in 2D).
KV_EXPORT int32_t a8gtlGF(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written);
// The outline edges chained into closed polylines (8, or 10008 in 2D) that
// repeat their first point. Also 2 (an edge reached twice while chaining)
// and 3 (no vertex order at any of four tolerances). The kernel tolerance is
// lowered for retries and put back on every exit.
KV_EXPORT int32_t a8gtlGFO(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written);
// The outline of faces meeting vertex to vertex: edges used in both
// directions dropped, the rest chained into closed polylines. A face whose
// vertex kind is no point-list kind makes the whole stream expanded first.
// Also 7 (a chain that cannot be continued) and the expansion's status.
KV_EXPORT int32_t a8gtl(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* written);

// The faces of a stream of pieces rewritten with the per-vertex values of
// the source face they were cut from (matching vertex, interpolated along a
// source edge, or through the source's first vertex). stream and out must
// not overlap. Also 1 when words exceeds capacity or containers nest deeper
// than 100; 2 when the vertex index cannot be sorted. A 2D source goes to
// a8VertexAttr2D; a source of another kind gives the input unchanged.
KV_EXPORT int32_t a8ampvv(const double* source, const double* stream, int32_t words, double* out, int32_t capacity,
                          int32_t* written);
// The same for 2D faces (10026) with texture coordinates (vertex kind 10014).
KV_EXPORT int32_t a8VertexAttr2D(const double* source, const double* stream, int32_t words, double* out,
                                 int32_t capacity, int32_t* written);

KV_END_C
