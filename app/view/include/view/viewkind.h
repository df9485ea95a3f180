// View kinds, names and window titles: the default view a window is given
// from its function, the window's label (property "KINO"), its entry in the
// 表示 menu and the lookups of the function table.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Gives window n the default view `view` (1..12) of function `func` (+1000
// the alternative mode) on the client rectangle (left, bottom, right, top
// pixels, the header band included) at 1:scale. 0; 2 (azerr 2) for a bad
// window, function, view or scale.
KV_EXPORT int32_t awDefineView(int32_t n, int32_t func, const int32_t* rect, double scale, int32_t view);
KV_EXPORT int32_t awDefineViewDefault(int32_t n, int32_t func, const int32_t* rect, double scale);
// Sets slot n up as a window of view type func in its own right: the
// function's default view options and view, the client rectangle (left,
// bottom, right, top pixels) exactly as given, and the display scale 1/scale.
// A slot attached to a sheet keeps the attachment. 0; 2 (azerr 2) for a bad
// slot, function, rectangle or scale.
KV_EXPORT int32_t awInitWindowOf(int32_t n, int32_t func, const int32_t* rect, int32_t scale);

// The label "KINO": the function's name and n - 1 as "%2d"; "全体" or
// "全体(<partner's name and number>)" in the alternative mode. 0; 1 (azerr
// 1) when it does not fit or the store refuses it (the old label stays).
KV_EXPORT int32_t awSetWinTitle(int32_t n);
// The label of a sub-view lifted for resizing: "<sheet> ビュー : <name nn>".
KV_EXPORT int32_t awSetSubViewTitle(int32_t n);

// The window's entry under the 表示 menu's window list (command "AWICOF %2d;").
KV_EXPORT void awMenuAddWin(int32_t n);
KV_EXPORT void awMenuRemoveWin(int32_t n);
// Checked when n is the current window, unchecked otherwise.
KV_EXPORT void awMenuCheckWin(int32_t n);

// Lookups of the function table (a function above 1000 read modulo 1000 by
// awViewClass and awFuncViewClass; 0 for unknown functions or windows).
KV_EXPORT void awFuncKind(int32_t func, int32_t* kind);
KV_EXPORT int32_t awViewClass(int32_t n);
KV_EXPORT int32_t awFuncViewClass(int32_t func);
KV_EXPORT int32_t awFuncViewGroup(int32_t func);
KV_EXPORT int32_t awWinViewGroup(int32_t n);
// The 3D window that takes a camera: the current window when it is
// perspective or axonometric (class 2), else the largest such window of the
// current window's drawing that is not a sheet sub-view; 0 none.
KV_EXPORT int32_t awPick3DWindow(void);
// The nine view options of n (zeros for a free slot).
KV_EXPORT void awGetViewOptions(int32_t n, int32_t* options);
// Options first..first+count-1 (1..9), cut at option 9; *got their number.
KV_EXPORT void awGetViewOptionRange(int32_t n, int32_t first, int32_t count, int32_t* out, int32_t* got);
// The sub-views placed on sheet window s from *cursor on (0 starts; left
// behind the last one taken when the capacity is reached, else 0). 0; 1 for
// s <= 0 or capacity 0.
KV_EXPORT int32_t awListSubViews(int32_t s, int32_t* out, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT int32_t awListSubViewsOf(int32_t s, int32_t* out, int32_t capacity, int32_t* count, int32_t* cursor);

}  // extern "C"
