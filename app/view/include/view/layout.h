// Window layouts: the open codes that make one free window, a fixed layout
// of four, three, two or one windows over the drawing area, a partner
// overview window or a full-area window, each as one undo step; the drawing
// area and the default standard view of each window function.
//
// Invariants
//  - A layout that fails part-way closes the windows it made before its
//    undo step is aborted; nothing of it is left in the journal.
//  - awLayoutLock, awChildCaption, awAreaRight and awAreaBottom are the
//    core's awMultiMode, awCaptionHeight, awClientRight and awClientBottom.
//  - Guidance, cursor, progress level and the pending placement are given
//    back on every exit.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Function and standard-view tables of the fixed layouts (a function above
// 1000 opens that function less 1000 fitted to the model).
KV_EXPORT extern int32_t awLayout4Funcs[4];
KV_EXPORT extern int32_t awLayout4Views[4];
KV_EXPORT extern int32_t awLayout3Funcs[3];
KV_EXPORT extern int32_t awLayout3Views[3];
KV_EXPORT extern int32_t awLayout2HFuncs[2];
KV_EXPORT extern int32_t awLayout2HViews[2];
KV_EXPORT extern int32_t awLayout2VFuncs[2];
KV_EXPORT extern int32_t awLayout2VViews[2];
KV_EXPORT extern int32_t awLayout1Func;
KV_EXPORT extern int32_t awLayout1View;

// Placement (main-frame client pixels, y down): frame borders (-1 until the
// area is first read; 0 stays), the drawing area, the next cascade corner,
// the one-shot placement {flag, left, bottom, right, top, scale} and whether
// the partner master sits in a two-window layout.
KV_EXPORT extern int32_t awFrameBorderX;
KV_EXPORT extern int32_t awFrameBorderY;
KV_EXPORT extern int32_t awAreaLeft;
KV_EXPORT extern int32_t awAreaTop;
KV_EXPORT extern int32_t awAreaWidth;
KV_EXPORT extern int32_t awAreaHeight;
KV_EXPORT extern int32_t awCascadeX;
KV_EXPORT extern int32_t awCascadeY;
KV_EXPORT extern int32_t awPendingPlace[6];
KV_EXPORT extern int32_t awPartnerDocked;

// The drawing area {left, bottom, right, top}.
KV_EXPORT void awGetDrawArea(int32_t* rect);
// Opens code's windows (see awBuildLayout) and gives the first in *first.
KV_EXPORT int32_t awOpenLayout(int32_t code, int32_t* first, int32_t* event, int32_t* value);
KV_EXPORT int32_t awBuildLayoutPlain(int32_t code, int32_t* windows, int32_t* event, int32_t* value);
// Codes: 1..999 a free window of that function (negative: maximised), 1000
// the partner of the current window, 1001..1999 a partner of function
// code - 1000, 10000 four windows, 10001 three, 10003 two side by side,
// 10004 two stacked, 10005 one configured window, 20000 + f a full-area
// window of f. 0; 1 (azerr 1) no window number; 2 (azerr 2) a window could
// not be made, or (azerr untouched) a layout table names function 12.
KV_EXPORT int32_t awBuildLayout(int32_t code, int32_t* windows, int32_t* event, int32_t* value, int32_t sheetItem,
                                double scale, int32_t view);
// The default standard view of function f (1..14) and its setter (low byte).
KV_EXPORT int32_t awGetWinFlagByte(int32_t f);
KV_EXPORT void awSetFuncViewClass(int32_t f, int32_t v);
// awCreateWin with the default standard view of function f mod 1000.
KV_EXPORT int32_t awCreateWinStd(int32_t n, int32_t f, const int32_t* rect, int32_t scale);
// awSetMultiMode under the layouts' name: the arrangement locked (1) or free.
KV_EXPORT void awSetArrangeLock(int32_t flag);
// awMoveWin under the layouts' name.
KV_EXPORT void awPlaceWinRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode);

}  // extern "C"

// The core's variables under the layouts' names.
KV_EXPORT extern int32_t& awLayoutLock;
KV_EXPORT extern int32_t& awChildCaption;
KV_EXPORT extern int32_t& awAreaRight;
KV_EXPORT extern int32_t& awAreaBottom;
