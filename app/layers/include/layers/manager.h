// The layer manager mode of the layer table (sub-window 70) and its
// display-attribute mode. In the manager the cells show their figure counts; a block of cells, a run of layer rows or a run of
// group columns is selected by dragging and deleted, reordered, moved or
// copied by a drop; figures picked in a view window are moved or copied
// into a cell. Each change is one undoable operation.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The mode loop, started by "B0MAIN;LMNO" with the point input's window and
// event. 0; the event that ended it is left in *window, *event for the
// caller: 999 (command text queued, "B0MAIN;LMNO 2" from field 16), -1 with
// window 0 (field 17 or a right click with nothing selected), 15 (the table
// closed), or whatever came after the current view window changed.
KV_EXPORT int32_t B0LMNO(int32_t* window, int32_t* event);

// The display-attribute mode, started by "B0MAIN;LMNO" with an argument:
// the cells show their attribute colours, a selection's default (1) or, in
// the model kind, temporary (2) attributes are edited in the material
// panel or reset. 0; the event that ended it left as for B0LMNO (999 also
// for "B0MAIN;LMNO" queued by field 17, -1 with window 0 for field 16).
KV_EXPORT int32_t b0DispAttrMode(int32_t* window, int32_t* event);
// The attributes of the first existing cell of a range (layers, groups;
// 0 or less: all) in the material panel, in mode 2 with the cell's
// temporary attributes of the table's target merged over them; flag 0:
// no selection shown.
KV_EXPORT void b0ShowSelAttrs(int32_t flag, int32_t firstLayer, int32_t lastLayer, int32_t firstGroup,
                              int32_t lastGroup);

KV_END_C

#ifdef __cplusplus
namespace kv::layers {

// One event of the mode as the point input gives it: the source window
// (negative for a view window), the code, the sub-window cell under it, the
// point and the keys picked, the key pressed, and the modifier keys at the
// time.
struct ManagerEvent {
    int32_t window = 0, code = -1;
    int32_t pane = 0, field = 0, row = 0, column = 0;
    double point[3] = {};
    int32_t keys[10] = {};
    int32_t keyCount = 0;
    int32_t value = 0;  // the key of a key event (127 Delete)
    bool ctrl = false, shift = false;
};
// Where the mode reads its events; nullptr puts back the point input.
using ManagerReader = void (*)(ManagerEvent* event);
void setManagerReader(ManagerReader reader);

}  // namespace kv::layers
#endif
