// The work-plane record panel (sub-window 113): the recorded work planes of
// a model view window, brought back, named, renamed and deleted, and the
// window's switch between its standard planes, the common plane and the
// default plane of its view.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Puts model view n (kind 3 or 4) on the common plane with frame (12
// doubles), which every window on it follows; clears the current record.
KV_EXPORT void awResetWorkPlane(int32_t n, const double* frame);
// 0 open for n; 1 (azerr 1) for a window that is no model view, or when the
// panel cannot be placed or shown.
KV_EXPORT int32_t awOpenPlaneRecPanel(int32_t n);
// k < 0 everything, 0 every row, k > 0 the row of record k; nothing when closed.
KV_EXPORT void awWorkPlanePanel(int32_t k);
// 0 the panel's event, settled; 1 (azerr 1) not the panel's, or a name's
// key-in ended by another event.
KV_EXPORT int32_t awPlaneRecPanelEvent(int32_t source, int32_t event);
KV_EXPORT void awClosePlaneRecPanel(void);
// The window the panel is open for (0 closed) and its first record shown.
KV_EXPORT extern int32_t planeRecWin;
KV_EXPORT extern int32_t planeRecTop;

}  // extern "C"
