// Window checks, selection keys, the bound context, background colours and
// the display-limit boxes of a window.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// 0 when the window exists with a positive propArea; 1 (azerr 1) an
// existing window without a property store; 2 (azerr 2) a number below 1,
// above 100 or a free slot.
KV_EXPORT int32_t awCheckWinOnscreen(int32_t n);
// 0 when the window exists and is no placeholder; 1 (azerr 1) a placeholder
// of a layout restore; 2 (azerr 2) a bad number or a free slot.
KV_EXPORT int32_t awCheckWin(int32_t n);
// The window's selection keys (n 0: the first open window): count and up to
// two values; count 0 when none is open or n is outside 1..100.
KV_EXPORT void awGetWinDbScope(int32_t n, int32_t* keys, int32_t* count);
// Writes them (count 0-2) for window n, or for every open window (n 0), and
// drops the box caches of those windows.
KV_EXPORT void awSetWinDbScope(int32_t n, const int32_t* keys, int32_t count);
KV_EXPORT void awGetCurGL(int32_t* window, int32_t* owner);
// Clear colour and colour lists of every context of the window and its sub-views.
KV_EXPORT void awApplyBackColour(int32_t n);
// awApplyBackColour, then a full repaint.
KV_EXPORT void awRecolourWin(int32_t n);

// Display-limit boxes: 7 int32 each (kind, then min x, y, z and max x, y, z
// as floats). Modes: 0 all with kind 2 as 1, 1 as stored, 2 kind other than
// 2, 3 kind 2 only. 0; 1 (azerr 1) they do not fit; 10 (azerr 10) no work memory.
KV_EXPORT int32_t awgboxx(int32_t mode, int32_t n, int32_t* boxes, int32_t capacity, int32_t* count);
KV_EXPORT int32_t awGetLimitBoxes(int32_t n, int32_t* boxes, int32_t capacity, int32_t* count);
// The boxes of kind other than 2 as kinds and 6 doubles each.
KV_EXPORT int32_t awgbox0(int32_t n, int32_t* kinds, double* boxes, int32_t capacity, int32_t* count);
// The area pool the boxes live in (the view commands make and grow it;
// no pool, or capacity word 0: no box was ever added).
KV_EXPORT void awSetLimitBoxPool(int32_t* descriptor, int32_t* cells);

}  // extern "C"
