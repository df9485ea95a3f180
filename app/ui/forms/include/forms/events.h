// Sub-window events: waiting for the next event and naming the sub-window it
// came to, mapping points to panes, fields and cells, finding the field of a
// control, Esc as cancel, keyboard focus, and the texts of controls.
//
// Invariants
//  - Missing sub-windows, panes, fields and controls never fail: searches
//    give zeros and drawing and focus operations do nothing.
//  - Every search reads at most 100 panes of a sub-window and 100 entries of
//    a pane; a grid with no rows or columns, or narrower or lower than its
//    count of them, has no cell to hit.
//  - Every copy into a caller's buffer is bounded by its capacity and
//    terminated.
#pragma once
#include <cstdint>

#include "forms/pool.h"
#include "hlwaz/export.h"
#include "kvui/window.h"

using kvui::Hwnd;

extern "C" {
// Refreshes the guidance line, then waits for the next event with a window.
// *n the sub-window it came to (0 none); for code -1 *n is not written.
KV_EXPORT void bxWaitEvent(int32_t* n, int32_t* code);
KV_EXPORT void bxWaitEventCore(int32_t mode, int32_t* n, int32_t* code);
KV_EXPORT void bxEventCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column);
KV_EXPORT void bxEventPos(int32_t* n, int32_t* p, int32_t* x, int32_t* y);
KV_EXPORT void bxEventWhere(int32_t* n, int32_t* p, int32_t* f, int32_t* x, int32_t* y);
KV_EXPORT void bxEventValue(int32_t* value);
// 30 or 307 with the value 27 (Esc) becomes 3.
KV_EXPORT void bxEscapeAsCancel(int32_t n, int32_t* code);
KV_EXPORT void bxPointToCell(Hwnd window, int32_t x, int32_t y, int32_t* n, int32_t* p, int32_t* f, int32_t* row,
                             int32_t* column);
KV_EXPORT void bxtrs6(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t* f, int32_t* row, int32_t* column);
KV_EXPORT void bxFrameToWindow(Hwnd window, int32_t* n);
KV_EXPORT void bxFindControl(Hwnd window, int32_t* n, int32_t* p, int32_t* f);
// Shown sub-windows of frame kind 2 or 4 but the main one, from the top. 0;
// 1 (count not written) when more than capacity are found.
KV_EXPORT int32_t bxListFrameWindows(int32_t* numbers, int32_t capacity, int32_t* count);
KV_EXPORT int32_t bxPaneOffsetOfHandle(Hwnd window, int32_t* x, int32_t* y);
KV_EXPORT int32_t bxFocusWindow(BxWindowNo n);
KV_EXPORT void bxFocusControl(BxWindowNo n, int32_t p, int32_t f, int32_t mode);
KV_EXPORT int32_t bxFocusField(int32_t* n, int32_t* p, int32_t* f);
KV_EXPORT void bxEventControlText(int32_t* n, int32_t* p, int32_t* f, char* buffer, int32_t capacity,
                                  int32_t* length);
// At most capacity - 1 bytes and a terminator; length 0 and nothing read without a control.
KV_EXPORT void bxGetControlText(BxWindowNo n, int32_t p, int32_t f, char* buffer, int32_t capacity,
                                int32_t* length);
KV_EXPORT void bxSetFieldText(BxWindowNo n, int32_t p, int32_t f, const char* text, int32_t length, int32_t limit);
// 0; 2 the field has no control.
KV_EXPORT int32_t bxSetFieldValue(BxWindowNo n, int32_t p, int32_t f, const char* text, int32_t length);
// Waits for Enter in the single-line edit of field f, whose text is limited
// to limit bytes. 0 with its text (all of it, at most limit bytes, and a
// terminator when shorter); 1 n not open; 2 pane p not a panel; 3 no
// single-line edit there; 11-16 the window event that ended the wait.
KV_EXPORT int32_t bxEditFieldInput(BxWindowNo n, int32_t p, int32_t f, char* buffer, int32_t limit,
                                   int32_t* length);
}
