// Figures whose values are not numbers (NaN or infinite coordinates, sizes
// or angles): a damaged drawing or an older program may have stored them;
// they are never drawn, so no pick finds them. The tool 数値でない図形
// (tool 150 of B1TOOL) lists where they lie and deletes them.
//
// Invariants
//  - The search reads figures only; every cell of every kind is walked once.
//  - The deletion is one undo step "数値でない図形の削除" through the change
//    notice, so every view and the display indexes follow it.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// One cell's elements whose figure holds a value that is not a number.
struct BadNumberCell {
    int32_t kind, layer, group, cell;
    int32_t count;  // of those elements
};

// The element keys (records of type 2 of the cells) of the figures that
// hold a value that is not a number, in every cell of the sheets, drawings
// and the model, at most capacity (*count may exceed it: the number found);
// cells, when given, receives the cells that hold them (at most cellRoom,
// *cellCount the number). A figure that cannot be read is not counted. 0.
KV_EXPORT int32_t c7FindNonFiniteFigures(int32_t* keys, int32_t capacity, int32_t* count, struct BadNumberCell* cells,
                                         int32_t cellRoom, int32_t* cellCount);

// Deletes the elements in one undo step. 0; the change notice's status (the
// step taken back).
KV_EXPORT int32_t c7DeleteNonFiniteFigures(const int32_t* keys, int32_t count);

// The tool: nothing found says so (message 3950); else the list of where
// they lie, then question 3951 (delete them?), yes deleting them (message
// 3952 with the number deleted). 0; the deletion's status.
KV_EXPORT int32_t c7NonFiniteTool(void);

KV_END_C
