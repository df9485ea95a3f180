// Window creation and OpenGL set-up: a view window's frame (sub-window
// 400 + n with its strip and drawing panes), device and rendering contexts
// (with the two contexts a drawing's 3D windows share), its first display
// state, and the multi-window mode with the arrangement entries of 表示.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Opens window n of function func (negative: opened from a saved layout)
// on the client rectangle (left, bottom, right, top, the header band
// included) at 1:scale with default view `view`. 0; 2 (azerr 2) for a bad
// number, an open slot, a bad function or view; 1 (azerr 1) when no frame,
// device context, pixel format or context can be had (nothing is left).
KV_EXPORT int32_t awCreateWin(int32_t n, int32_t func, const int32_t* rect, int32_t scale, int32_t view);
KV_EXPORT int32_t awCreateWinDefault(int32_t n, int32_t func, const int32_t* rect, int32_t scale);
// The display state of a new window: marks, damage, index, switch, grid and
// plane, highlight, 表示 entry, overlays and the open hook.
KV_EXPORT void awInitWinDisplay(int32_t n);
// The state of a window brought up from a saved layout, whose grid, plane and
// contents the screen restore puts back after it: marks, damage and deferred
// lists, the index's pseudo entries, highlight, overlays and the open hook.
// awInitSubViewState is the same for a sheet sub-view.
KV_EXPORT void awInitWinState(int32_t n);
KV_EXPORT void awInitSubViewState(int32_t n);
KV_EXPORT void awResetWinMarks(int32_t n);
// Frame, device context, pixel format (WWWVER >= 101: ajwPixelFormatNew,
// else ajwsin) and contexts; 0, or 1 (azerr 1) when one cannot be had.
KV_EXPORT int32_t awSetupGL(int32_t n);
// Releases them again (the slot's shared contexts with its last 3D
// window) and closes the frame; 0.
KV_EXPORT int32_t awFreeWinGL(int32_t n);
KV_EXPORT int32_t awTearDownWin(int32_t n);
KV_EXPORT void awCloseWinFrame(int32_t n);
// Multi-window mode: switched with the arrangement entries greyed while on.
KV_EXPORT void awSetMultiMode(int32_t flag);
KV_EXPORT void awGetMultiMode(int32_t* flag);
KV_EXPORT void awPutMultiMode(int32_t flag);
KV_EXPORT int32_t awIsMultiMode(void);
// GL mode word (1 sheet windows); view option 7 to the renderer's lighting.
KV_EXPORT int32_t awGetGlMode(int32_t n);
KV_EXPORT void awApplyLighting(int32_t n);
// The window's block of the property store released.
KV_EXPORT void awFreeWinProps(int32_t n);

// Names of the other share for the same routines.
KV_EXPORT int32_t awOpenWindowAs(int32_t n, int32_t func, const int32_t* rect, int32_t scale);
KV_EXPORT int32_t awReleaseContext(int32_t n);

}  // extern "C"

namespace kv::view {
// Which chooser set the last pixel format: 1 ajwsin, 2 ajwPixelFormatNew (tests).
int32_t lastPixelChooser();
// The context of a shared-context window entry (null none; tests).
bool sharedContextMade(int32_t entry);
}  // namespace kv::view
