// Offscreen view windows for the small pictures of dialogs: a figure drawn
// fitted into a hidden view with a fixed preview light, the colour swatch
// picture, and the rectangle of the dialog item that shows one.
//
// Invariants
//  - An offscreen view holds one view-window slot from biOffscreenOpen to
//    biOffscreenClose; bigimg releases its view on every way out.
//  - bibdsp hands back the expansion options 0, 6 and 26 and the drawing's
//    own lights as it found them, whatever its status.
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// A free slot made an offscreen clone of view window 1 of width x height
// pixels into *window. 0; 2 no slot free or no clone (*window 0).
KV_EXPORT int32_t biOffscreenOpen(int32_t* window, int32_t width, int32_t height);
// The slot and its context released.
KV_EXPORT void biOffscreenClose(int32_t window);
// The window's context made current and cleared (colour and depth) to rgb
// (components 0-1).
KV_EXPORT void biOffscreenClear(int32_t window, const float* rgb);
// The view extents fitted to box (x min, y min, x max, y max) with square
// pixels, the box's centre kept, then the projection built and loaded.
KV_EXPORT void biOffscreenFit(int32_t window, const double* box);
// The element stream (words 8-byte words) drawn into the window fitted to
// its view form grown by margin (1: none) under the preview light. 0; 3 no
// work memory; 4 expansion, box or drawing failed; 5 the display-record
// conversion failed (also in azerr). An empty stream keeps the extents.
KV_EXPORT int32_t bibdsp(int32_t window, const double* stream, int32_t words, double margin);
// The swatch picture of colour rgb (0-255), fill pattern (0 solid) and
// width x height pixels as a bitmap element into picture (capacity words),
// *words its length. 0; 1 no work memory; else the failing step's status
// plus 2000 (expansion), 3000 (offscreen view), 4000 (drawing) or 5000
// (capture).
KV_EXPORT int32_t bigimg(const int32_t* rgb, int32_t pattern, int32_t width, int32_t height, double* picture,
                         int32_t capacity, int32_t* words);
// The rectangle of entry b of pane a of sub-window n when it is a field
// (kind 1); all four 0 otherwise.
KV_EXPORT void biDialogItemRect(int32_t n, int32_t a, int32_t b, int32_t* x, int32_t* y, int32_t* width,
                                int32_t* height);

}  // extern "C"

namespace kv::output {
// The bibdsp step (1 work memory, 2 conversion, 3 first expansion, 4 box,
// 6 drawing expansion, 8 drawing) made to fail; 0 none (tests).
void failOffscreenStep(int32_t step);
// The swatch figure bigimg draws: colour, fill and one face of 5000 units
// along the shorter side, the picture's proportions kept.
void swatchStream(const int32_t* rgb, int32_t pattern, int32_t width, int32_t height, std::vector<double>& out);
}  // namespace kv::output
