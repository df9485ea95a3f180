// Picture elements (code 110: the header word, then a plain packed DIB)
// written as BMP, JPEG, TIFF or PNG files through the image library's save
// entries (in process, over kvimage). A 32-bit picture keeps its alpha in
// BMP, TIFF and PNG (palette mode 0); for JPEG, or PNG in palette mode 1,
// it is reduced to 24 bits and the colour of its first clear pixel becomes
// a key (transparent in PNG; with palette mode 1 reduced to 8 bits, the
// table entries within 5 of the key reported).
//
// Invariants
//  - An element is written only when its header, its bitmap header and
//    every row lie inside the words given; nothing is read beyond them.
//  - The file is written beside the target and renamed over it when
//    complete: a failed write leaves the old file and no part file.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Image types of bifsav.
enum : int32_t { kImageBmp = 0, kImageJpeg = 1, kImageTiff = 2, kImagePng = 3 };

// The element (words 8-byte words) saved as the file of the type.
// parameters: [0] handed to the BMP, JPEG and TIFF writers (ignored), [1]
// the JPEG quality 0-100 (null: 0 and the JpegQuality setting);
// paletteMode not 0 asks for the 8-bit reduction when a key exists;
// keyIndices (room for 256) and *keyCount receive the table entries of the
// key. 0; 1 no memory, a damaged element or a failed reduction; 2 a type
// not 0-3; 5 the library's function is missing; 6 the file was not written.
KV_EXPORT int32_t bifsav(int32_t type, const char* name, const double* element, int32_t words,
                         const int32_t* parameters, int32_t paletteMode, int32_t* keyIndices, int32_t* keyCount);
// bifsav of the type the name's last four characters give (".bmp", ".jpg",
// ".tif", ".png" in any case); 5 for any other name, nothing written.
KV_EXPORT int32_t bifsavByName(const char* name, const double* element, int32_t words, const int32_t* parameters,
                               int32_t paletteMode, int32_t* keyIndices, int32_t* keyCount);
// bifsavByName with quality JpegQuality and palette mode 0; info is not read.
KV_EXPORT int32_t biSaveImageByExt(const char* name, const double* element, int32_t words, const void* info);
}
