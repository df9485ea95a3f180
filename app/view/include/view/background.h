// Window backgrounds: an image file or a registered texture shown behind the
// model, placed by the window's fit (stretch, cover, contain) in the drawing
// area and compiled into the window's background list, which the repaint
// calls after clearing and before the model.
//
// Invariants
//  - The choice lives in the window's background image record (awGetBackImage:
//    mode 1 file, 2 texture, negative while switched off); a background that
//    cannot be built leaves the window without list and texture.
//  - Image records are checked whole before a texture is made of them.
//  - An image is uploaded into a texture object of its own, which its
//    texture list binds: never into the default texture (name 0), which the
//    driver shares between the contexts but ties to the one that filled it,
//    so that a later window drew through a closed window's state.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Fit of each window (index n - 1): 0 stretch, 1 cover, 2 contain.
KV_EXPORT extern int32_t awWinBackFit[100];

// The textured rectangle of a background: 47 words at buffer for the lower
// left corner (x, y, z), width a, height b and texture. 0; 1 (azerr 1, no
// words) for fewer than 47 words of room.
KV_EXPORT int32_t awBackRect(const double* corner, double a, double b, int32_t texture, double* buffer,
                             int32_t capacity, int32_t* length);
// The corner (x, y) and size (w, h) of a picture of pw x ph pixels in a
// drawing area of aw x ah pixels, in normalised device coordinates, for fit
// 0 stretch, 1 cover, 2 contain.
KV_EXPORT void awBackPlacement(int32_t fit, double aw, double ah, double pw, double ph, double* corner, double* size);
// Builds the background of window n (source, target and context). 0; 1
// (azerr 1) no work memory, an unreadable image or a texture the library
// does not know: the window's list and texture are deleted.
KV_EXPORT int32_t awcbakBuild(int32_t n);
// Deletes the texture object of window n's background image, with the
// context current now (every window context shares it), else n's own.
KV_EXPORT void awDropBackTexture(int32_t n);
// The background of window n rebuilt by its fit.
KV_EXPORT int32_t awSetBackground(int32_t n);
// The background panel of view window *source (sub-window 21, view command
// 16): none, an image file or a registered texture, the fit, and the image
// file registered as a texture. *source and *event hold the last event (-1
// after Esc, a double click, the right button or the close box; another
// sub-window's event is left for the caller). 0; 2 (azerr 2) the panel
// cannot be placed, 3 it cannot be opened or shown (event -1 for both).
KV_EXPORT int32_t awbtst(int32_t* source, int32_t* event, double* point);
// The texture upload of an image record (a picture element: code 110, a
// packed 24- or 32-bit DIB) in a buffer of `bytes` bytes: its pixels made
// the bound texture, RGBA. A record that does not hold together, or claims
// more words than the buffer holds, is ignored.
KV_EXPORT void awUploadImageTexture(void* record, int32_t bytes);

}  // extern "C"
