// Switching the current view window, the deferred refresh of what depends
// on the window's kind, and the mouse-wheel zoom of the current window.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/window.h"

extern "C" {

// Makes window n (1..100, open) current. mode 1 refuses sheet sub-views,
// mode 0 accepts them. 0 switched or nothing to do; 1 (azerr 1) switched
// with the refresh of the kind-dependent state queued as "AWXWIDX".
KV_EXPORT int32_t AWXWIDX(int32_t mode, int32_t n);
KV_EXPORT int32_t awActivateWin(int32_t n);
// The pending refresh for awCurWin (the main driver's command 404).
KV_EXPORT void awRefreshWinState(void);
KV_EXPORT int32_t awSetImmediateRefresh(int32_t flag);
KV_EXPORT void awSetView3DFlag(int32_t flag);
// Zooms the current window (or the lifted sub-view) about the pixel of the
// main window's client area: one step per notch of 120, at least one.
KV_EXPORT void awWheelZoom(int32_t amount, int32_t x, int32_t y);

// 0 none; else the window current before the switch whose refresh is
// pending (negative when a sub-view was involved).
KV_EXPORT extern int32_t pendingWin;
KV_EXPORT extern int32_t pendingKind;
KV_EXPORT extern int32_t immediateRefresh;
KV_EXPORT extern int32_t layoutRestoring;
KV_EXPORT extern int32_t view3DFlag;

}  // extern "C"

namespace kv::view {

// 1 when view frames are MDI children of the main frame (it has a client).
int32_t mainIsMdi();
// Maximises (on 1) or restores a view frame by the maximise style.
void maximiseFrame(kvui::Hwnd frame, int32_t on);

}  // namespace kv::view
