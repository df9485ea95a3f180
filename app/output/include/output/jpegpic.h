// JPEG-coded picture elements: a plain picture coded as kind -1 (JPEG file
// bytes) and kinds -1 and -4 (the bytes of any image file) decoded into a
// plain picture, in process over kvimage.
//
// Layout of a coded element: word 0 the header (code 110, words that
// follow), words 1-5 the plain picture's 40-byte header with biCompression
// the kind, word 6 the int32 byte count L (and for kind -4 the file's
// extension), the coded bytes from word 7: 7 + ceil(L / 8) words.
//
// Invariants
//  - Nothing is written past the capacity given; the source is read only
//    within its words.
//  - A 32-bit picture is coded from a 24-bit copy: the caller's element and
//    word count stay as they were. Its first clear pixel's colour is kept
//    in biXPelsPerMeter (byte 0 zero, then red, green, blue), and decoding
//    gives alpha 0 to every pixel within 5 of it per channel.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// A plain picture as kind -1 at the JpegQuality setting. 0; 1 the capacity
// is below the source's words or the coded element; 5 the coding failed.
KV_EXPORT int32_t biBmpToJpeg(const double* source, int32_t* sourceWords, double* destination, int32_t capacity,
                              int32_t* words);
// Kind -1 decoded. 0; 1 the capacity is below the plain picture or the
// coded bytes do not decode to it; 2 the element is not kind -1.
KV_EXPORT int32_t biJpegToBmp2(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                               int32_t* words);
// Kind -4 (the stored bytes of a BMP, JPEG, PNG or TIFF file) decoded.
// Statuses as biJpegToBmp2.
KV_EXPORT int32_t biJpegToBmp(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                              int32_t* words);
}
