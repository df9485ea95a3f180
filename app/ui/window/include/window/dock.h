// Dock bars around the MDI client: creating and placing them in a nesting
// order, reading the order back from where they stand, telling which side a
// screen point belongs to, converting points between the screen and a bar,
// moving frames by their client origin, and the 3D bevels and frames drawn
// on back buffers.
//
// Invariants
//  - A dock bar's handle is kept under its side (1 top, 2 bottom, 3 left,
//    4 right) in the main references; a null handle means no bar there.
//  - Laying out with an order and reading the order back give the same order.
//  - Every operation does nothing for a null window.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/window.h"

using kvui::Hwnd;

inline constexpr int32_t kDockBarThickness = 5;
inline constexpr int32_t kDockHitMargin = 20;

extern "C" {
// order: up to 4 sides, a 0 ends it. Creates missing bars and moves the others.
KV_EXPORT void ajwLayoutDockBars(const int32_t* order);
// The nesting order of the bars as they stand: present sides first, then 0s.
KV_EXPORT void ajwDockBarOrder(int32_t* order);
// Screen rectangle of a side's bar; without a bar, the MDI client's with y at
// its bottom edge for side 2 and x at its right edge for side 4.
KV_EXPORT void ajwDockBarRect(int32_t side, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// count (x, y) pairs; in and out may be the same array.
KV_EXPORT void ajwScreenToDock(int32_t side, int32_t count, const int32_t* points, int32_t* out);
KV_EXPORT void ajwDockToScreen(int32_t side, int32_t count, const int32_t* points, int32_t* out);
// The dock side a screen point belongs to; 0 for none.
KV_EXPORT int32_t ajwDockHitTest(int32_t x, int32_t y);
// Moves a frame of the frame table, size unchanged, so that its client origin
// lands on (x, y) where it is placed (a caption-less frame 10 pixels higher).
KV_EXPORT void ajwMoveFrameTo(Hwnd frame, int32_t x, int32_t y);
// Palette colours e (inner top and left), f (inner bottom and right), g (outer).
KV_EXPORT void ajwDrawBevel(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t e,
                            int32_t f, int32_t g);
KV_EXPORT void ajwDrawBevelSwapped(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t e,
                                   int32_t f, int32_t g);
// 3D frames in the system colours of buttons and menus.
KV_EXPORT void ajwDrawFrameRaised(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void ajwDrawFrameSunken(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height);
}
