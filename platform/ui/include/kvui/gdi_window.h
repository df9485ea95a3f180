// Device contexts of windows: the drawing layer's side of the paint cycle.
//
// Invariants
//  - A window DC draws into the window's surface with its origin at the
//    client area's top-left corner, clipped to the client area (and, between
//    BeginPaint and EndPaint, to the update rectangle).
//  - A window DC must be released (ReleaseDC, EndPaint) before its window is
//    destroyed: it points into the window's surface.
//  - Brushes of the drawing layer used as class backgrounds are resolved for
//    the core; the resolver is installed whenever a window DC, a brush or a
//    system-colour brush is made.
#pragma once
#include <cstdint>

#include "kvui/gdi.h"
#include "kvui/window.h"

namespace kvui {

HDC GetDC(Hwnd hwnd);               // client-area DC; null for no window
HDC GetWindowDC(Hwnd hwnd);         // the whole window, frame included
int ReleaseDC(Hwnd hwnd, HDC dc);   // 1 released, 0 when the DC was not the window's
// Starts the paint cycle (WM_ERASEBKGND gets the DC) and returns a DC clipped
// to ps->rcPaint; EndPaint releases it.
HDC BeginPaint(Hwnd hwnd, PaintStruct* ps);
bool EndPaint(Hwnd hwnd, const PaintStruct* ps);
// A solid brush of a system colour, owned by the drawing layer (never
// deleted); it follows later changes of the colour.
HBRUSH GetSysColorBrush(int index);
// Resolves a class background brush (a brush handle, or a system colour
// index + 1) to a COLORREF; what the core's erase asks.
bool GdiBrushColor(uintptr_t brush, uint32_t* colorRef);
void InstallGdiBrushResolver();

}  // namespace kvui
