// Face loops cleaned for the solid engines: doubled-back edges (antennas)
// removed, and the faces of one plane rewritten as faces of one loop each.
//
// Lengths and capacities are 8-byte words, by value. Statuses: 0 with the
// words written; 1 the output is full; 4 holes cannot be joined; 5 no closed
// loop can be traced; 10 no work buffer; 12 an edge buffer is full. A
// failure is also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// One loop record of a face (2D when its code is above 10000) with every
// edge that runs straight back over the one before it removed: both when it
// returns exactly to where that one began, else the shorter, the longer cut
// to what is not run over (ends compared exactly). The 3D form joins the
// remaining straight edges into polylines again. 0 words (the caller keeps
// the record) when it yields no edges or holds Bezier spans.
KV_EXPORT int32_t a8gtlxEntry(const double* record, int32_t words, double* out, int32_t capacity, int32_t* outWords);
KV_EXPORT int32_t a8gtlx2d(const double* record, int32_t words, double* out, int32_t capacity, int32_t* outWords);
KV_EXPORT int32_t a8gtlx2dTwin(const double* record, int32_t words, double* out, int32_t capacity,
                               int32_t* outWords);
// The records of a 3D stream as edges: segments (5), edges with vectors (7),
// arcs (a circle as two half arcs), elliptic arcs, one Bezier record a span.
// 0; 12 the buffer is full (*written then not set); 2 a damaged stream.
KV_EXPORT int32_t a8LoopEdges3(const double* stream, int32_t words, double* edges, int32_t capacity,
                               int32_t* written);

// The faces of one plane (2D, or 3D faces 25 and 26 in the plane of the
// first) as faces of a single loop each, holes bridged in, every loop
// repeating its first point: 10026 of 10008 in 2D, 25 of 8 with the plane's
// normal in 3D. Converted faces that do not fit the work room: 1.
KV_EXPORT int32_t a8gtllsx(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* outWords);

KV_END_C
