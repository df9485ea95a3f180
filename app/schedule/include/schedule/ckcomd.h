// The schedule tool commands and the schedule window's opening, closing,
// toggling and refresh, with its menu item and tool-bar button "工程表".
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The cell of the last right press in the schedule window (field, cell row
// and column) and the pointer there in pane 1, also of the last double click
// on the time scale, for the popup commands; barField the field of the last
// task bar double-clicked.
struct ckPopupCellState {
    int32_t field = 0, cellRow = 0, column = 0, x = 0, y = 0;
    int32_t barField = 0;
};
KV_EXPORT ckPopupCellState& ckPopupCell();

KV_BEGIN_C

// The schedule tool commands of the program "CKCOMD" (the popups of the
// schedule window): 0 normal end; 1, 2 or 4 the interpreter's status (2 and
// 4 reported as 10018, 10019); 10 the program could not be pushed.
KV_EXPORT int32_t CKCOMD(void);
// The property window of a task: field 6 the task dialog, else the special
// task's by its kind. 1 when the window ended normally, with the window and
// event that ended it; else 0.
KV_EXPORT int32_t ckTaskPropertiesOf(int32_t field, int32_t task, int32_t* window, int32_t* event);

// Lays out and shows sub-window 202, checks the menu item and presses the
// button. 0; 1 (status 1) when it cannot be shown, menu and button unchanged.
KV_EXPORT int32_t ckOpenWindow(void);
// Takes 202 out of the tiling when docked, closes it, unchecks the item and
// releases the button. 0.
KV_EXPORT int32_t ckCloseWindow(void);
// Closes 202 when shown, else opens and refreshes it (tool 238). 0, or 1
// when it could not be shown.
KV_EXPORT int32_t ckToggleWindow(void);
// Extent, origin, visible times and row tables recomputed, the window
// repainted and the selection shown again. 0.
KV_EXPORT int32_t ckRefresh(void);
// After a layout change: an open docked 202 takes its room in the tiling
// again, a floating one is left alone.
KV_EXPORT void ckRedockWindow(void);
// Set while a play loop runs; closing the window or the drawing waits.
KV_EXPORT int32_t ckPlaying(void);
KV_EXPORT void ckSetPlaying(int32_t on);

KV_END_C
