// Offscreen and print clones of view windows: another slot of the window
// table that copies a window's view, frame data and attachments, draws
// through a context of its own on a hidden frame of the wanted size, and is
// released afterwards; the windows attached to a sheet moved onto a clone of
// it and back; a rectangle of a window saved as an image file.
//
// Invariants
//  - awOffscreenOutput is 1 only while a clone's context is being set up
//    (and while a sheet's attached windows move onto a print clone); every
//    routine puts it back to 0 on every way out.
//  - A clone never shares the source's context or device context: it makes
//    its own, and releasing it leaves the source as it was.
//  - Windows attached to a print clone keep their own contexts aside until
//    awCloneWinForPrint gives them back.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// 1 while a clone's context is set up; the pixel-format choice and the
// screen toolkit read it through awGetOffscreenOutput.
KV_EXPORT extern int32_t awOffscreenOutput;
KV_EXPORT int32_t awGetOffscreenOutput(void);
// 1 for a window made by awCloneWin (or moved onto a print clone), else 0.
KV_EXPORT int32_t awIsOffscreenWin(int32_t n);

// Window a cloned into the free slot b on the pixel rectangle rect
// {x0, y0, x1, y1} ((x0, y0) lower left, y growing downwards). 0; 2 (azerr 2)
// a is no window or b no free slot; 1 (azerr 1) no context could be made
// (nothing of b is left).
KV_EXPORT int32_t awCloneWin(int32_t a, int32_t b, const int32_t* rect);
// The frame words of a copied into b: frame and drawing child, coordinate
// system, view serial, draw mode and pending repaint, pixel rectangle, view
// box, own box and sheet view.
KV_EXPORT void awCopyWinFrame(int32_t a, int32_t b);
// The work-plane frame and plane, grid range and pitch, plane mode and kind
// of a copied to b (awCopyGridSettings is the same copy).
KV_EXPORT void awCopyPlaneSettings(int32_t a, int32_t b);
KV_EXPORT void awCopyGridSettings(int32_t a, int32_t b);
// Window n's displays cleared and its display data and element index
// released; the fixed pseudo entries of clone b's new element index.
KV_EXPORT void awClearWinDisplays(int32_t n);
KV_EXPORT void awCloneIndexInit(int32_t a, int32_t b);
// An offscreen window of width x height pixels: a cloned into b, each window
// attached to a cloned onto b in proportion. 0; the azerr of awCloneWin; 1
// (azerr 1) when no slot is free for an attached window: the clones made
// here are released again.
KV_EXPORT int32_t awOpenCloneSet(int32_t a, int32_t b, int32_t width, int32_t height);
// Releases clone n: its displays, index, background lists and choice, its
// context and hidden frame, and its slot. A window that is no clone is left
// as it is.
KV_EXPORT void awReleaseClone(int32_t n);
// Sheet window a cloned into b at width x height, its attached windows moved
// onto b (rectangles in proportion, contexts of their own on b, the clip
// rectangle carried into their views). 0, or the azerr of awCloneWin.
KV_EXPORT int32_t awCloneSheetForPrint(int32_t a, int32_t b, int32_t width, int32_t height);
// The windows attached to print clone b moved back onto sheet a with their
// rectangles, contexts and frame; b released. 0.
KV_EXPORT int32_t awCloneWinForPrint(int32_t a, int32_t b);
// The free slot g made a sub-view of print clone b that draws the source
// window a: a's settings and frame words, the pixel rectangle width x height
// at b's lower left, a context of its own on b's frame. Released with
// awReleaseClone (before b). 0; the azerr of awCloneWin.
KV_EXPORT int32_t awLinkOffscreenWin(int32_t a, int32_t g, int32_t b, int32_t width, int32_t height);
// The width x height rectangle of window n whose top left is (x, y) in its
// drawing area saved as an image file: by the name's extension (".bmp",
// ".jpg", ".tif", ".png"), or by type (0 BMP, 1 JPEG, 2 TIFF, 3 PNG). The
// name is length bytes (negative: up to its terminating zero); info is
// handed to the writer as it is (by type: its two save parameters or null). 0; 1 (azerr 1) no memory; 2 (azerr 2) not
// saved; 3 (azerr 3) a name of 260 bytes or more.
KV_EXPORT int32_t awSaveWinImage(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, const char* name,
                                 int32_t length, const void* info);
KV_EXPORT int32_t awSaveWinImageAs(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height,
                                   const char* name, int32_t length, const void* info, int32_t type);

// An offscreen picture window: view window 1 cloned at width x height into
// the free number *n (awgwid2). 0; 2 (azerr 2) no window 1 or no free
// number; the azerr of awOpenCloneSet otherwise (*n 0 on failure).
KV_EXPORT int32_t awOffscreenOpen(int32_t width, int32_t height, int32_t* n);
// Makes n's context current and clears it to the colour (components 0-1).
KV_EXPORT void awOffscreenClear(int32_t n, double red, double green, double blue);
// n's view fitted at equal scales to the 2D extent of box (view coordinates:
// x min, y min, z min, x max, y max, z max); a flat extent keeps 1 unit.
KV_EXPORT void awOffscreenFit(int32_t n, const double* box);
// Releases the offscreen window (awReleaseClone).
KV_EXPORT void awOffscreenClose(int32_t n);

}  // extern "C"
