// The per-window display state kept beside the grids: the grid display
// slots forgotten or taken off, the display-limit box store, the display
// side of closing a window and the window that becomes current after it,
// the cached display boxes dropped for a changed box, and the element
// index of a new window.
//
// Invariants
//  - A window's three grid slots (11 words each: key, view box) are empty
//    exactly when word 0 is 0; forgetting a slot draws nothing.
//  - awCloseWinDisplay leaves the drawing slot current that was current
//    when it was called.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The full-drop switch: 1 lets a box change in a 3D window drop the cached
// boxes of every window. 1 at start-up.
KV_EXPORT extern int32_t awBoxCacheFullDrop;

// The display-limit box store (500 units of 9 ints): awInitLimitBoxPool
// under the name the window layouts call. 0; 1 (azerr 1) no memory, the
// capacity then 0. awLimitBoxStoreFree frees it and every window's boxes;
// nothing when there is none.
KV_EXPORT int32_t awLimitBoxStoreAlloc(void);
KV_EXPORT void awLimitBoxStoreFree(void);

// The display side of closing window w: its displays, overlays and display
// data gone, the next window made current when w was current, the hook
// Window_Close_After run with w.
KV_EXPORT void awCloseWinDisplay(int32_t w);
// The window that becomes current after w is closed into *out (0 none):
// the current window when w is the partner master; for a floating window
// the first free window in window order; else the first free window whose
// frame lies behind w's. A minimised one is taken only when nothing else
// is left and w's show state is 1 (not for a floating window).
KV_EXPORT void awNextCurrentWin(int32_t w, int32_t* out);

// Empties w's three grid slots without drawing.
KV_EXPORT void awForgetGrids(int32_t w);
// Takes grid slot 2 off the screen (drawn once more) and empties it.
KV_EXPORT void awRemoveThirdGrid(int32_t w);
// The cached display boxes for box (x min, y min, x max, y max) of window
// w: a box strictly around w's view extents drops every window's (3D with
// the full-drop switch on) or marks w's for re-culling; another drops w's.
KV_EXPORT void awDropBoxCache(int32_t w, const double* box);
// Every display datum of w discarded: displays, overlays, grid slots and
// element index (awClearWinDisplays is the same routine).
KV_EXPORT void awDiscardWinDisplay(int32_t w);
// The fixed pseudo entries of w's new element index (awCloneIndexInit); 0.
KV_EXPORT int32_t awInitWinIndex(int32_t ignored, int32_t w);

}  // extern "C"

namespace kv::view {
// Makes the next allocations of the limit-box store fail (tests of the
// out-of-memory path).
void refuseLimitBoxStore(bool refuse);
}  // namespace kv::view
