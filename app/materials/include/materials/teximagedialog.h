// The image dialog on sub-window 242: an image shown before it is stored,
// at most 512 pixels on its longer side, with its size in pixels and bytes;
// it is cropped by a rubber band (at least 10 pixels each way, else message
// 2902), turned by 90 degrees, keyed on a picked colour (the transparency
// box), sized by resizing the window and reset to the whole picture; O K
// gives the image back at its stored size and depth, Cancel nothing.
//
// The image is one picture element (code 110: the header word, then a
// packed DIB) in the caller's buffer, which the result is written back into.
//
// Invariants
//  - Nothing is read past the element's words nor written past the
//    buffer's capacity; an element whose DIB is not sound is refused before
//    the window opens.
//  - Every way out closes the sub-window and gives it back its defined
//    place and size.
//  - The crop and the turn work on a copy: the caller's buffer changes only
//    on O K.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvimage/pixels.h"

extern "C" {
// Mode 1 texture (the result at most the preview's size, never above 512
// pixels a side), 0 plain (the image's own size). *count the result's
// words with its header; 0 cancelled; negative in plain mode when the image
// was changed. 0 done (also cancelled); 1 the image does not convert (or
// is damaged); 2 the image could not be cut.
KV_EXPORT int32_t BCZIOP(int32_t mode, double* image, int32_t capacity, int32_t* count);
// BCZIOP in texture mode.
KV_EXPORT int32_t bcEditTexImage(double* image, int32_t capacity, int32_t* count);
}

namespace kv::materials {

// The preview of a width x height image: the longer side at most 512.
void imagePreviewSize(int32_t width, int32_t height, int32_t* previewWidth, int32_t* previewHeight);

// What O K writes back for the dialog's state: the target size (the image's
// in plain mode; the preview's, not above the image's and at most 512 a
// side, in texture mode), 32 bits when transparent with that key colour (a
// pixel within 5 of it clear, the others opaque), else 24. An untouched
// 32-bit image of the target's size is kept as it is. 0 with *count the
// result's words; 1 it does not convert or fit the capacity.
int32_t imageDialogResult(int32_t mode, double* image, int32_t capacity, int32_t previewWidth, int32_t previewHeight,
                          bool transparent, kvimage::Bgra key, bool transparencyChanged, int32_t* count);

// What the dialog tells, replaceable by tests.
struct ImageDialogIo {
    void (*message)(int32_t number, int32_t value) = nullptr;
};
ImageDialogIo& imageDialogIo();

}  // namespace kv::materials
