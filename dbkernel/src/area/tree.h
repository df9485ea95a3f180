// Tree items: a root cell whose slots name subtrees of inner cells and leaves.
//
// Invariants
//  - With F = c - 2 data words per cell and S = c - 5 root slots, a tree of
//    depth d reaches S * F^d positions; root slot s covers positions
//    (s - 1) * F^d + 1 to s * F^d, a slot of a cell at level l covers F^l.
//  - Growing the tree never moves a position: the root's slots become the first
//    slots of a new child and the root names only that child.
//  - Every cell of the tree is on the root's chain, so freeing the root frees all.
#pragma once

#include "area/pool.h"

namespace kv::area {

// Words delivered from position p (zeros for never-written subtrees after the
// first word); 0 when p itself was never written or lies beyond the reach.
int32_t treeRead(const Pool& pool, int32_t root, int32_t p, int32_t n, int32_t* words);
// 0, or 1 when a cell cannot be had (the words written before stay).
int32_t treeWrite(const Pool& pool, int32_t root, int32_t p, int32_t n, const int32_t* words);

}  // namespace kv::area
