// Reading image files into picture elements (code 110): the element's header
// word, then a packed device-independent bitmap. BMP files without
// compression are read directly, PNG files (by their ".png" name) decoded
// into 24-bit bitmaps; every other file needs the outside image library,
// which this program does not have: its readers report failure.
//
// Invariants
//  - A BMP file is taken only when its file header, its information header,
//    its colour table and its rows lie inside the file; anything else is
//    refused with 3 and nothing beyond the buffer's capacity is written.
//  - A PNG file is sized from its header only after the picture's sides
//    (at most 65536 pixels) and pixel count (at most 2^26) are checked; a
//    damaged or truncated stream is refused with 1 (size) or 3 (read).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kPictureElementCode = 110;

extern "C" {
// Width, height, bits per pixel, bytes per row and the size of the plain
// DIB of an image file. 0; 1 not an image file this reader knows; 5 the
// outside library is not available (every file but a BMP or PNG file).
KV_EXPORT int32_t biImageInfo(const char* path, void* ignored, int32_t* width, int32_t* height, int32_t* bitsPerPixel,
                              int32_t* rowBytes, int32_t* dibBytes);
// The packed DIB of the file into buffer (capacity in 8-byte words);
// *wordsNeeded the words it takes. 0; 1 the capacity is too small; 2 the
// file does not open; 3 it cannot be read or is damaged, or needs the
// outside library.
KV_EXPORT int32_t biReadPicFile(const char* path, double* buffer, int32_t capacity, int32_t* wordsNeeded);
// The picture element of the file: word 0 the header (code 110 and the count
// of words that follow), the DIB from word 1. Statuses as biReadPicFile;
// word 0 is untouched on failure.
KV_EXPORT int32_t biReadImage(const char* path, double* element, int32_t capacity, int32_t* words);
}
