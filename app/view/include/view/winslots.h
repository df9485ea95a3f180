// Window numbers, the current window, closing a window, copying view
// settings, a window's frame, and the cascade/multi switch between the free
// (captioned, cascaded) and the tiled arrangement of the open windows.
//
// Invariants
//  - No routine hands out or creates window 0: without a free number the
//    result is a failure with number 0.
//  - The cascade/multi switch is one undo step (unless awNoJournal); a
//    failure part-way aborts it and ends back-buffer drawing.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The lowest free window number into *n: 0; 1 (azerr 1, message 10035) no
// drawing open; 2 (azerr 2, message 10034) 40 windows open or no number
// free (*n 0). awgwid2 has no 40-window limit.
KV_EXPORT int32_t awgwid(int32_t* n);
KV_EXPORT int32_t awgwid2(int32_t* n);
// Makes n the current window; 0 (also when it already is), else the
// switch's status (also in azerr).
KV_EXPORT int32_t awSwitchToWin(int32_t n);
// Closes view window n: the partner pair goes with its master, panel 28
// closes, the window is deleted under the wait cursor (one undo step of its
// own) and the pressed strip icon is released.
KV_EXPORT void awwwdd(int32_t n);
KV_EXPORT void awCloseWinPlain(int32_t n);
// Copies the view settings of window a to window b.
KV_EXPORT void awCopyWinSettings(int32_t a, int32_t b);
// Creates the frame of window n on rect {left, bottom, right, top}; 0, 1
// (azerr 1) when none can be had.
KV_EXPORT int32_t awCreateWinFrame(int32_t n, const int32_t* rect);
// Refreshes n's popup menus and caption; 0.
KV_EXPORT int32_t awRefreshWinMenus(int32_t n);
// The cascade/multi switch: 0; 1 (message 21022) not 1..4 windows; 2 no
// current window; 3 more than 40 windows or a window refused.
KV_EXPORT int32_t awchgwin(void);
// One window tiled at r (no caption, not resizable) or freed at r, its
// picture kept centred against the old rectangle o (null: none). awTileWin:
// 0, 2 for n <= 0; awFreeWin: 0.
KV_EXPORT int32_t awTileWin(int32_t n, const int32_t* r, const int32_t* o);
KV_EXPORT int32_t awFreeWin(int32_t n, const int32_t* r, const int32_t* o);

}  // extern "C"
