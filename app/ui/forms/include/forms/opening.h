// Opening, showing, hiding, moving and closing sub-windows: a definition
// becomes a frame with pane windows and controls, and goes back again.
//
// A sub-window is Closed (no stack entry), Open (+n, made but not shown, the
// opening switch set), Shown (+n) or Hidden (-n). Word 1 of the window record
// holds the frame slot while a frame exists; pane and control records hold
// their window slots likewise.
//
// Invariants
//  - At most 200 sub-windows are open; the limit is checked before anything
//    is made.
//  - While the opening switch is set the window layer shows nothing, so what
//    an open paints stays hidden until bxhdsp.
//  - A frame left behind by a failed open is reused only while its slot still
//    holds the frame made for this sub-window; a slot that came to hold
//    another window is forgotten and a new frame is made.
//  - When the last sub-window closes, the cached fonts are deleted.
#pragma once
#include <cstdint>

#include "forms/pool.h"
#include "hlwaz/export.h"
#include "kvui/window.h"

using kvui::Hwnd;

inline constexpr int32_t kBxMainWindow = 151;
inline constexpr int32_t kBxOpenMost = 200;

// The switch read by the window layer: the opening switch, or a held refresh.
int32_t bxOpeningSwitch();
// Holds off (0) or allows (1) the immediate refresh of drawing (the status line writer).
void bxSetRefresh(int32_t on);

extern "C" {
KV_EXPORT int32_t bxOpenWindow(BxWindowNo n);
// 0 (also when open); 2 a pane window; 3 the definition or frame; 4 n out of
// range, 200 open or no definition; 5 a slot or position could not be stored.
KV_EXPORT int32_t bxhopn(BxWindowNo n, int32_t withPanes);
// 0; 1 n out of range, 200 open or no definition; otherwise the open's code.
KV_EXPORT int32_t bxhdsp(BxWindowNo n);
KV_EXPORT int32_t bxhdspi(BxWindowNo n);
KV_EXPORT void bxHideWindow(BxWindowNo n);
// 1 shown, -1 hidden, 0 not open.
KV_EXPORT void bxWindowOpenState(BxWindowNo n, int32_t* state);
KV_EXPORT void bxCloseWindow(BxWindowNo n);
KV_EXPORT void bxCloseKeepFrame(BxWindowNo n);
KV_EXPORT void bxhcls(int32_t keepFrame, BxWindowNo n);
KV_EXPORT void bxscls(BxWindowNo n, int32_t p);
// 0 (also with nothing to do); 1 a control; 2 the pane window; 3 its slot.
KV_EXPORT int32_t bxCreatePaneWindow(BxWindowNo n, int32_t p);
KV_EXPORT int32_t bxCreatePaneWindowRaw(BxWindowNo n, int32_t p);
// 0; 1 a pane reference or a control window failed; 2 a slot could not be stored.
KV_EXPORT int32_t bxcitm(Hwnd paneWindow, int32_t paneRecord);
KV_EXPORT void bxRedrawPanes(BxWindowNo n);
// 0, or 1 no definition, 2 the store failed.
KV_EXPORT int32_t bxMoveWindow(BxWindowNo n, int32_t x, int32_t y);
// Moves n (its definition, and its frame when open) to the middle of the
// screen, for a dialog whose definition gives no place of its own. 0, or 1
// no definition, 2 the store failed.
KV_EXPORT int32_t bxCentreWindow(BxWindowNo n);
// Moves n beside the screen point (x, y): below right of it, or on its other
// side where the screen ends. Codes as bxCentreWindow.
KV_EXPORT int32_t bxMoveWindowNear(BxWindowNo n, int32_t x, int32_t y);
KV_EXPORT void bxWindowRect(BxWindowNo n, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bxWindowRectScreen(BxWindowNo n, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bxSetWindowTitle(BxWindowNo n, const char* text);
KV_EXPORT void bxSetWindowCaption(BxWindowNo n, const char* text);
KV_EXPORT void bxWindowHandle(BxWindowNo n, Hwnd* handle);
KV_EXPORT void bxMainWindowNumber(int32_t* n);
KV_EXPORT void bxPaneHandle(BxWindowNo n, int32_t p, Hwnd* handle);
// The open sub-window and pane whose pane window this is; 0, 0 when none.
KV_EXPORT void bxPaneRecord(Hwnd window, int32_t* n, int32_t* p);
KV_EXPORT void bxActivateWindow(BxWindowNo n);
KV_EXPORT void bxRaiseWindow(BxWindowNo n);
KV_EXPORT void bxSetOpening(BxWindowNo n, int32_t value);
KV_EXPORT void bxPaneWindows(BxWindowNo n, int32_t p, Hwnd* frame, int32_t* flags, Hwnd* paneWindow);
KV_EXPORT void bxPaneWindowsNest(BxWindowNo n, int32_t p, Hwnd* frame, int32_t* flags, int32_t* attachment,
                                 Hwnd* paneWindow);
KV_EXPORT void bxPaneWindowsFlags(BxWindowNo n, int32_t p, Hwnd* frame, int32_t* flags, Hwnd* paneWindow);
KV_EXPORT void bxApplyPanePalette(Hwnd paneWindow, int32_t paneRecord, int32_t paneKind);
}
