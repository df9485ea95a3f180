// OpenGL binding of view windows, presentation of their back buffers and the
// two ranges of GL list and texture numbers the program chooses itself.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Makes window n the GL-current window with owner's context (0: n's own) on
// the DC of n (of its sheet window for a sub-view) and loads its renderer
// state; n = 0 forgets the binding. Already bound with that owner: nothing.
// Refused by the system: azerr 1, no context left current, awGlWin 0.
KV_EXPORT void awSelectGL(int32_t n, int32_t owner);
KV_EXPORT void awMakeCurrent(int32_t n, int32_t owner);
// Binds again and reloads the state even when n is bound.
KV_EXPORT void awReselectGL(int32_t n, int32_t owner);
// Binds owner's context on n's DC without loading state; clears awGlWin.
KV_EXPORT void awReleaseGL(int32_t n, int32_t owner);
// Presents window n's back buffer, hinting the pixel rectangle (x, y from
// the top left of the drawing area).
KV_EXPORT void awSwapRect(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height);
// Presents the part showing a view box (x min, y min, x max, y max) with a
// margin of 2 pixels; nothing while n is in a draw mode.
KV_EXPORT void awSwapBox(int32_t n, const float* box);
// count consecutive numbers of the permanent range 0xC0000000..0xC0000FFF
// (never given back) or of the recyclable range from 0xC0001000 (wrapping;
// 0xFFFFFFFF never handed out); *first 0 when they cannot be had.
KV_EXPORT void awAllocFixedIds(int32_t* first, int32_t count);
KV_EXPORT void awAllocRingIds(int32_t* first, int32_t count);
// The window's scissor rectangle in GL pixels of its context owner: -1 none
// needed, 0 the rectangle, 1 nothing visible (0, 0, 1, 1).
KV_EXPORT int32_t awScissorRect(int32_t n, int32_t* left, int32_t* bottom, int32_t* right, int32_t* top);

}  // extern "C"
