// Window capture into device-independent bitmaps, the point-distance test,
// the work plane of a window and its view-frame setter.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/window.h"

extern "C" {

// Reads the w x h pixel rectangle whose top left is (x, y) in window n's
// drawing area as a packed 24-bit bitmap (40-byte header, bottom-up rows
// padded to 4 bytes) at out. *words = the 8-byte words it needs (also on
// failure); 0, or 1 (azerr 1) when capacity (words) is smaller.
KV_EXPORT int32_t awReadPixelsDib(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, void* out, int32_t capacity,
                                  int32_t* words);
// The whole drawing area as a bitmap element (code 110) at out; *words
// includes the header word. 0 or the failing status.
KV_EXPORT int32_t awCaptureWinBitmap(int32_t n, void* out, int32_t capacity, int32_t* words);
// The drawing child of view window n and its client rectangle (left, top,
// right, bottom, in pixels); 1 (azerr 1) when n is no open view window.
KV_EXPORT int32_t awDrawingRect(int32_t n, kvui::Hwnd* drawing, int32_t* left, int32_t* top, int32_t* right,
                                int32_t* bottom);
// Draws a packed 24-bit bitmap (40-byte header) into window n's back
// attachment with its first row at the bottom left of the drawing area
// (clipped to it), so every later present shows it until the next repaint.
// 0; 1 (azerr 1) no open view window; 2 (azerr 2) no bitmap or not a sound
// 24-bit one.
KV_EXPORT int32_t awDrawDibToBack(int32_t n, const void* dib);
// The resolution factors (3780 pixels a metre at 1).
KV_EXPORT void awSetDibResolution(double fx, double fy);
// *out = 1 when the two points (6 doubles, current coordinate system) lie
// farther apart in window n than distance pixels (<= 0: 3.5).
KV_EXPORT void awPointsApart(int32_t n, const double* points, double distance, int32_t* out);
// n's work plane (12 doubles) or its normal in the current coordinate system.
KV_EXPORT void awGetWorkPlane(int32_t n, double* out);
KV_EXPORT void awGetWorkPlaneNormal(int32_t n, double* out);
// Sets n's view frame from a frame given in cs and drops its cached
// transforms; 0.
KV_EXPORT int32_t awSetViewFrame(int32_t n, int32_t cs, const double* frame);

}  // extern "C"
