// The point operations of a linear dimension (140 / 10140, also inside a
// 149 / 10149 wrapper): a point added where its foot falls on the dimension
// line, one deleted, one moved, and the order of the points checked. Each
// change keeps the signed extension lengths, both counts, the value modes
// and the segment values right.
//
// Invariants
//  - A record the record view refuses gives 3 (azerr 3), the stream as it was.
//  - 10 (no work storage) and 5 (no room) leave the stream as it was; so
//    does 9 from a refused replacement (the change buffer's 1). The change
//    buffer's 2 (replaced, its class table stale) also gives 9: the caller
//    rebuilds its table.
//  - 9 from a failing segment recompute leaves the edited geometry in
//    place with the value modes as they were before the operation.
//  - Extension gap and mode are those of the current DimSettings.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Where point p (3 doubles, z unused in 2D) joins the points of the linear
// dimension at index: 0 .. P; -1 (azerr 3) a refused record.
KV_EXPORT int32_t bqsnInsertPos(const double* p, const double* stream, int32_t length, int32_t index);

// Adds point p to the dimension at index of stream (capacity words, *length
// in use). 0; 3 refused; 5 no room for a slot in the stream; 9 the
// replacement refused or the recompute failing; 10 no work storage.
KV_EXPORT int32_t bqsnaddp(double* stream, int32_t capacity, int32_t* length, int32_t index, const double* p);

// Deletes point a (from 0). 0; 3 refused (also a outside the points, or
// only two points left); 9; 10 as above.
KV_EXPORT int32_t bqsndelp(double* stream, int32_t* length, int32_t index, int32_t a);

// Moves point a to p, in place. 0; 3 refused (also a outside the points);
// 9 the recompute failing; 10 no work storage, nothing written.
KV_EXPORT int32_t bqsnmovp(double* stream, int32_t length, int32_t index, int32_t a, const double* p);

// 0 the points follow the direction of the first segment; 1 a segment runs
// against it; 2 a segment is degenerate; 3 (azerr 3) a refused record.
KV_EXPORT int32_t bqsnOrderCheck(const double* stream, int32_t length, int32_t index);

// Test hook: the replacement of an element (bqbchg by default); null puts
// the default back.
typedef int32_t (*BqsnChangeFn)(double* stream, int32_t capacity, int32_t* length, int32_t index,
                                const double* newWords, int32_t newCount);
KV_EXPORT void bqsnSetChange(BqsnChangeFn change);

KV_END_C

#ifdef __cplusplus
namespace kv::dimedit {
// The replacement the point operations and the editors' rebuilds use.
BqsnChangeFn currentChange();
}  // namespace kv::dimedit
#endif
