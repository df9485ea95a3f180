// The current part moved to another place in its class's order, by
// pointing at the grid cell where it should go.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

KV_BEGIN_C

// The current internal part moved so that it comes before grid position
// target (0-based, the class's count for the end) of its class, in an undo
// step "部品並び替え" merged with the move before it; its own cell or the
// next keep the order. 0 with *moved; 9 no internal part current or not in
// the current class (azerr 9).
KV_EXPORT int32_t abMovePartInClass(int32_t target, int32_t* moved);
// The popup's 並び替え: the user points at a cell of the parts list (window
// 3, pane 1, field 2). 0 (the event -1 once used, 999 when the input
// ended); 1 the right button; 2 the point input failed; 3 the grid's
// repaint failed; 9 as abMovePartInClass.
KV_EXPORT int32_t abReorderPart(int32_t* window, int32_t* event);
// The popup's DXF読込: a DXF file chosen in the folder of DXSERVER read into
// a new part of the current class (分類1 made when there is none), named
// after the file ("x" appended while the name is taken), the class then
// current. 0 with *part; else azerr x 1000 + step: 1 the dialog cancelled
// or failed, 2 no class, 3 the part not prepared, 4 the read failed. A file
// without ".dxf" (any case) shows 2803 and the dialog again.
KV_EXPORT int32_t abcdxf(int32_t* part);

KV_END_C

namespace kv::parts {
// What the reorder asks with: the point input and the cell under the
// event. Null: the real ones.
struct ReorderHooks {
    int32_t (*point)(int32_t* window, int32_t* event);
    void (*cell)(int32_t* pane, int32_t* field, int32_t* row, int32_t* column);
};
void setReorderHooks(const ReorderHooks* hooks);
// The file dialog abcdxf opens in the folder; null: the shell's. 0 with the
// name, else cancelled or failed.
void setDxfDialogHook(int32_t (*dialog)(const char* folder, char* name, int32_t capacity, int32_t* length));
// The part name a DXF file gives: after the last "\" or "/", before the
// extension.
std::string dxfPartName(const std::string& file);
}  // namespace kv::parts
