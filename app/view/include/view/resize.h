// Resizing a sheet sub-view: the sub-view is lifted off its sheet window
// into a window of its own, changed with the ordinary commands and put back
// as one undoable operation "シート - ビューリサイズ".
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Whether sub-view n may be lifted: 0 yes (also when n is no sub-view);
// 1 it does not fit (21019), 2 it is smaller than 50 x 50 pixels (21020),
// 3 its sheet window is maximised (21021); each reported as "awsdchk".
KV_EXPORT int32_t awsdchk(int32_t n);
// Lifts sub-view n; 0. 1 (azerr 1) when n is not a view placed on a sheet;
// 3 (azerr 3) while another resize is in progress.
KV_EXPORT int32_t awBeginSubViewResize(int32_t n);
// Puts the lifted sub-view back; stay 1 keeps the current window, 0 makes
// the sheet window current. 0; 2 (azerr 2) when nothing is lifted.
KV_EXPORT int32_t awsdcls(int32_t stay);
KV_EXPORT int32_t awEndSubViewResize(void);
// The sheet window of the lifted sub-view (0 none).
KV_EXPORT extern int32_t awResizeSheet;
// Undo of a resize: words (kind 3, view record, 1, 0, old placement as four
// doubles) put the placement of the sub-view showing that record back; 0,
// 2 for a record of another shape or no such sub-view.
KV_EXPORT int32_t awRestorePlacement(const int32_t* words, int32_t count);

}  // extern "C"
