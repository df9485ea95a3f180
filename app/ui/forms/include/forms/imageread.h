// Reading image files into picture elements (code 110): the element's header
// word, then a packed device-independent bitmap. BMP files without
// compression are read directly; every other file (BMP with run-length
// coding or bit fields, JPEG, PNG, TIFF) is sized by the image library's
// IKFileType, JPEG bytes are decoded by the converter (biJpeg2Bitmap) and
// the rest by the library's loaders, all in process over kvimage.
//
// Invariants
//  - A BMP file is taken directly only when its file header, its information
//    header, its colour table and its rows lie inside the file (depth 1-32,
//    sides 1-65536); anything else is refused with 3 and nothing beyond the
//    buffer's capacity is written.
//  - The direct read keeps an 8-bit file's short colour table (biClrUsed
//    below 256): every consumer sizes a table by biClrUsed when it is not 0.
//  - Every other file is sized from its headers before anything is read
//    into the buffer: sides at most 65536, pixels at most 2^26, files at
//    most 2^28 bytes.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kPictureElementCode = 110;

extern "C" {
// Width, height, bits per pixel, bytes per row and the size of the plain
// DIB the file reads into. 0; 1 the library does not identify the file;
// 5 the library's IKFileType is missing.
KV_EXPORT int32_t biImageInfo(const char* path, void* ignored, int32_t* width, int32_t* height, int32_t* bitsPerPixel,
                              int32_t* rowBytes, int32_t* dibBytes);
// The packed DIB of the file into buffer (capacity in 8-byte words);
// *wordsNeeded the words it takes. 0; 1 the capacity is too small; 2 the
// file does not open; 3 it cannot be read, is damaged, or a library
// function is missing; s * 1000 + 2 the library loaded nothing (s its
// error status).
KV_EXPORT int32_t biReadPicFile(const char* path, double* buffer, int32_t capacity, int32_t* wordsNeeded);
// The library's branch of biReadPicFile: lower-case ".png" names through
// IKPngFileLoadEx, all others through IKFileLoad.
KV_EXPORT int32_t biLoadWithIK(const char* path, double* buffer, int32_t capacity, int32_t* wordsNeeded);
// The picture element of the file: word 0 the header (code 110 and the count
// of words that follow), the DIB from word 1. Statuses as biReadPicFile;
// word 0 is untouched on failure.
KV_EXPORT int32_t biReadImage(const char* path, double* element, int32_t capacity, int32_t* words);
}
