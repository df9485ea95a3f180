// The command strips of the view windows: the icon at a point, running an
// icon, the pressed icon, panels placed at an icon; the display-mode panel;
// the picture rectangle and drawing area kept in step with the frames; and
// the drag of a partner window's outline in its master.
//
// Invariants
//  - At most one icon is pressed, in one window; pressing another releases it.
//  - The display-mode panel (sub-window 298) exists only while
//    awShadeModeMenu runs and is removed on every exit.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The display mode remembered per view function 1..20 (start 2).
KV_EXPORT extern int32_t awFuncShadeMode[20];
// The window whose strip or popup started a command; 1 when it came from
// the popup (panels open at the mouse).
KV_EXPORT extern int32_t awMenuWin;
KV_EXPORT extern int32_t awCmdFromPopup;

// The icon of n's strip at (x, y) into *k (0 none); 0, 1 when none.
KV_EXPORT int32_t awStripItemAt(int32_t n, int32_t x, int32_t y, int32_t* k);
// Runs icon k of n's strip; 1 (azerr 1) when the menu program has work
// queued, else 0.
KV_EXPORT int32_t awPopupMenu(int32_t n, int32_t k);
// Presses icon k of window w (w < 0: re-shows it on -w; 0 releases).
KV_EXPORT void awPressStripItem(int32_t w, int32_t k);
// The left edge and height of the icon under the last mouse event; 0, 1
// (azerr 1, zeros) when there is none.
KV_EXPORT int32_t awStripItemPos(int32_t n, int32_t* x, int32_t* y);
// The icon whose command text is text (2-byte prefix skipped) into *k; 0 none.
KV_EXPORT void awFindStripItem(int32_t n, const char* text, int32_t length, int32_t* k);
// Makes n's icon set the strip menu's current page; 0, azerr 1/2 when none.
KV_EXPORT int32_t awSelectStripMenu(int32_t n);
// The display-mode panel of window *source: 0, azerr 2 (placing) or 3 (panel).
KV_EXPORT int32_t awShadeModeMenu(int32_t* source, int32_t* event, double* point);
KV_EXPORT void awSetWinPixRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void awUpdateClientRect(void);
KV_EXPORT void awRestoreWin(int32_t n);
KV_EXPORT void awFitToHost(void);
KV_EXPORT void awSetWinOptions(int32_t n, int32_t first, int32_t count, const int32_t* values);
KV_EXPORT int32_t awGetPartnerMaster(void);
KV_EXPORT int32_t awGetInputFlag(int32_t n, int32_t* flag);
// The partner outline dragged in the master window (run for every event).
KV_EXPORT void awDragPartnerRect(int32_t* source, int32_t* event, double* point);

}  // extern "C"

#include <vector>

namespace kv::view {
// The display modes the panel offers window n, in panel order (tests).
std::vector<int32_t> shadeModesOf(int32_t n);
// The pressed icon: window (0 none) and icon number (tests).
void pressedStripItem(int32_t* w, int32_t* k);
}  // namespace kv::view
