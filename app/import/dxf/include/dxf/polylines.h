// The polyline converters: an LWPOLYLINE into segments and arcs gathered
// under one composite curve, a filled disc or the face of a closed outline,
// with the converter signature of dxf/entities.h.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// 0 (a polyline with no segment of length: a composite header alone); 5 no
// room; 10 the file ended; 11 no memory for the vertices; 29 a vertex count
// below 0 or above the vertices that follow, or no outline for its face.
// Vertex groups before the count or past it are ignored with the run's
// warning.
KV_EXPORT int32_t bdiLPOL(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

// POLYLINE with its VERTEX records and SEQEND: a polyline (3D when its
// vertices are), composites of straight runs and arcs, a closed one as a
// face unless outlines are kept, and with a thickness always as a face given
// that height; a polyface mesh as a vertex-indexed face set, a face naming a
// vertex it does not have dropped with the run's warning. 0; 5 no room; 10
// the file ended before the entity after SEQEND; 11 no memory; 29 nothing of
// length, no frame, no face, or a polygon mesh (not read yet).
KV_EXPORT int32_t bdiPOLY(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer);

// The arc element (15 words) of a segment from a to b (3 doubles each) with
// a bulge: its centre, signed radius (below 0 clockwise), normal (0, 0, 1).
// A polygon mesh of M x N vertices (*length words, 3 a vertex, M rows of
// N) as its mesh element (closed flags (0, 0) for kind 0, (1, 0) kind 1,
// (0, 1) kind 2, (1, 1) kind 3) expanded into the same buffer of capacity
// words, *length the expanded length. 0; 1 the expansion failed (also on a
// size the vertices do not match); 14 no work area.
KV_EXPORT int32_t bdmmsh(int32_t kind, double* vertices, int32_t* length, int32_t capacity, int32_t nCount,
                         int32_t mCount);
KV_EXPORT void bdBulgeArc(const double* a, const double* b, double bulge, double* out);

KV_END_C
