// Picture elements (code 110: the header word, then a packed 24- or 32-bit
// device-independent bitmap) written as image files: BMP and PNG here;
// JPEG and TIFF need the outside image library, which this program does
// not have, and are refused.
//
// Invariants
//  - An element is written only when its header, its bitmap header and
//    every row lie inside the words given; nothing is read beyond them.
//  - A file that could not be written whole is removed again.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Image types of bifsav.
enum : int32_t { kImageBmp = 1, kImageJpeg = 2, kImageTiff = 3, kImagePng = 4 };

// The element (words 8-byte words) saved as the file name, by the last four
// characters of the name (".bmp", ".jpg", ".tif", ".png" in any case); info
// is not read. 0; 1 an unknown extension; 3 a damaged element; 4 the file
// could not be written; 5 the outside library is not available.
KV_EXPORT int32_t biSaveImageByExt(const char* name, const double* element, int32_t words, const void* info);
// The same with the type given: 2 (azerr 2) for an unknown type.
KV_EXPORT int32_t bifsav(int32_t type, const char* name, const double* element, int32_t words, const void* info);
}
