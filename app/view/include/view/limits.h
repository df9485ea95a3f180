// Display-limit boxes and the clip region of view windows: the box pool,
// adding and deleting boxes as undo steps, and setting the clip.
//
// Invariants
//  - A window's boxes lie one after another (7 words each: kind, then min
//    x, y, z and max x, y, z as floats) in one chained area of the pool; the
//    area is freed when the last box goes.
//  - While awNoJournal (winJournalSuspend) is 1 nothing here journals or
//    opens an undo step; an undo step opened here is ended or aborted on
//    every path.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Makes the box pool (500 cells of 9 words) and hands it to the core;
// nothing when it exists. 0; 1 (azerr 1) no memory.
KV_EXPORT int32_t awInitLimitBoxPool(void);
// The pool's capacity in cells (0 before the first box).
KV_EXPORT int32_t awLimitBoxPoolCells(void);
// Appends box (kind and 6 floats as words) to window n. restoring 1: the
// window is being rebuilt from a saved record (no redraw). Kind 2 is the
// box of the window's view record (no undo step). 0; 1 (azerr 1).
KV_EXPORT int32_t awAddLimitBox(int32_t restoring, int32_t n, const int32_t* box);
// Mode 0: deletes every box lying inside box (6 floats) as the undo step
// "表示限定BOX削除"; 1: every kind-2 box, silently; 2: every box, silently;
// 3: the last box equal to box (what a journaled addition added), silently.
// 0 deleted; 1 (azerr 1) no box or none matched.
KV_EXPORT int32_t awdboxx(int32_t mode, int32_t n, const float* box);
KV_EXPORT int32_t awDelLimitBoxIn(int32_t n, const float* box);
// The kind-2 boxes of a window showing a stored view record removed.
KV_EXPORT int32_t awDelViewRecordBox(int32_t n);
// Removes every box of window n as the undo step "表示限定BOX削除";
// rebuild 1 refreshes the box display (aosetBTwin) without a redraw, 2
// neither (a window being deleted). 0; 1 (azerr 1) none.
KV_EXPORT int32_t awcboxx(int32_t rebuild, int32_t n);
KV_EXPORT int32_t awClearLimitBoxes(int32_t n);

// The clip: kind 0 none, 1 a rectangle in view coordinates (data: four
// doubles x1, y1, x2, y2), else a pixel rectangle (data: four int32).
// 0; 1 (azerr 1) an attached sub-view that is not being resized.
KV_EXPORT int32_t awSetWinClip(int32_t n, int32_t kind, const void* data);
// The clip kind and its 32 bytes of data (zeros and kind 0 for an attached
// sub-view not being resized).
KV_EXPORT void awGetWinClip(int32_t n, int32_t* kind, void* data);

}  // extern "C"
