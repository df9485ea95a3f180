// Temporary overlay items (rubber bands, drag previews, cursor marks) drawn
// with GDI over a view window's picture, and the device records of the
// vector output (print and PDF).
//
// OverlayItem, int32 words: 0 type (1 erased from the back buffer, 2 XOR),
// 1-2 reference corner, 3-6 box x0 y0 x1 y1 (pixels, inclusive), 7 line
// type, 8 width in pixels, 9 colour (>= 0 a number of "NORIXCOL", < 0 RGB in
// the low three bytes), 10 words of pixel records, then the records (code,
// count, words).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/gdi.h"

extern "C" {

// Settings for new items: colour number, line type, width in pixels.
KV_EXPORT extern int32_t overlayColour;
KV_EXPORT extern int32_t overlayLineType;
KV_EXPORT extern int32_t overlayLineWidth;

// The overlay item mode: kOverlayItemsScreen, cursor figures, bands and
// model display's overlays are screen items of this header in window pixels
// (erased by XOR or from the back buffer); kOverlayItemsGl, view-coordinate
// OpenGL overlays. Setting it also sets the line type of the front-buffer
// drawing (1 for the OpenGL mode, 0 for the screen mode).
KV_EXPORT int32_t awGetOverlayItemMode(void);
KV_EXPORT void awSetOverlayItemMode(int32_t mode);

// Builds an item of kind k (1, 2; -1 type 1 with faces filled; -2 type 2)
// from a 2D view-space stream of length words. 0; 1 (azerr 1) when it does
// not fit (capacity below 11 included) or clipping fails.
KV_EXPORT int32_t awrgp(int32_t n, const double* stream, int32_t length, int32_t kind, int32_t* item,
                        int32_t capacity, int32_t* itemLength, int32_t* clipped);
KV_EXPORT void awDrawOverlayItem(int32_t n, int32_t* item);
KV_EXPORT void awEraseOverlayItem(int32_t n, int32_t* item);
// Moves the item so that its box lies at its reference corner plus the
// view-space displacement (3 doubles) in pixels.
KV_EXPORT void awShiftOverlayItem(int32_t n, const double* displacement, int32_t* item);

// The vector output's state, set by the output job: the window rendered,
// the band (x min, y min, x max, y max in its view coordinates) and the DC.
KV_EXPORT extern int32_t outputWin;
KV_EXPORT extern double bandBox[4];
KV_EXPORT extern kvui::HDC outputDC;
// A 2D stream of outputWin clipped to what it shows in the band and turned
// into device records (int32: code, count, pixel pairs). 0 (*words 0:
// nothing visible), or azerr 1 output full, 2 an element that cannot be
// output, 3 clipping failed; on failure *words is 0.
KV_EXPORT int32_t awzstop(const double* stream, int32_t words, int32_t* out, int32_t capacity, int32_t* outWords);
// The first half of awzstop: the stream clipped to the band and the window's
// limits into out. -1 when no clipping applies (out untouched: the caller
// draws the stream as it is), 0 with *words the clipped stream (0: nothing
// visible), 1 out too small, 3 clipping failed (azerr set).
KV_EXPORT int32_t awClipStream(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* outWords);
// The second half: a 2D stream of outputWin as device records. 0; 1 out
// full, 2 an element that cannot be output (azerr set, *outWords 0).
KV_EXPORT int32_t awStreamToDeviceRecs(const double* stream, int32_t words, int32_t* out, int32_t capacity,
                                       int32_t* outWords);
// count pixel points as a polyline on outputDC with a pen of the width and
// colour (three int32 0-255), the pen kept while they stay the same.
KV_EXPORT void awGdiPolyline(int32_t code, const int32_t* points, int32_t count, int32_t width, const int32_t* rgb);

}  // extern "C"

namespace kv::view {
constexpr int32_t kOverlayItemsGl = 0;
constexpr int32_t kOverlayItemsScreen = 1;
// The mode is kOverlayItemsScreen.
bool overlayItemsOnScreen();
// Pens created by awGdiPolyline so far (tests).
int32_t penCreations();
}  // namespace kv::view
