// The schedule window's input: the handler the point-input driver offers
// every event to while a command waits, with its selection rules, the drags
// of rows, task bars, bar edges, the current time and the splitter drawn as
// XOR outlines, the popups and the in-place rename of a general row. Every
// change of the schedule leaves it as queued command text.
//
// Invariants
//  - Point-input option 3 is 1 while the handler runs and as it was on every
//    way out, so the inputs of the dialogs it opens never reach it again.
//  - An outline drawn is erased by the same drawing before the drag ends,
//    whichever way it ends.
//  - Event 999 leaves the handler only with a text queued behind it, and no
//    text is queued while a play loop runs.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkOutlineLines = 1024 };

// The drag in progress: mode 0 idle, 1 rows, 2 a task bar or an edge of it,
// 3 the current time, 4 the splitter; barPart 1 body, 2 start edge, 3 end
// edge.
struct ckDragStateData {
    int32_t mode = 0, barPart = 0;
    int32_t pressX = 0, pressY = 0;
    // The row outline as drawn: its field and lines (x1, y1, x2, y2).
    int32_t rowField = 0, rowLineCount = 0;
    int32_t rowLines[4 * kCkOutlineLines] = {};
    // The bar outline as drawn and the bar's extent at the press.
    int32_t barX0 = 0, barY0 = 0, barX1 = 0, barY1 = 0, guideTop = 0, guideBottom = 0;
    int32_t pressX0 = 0, pressX1 = 0, barShown = 0;
    // The splitter line as drawn.
    int32_t splitX0 = 0, splitY = 0, splitX1 = 0, splitShown = 0;
    int32_t dragField = 0, dragRow = 0, dragTask = 0;
    int32_t ctrl = 0, shift = 0;  // the keys held at the press
    int32_t cursorChanged = 0;
};
KV_EXPORT ckDragStateData& ckDragState();

// Where the handler's command text goes: acQueueCommandText unless set (0
// queued). Null puts the command language back.
typedef int32_t (*ckCommandQueue)(const char* text, int32_t length);
KV_EXPORT void ckSetCommandQueue(ckCommandQueue queue);

KV_BEGIN_C

// The schedule window's share of an event of sub-window *window (negative:
// view window -*window). 0 consumed (*event -1, or 999 left as set); 1
// passed on: untouched for other windows, 999 to run the queued text, 3 so
// that the running command ends.
KV_EXPORT int32_t ckhopn(int32_t* window, int32_t* event);
// Renames the general row shown in cell row cellRow of field 5 in its cell;
// the row becomes the selection alone. 1 (status 1) when the key-in was
// ended by event 999; 0 otherwise. A name already used by a row or task of
// the schedule is refused with message 13702 (routine "ckhopn").
KV_EXPORT int32_t ckRenameRowInPlace(int32_t cellRow);
// Sets up and shows the popup of field (4: POPSCH3; 5, 7: POPSCH1; 6, 8:
// POPSCH2) for a selection of count entries. 0 shown; 1 no such popup.
KV_EXPORT int32_t ckPopupMenu(int32_t count, int32_t window, int32_t pane, int32_t field);

KV_END_C
