// Pane painting: the background, the field backgrounds and the drawing list
// of a pane, drawn again in that order on every repaint; pictures of the
// window database drawn into cells or at points.
//
// Invariants
//  - A walk of a drawing list never reads past the words in use and stops at
//    an entry of length 0; repeat counts of stored entries are bounded.
//  - A picture operation makes the window database current and always gives
//    the caller's current database back.
//  - A picture is drawn only when its stored bitmap lies wholly inside what
//    was read.
#pragma once
#include <cstdint>

#include "forms/pool.h"
#include "hlwaz/export.h"
#include "kvui/window.h"

using kvui::Hwnd;

// Repeats of one stored line or text entry beyond this are not drawn.
inline constexpr int32_t kBxMostRepeats = 10000;

extern "C" {
KV_EXPORT void bxRedrawPane(BxWindowNo n, int32_t p);
KV_EXPORT void bxPaintPaneAndFields(BxWindowNo n, int32_t p);
KV_EXPORT void bxFillPaneBackground(BxWindowNo n, int32_t p);
KV_EXPORT void bxPaintField(BxWindowNo n, int32_t p, int32_t f);
KV_EXPORT void bxxdsp(BxWindowNo n, int32_t p);
// 0; 1 when the pane has no window.
KV_EXPORT int32_t bxPaneText(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t font, const char* text,
                             int32_t length, int32_t colour);
KV_EXPORT int32_t bxPaneTextFill(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t font, const char* text,
                                 int32_t length, int32_t colour);
KV_EXPORT void bxDrawLineRepeat(Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                                int32_t penStyle, int32_t count, int32_t dx, int32_t dy, int32_t colour);
// Pictures (names NUL-terminated; bxdspc with a length): 0; 1 no such cell
// or pane window; 2 the picture could not be read; 3 no picture of that name.
KV_EXPORT int32_t bxdspa(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* name);
KV_EXPORT int32_t bxdspb(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* name);
KV_EXPORT int32_t bxdspbMask(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* name);
KV_EXPORT int32_t bxdspc(BxWindowNo n, int32_t p, int32_t x, int32_t y, const char* name, int32_t length);
}
