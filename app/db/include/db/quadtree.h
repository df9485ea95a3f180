// A quadtree of points and boxes in memory: items with an x-y extent are
// filed under a root box that grows when an item falls outside it; a query
// gives every item whose extent meets a box (boundaries included). Items live
// in storage of the caller, of the size kqNew gives out (8-byte words):
// [id or 64-bit value][next][previous, node: with back links][coordinates:
// a pointer to the caller's when by reference, else a float or double copy].
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

typedef struct KqTree KqTree;

// kind: 0 or 1 a point (x, y), 2 a box (x1, y1, x2, y2), 3 a box given as
// (x1, y1, z1, x2, y2, z2) of which x and y count. box: 4 doubles (xmin,
// ymin, xmax, ymax) or null for the unit box. Null when memory runs out.
KV_EXPORT KqTree* kqNew(int32_t depth, const double* box, int32_t backLinks, int32_t values64,
                        int32_t doubles, int32_t kind, int32_t byReference, int32_t* itemWords);
// Files an item; coordinates as floats or doubles as the tree was made. An
// item whose extent is not finite is not filed.
KV_EXPORT void kqAdd(KqTree* tree, int32_t id, int64_t value, const void* coordinates, void* item);
// The items meeting the query box (given in the tree's kind and precision).
// 0; 1 the result array is full (*count not set); 10 no memory.
KV_EXPORT int32_t kqGetZ(KqTree* tree, const void* query, void** result, int32_t size, int32_t* count);
KV_EXPORT void kqFree(KqTree* tree);

KV_END_C

#ifdef __cplusplus
namespace kv::db {
// The root box (xmin, ymin, xmax, ymax) and the depth, for checks.
void kqRoot(const KqTree* tree, double* box, int32_t* depth);
}  // namespace kv::db
#endif
