// Pixel blocks of packed DIBs (a 40-byte or longer header, its colour table,
// bottom-up rows of ((width x bits + 31) / 32) x 4 bytes) and the byte
// run-length packing of part pictures.
//
// Rectangles are given by their top-left pixel (x from the left, y from the
// top row), a width and a height, and are clipped to the picture.
//
// Run-length form: a byte below 128 stands for itself, a byte b of 128 or
// more is followed by v and stands for b - 128 copies of v.
//
// Invariants
//  - Sources are read only within the bytes given, destinations written
//    only within their capacity; a header whose rows do not fit the bytes
//    given is refused with 2.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The picture's sides, depth and total size (header + table + biSizeImage).
// 0; 2 not a packed DIB of 1, 4, 8, 16, 24 or 32 bits.
KV_EXPORT int32_t biDibInfo(const uint8_t* dib, int32_t bytes, int32_t* width, int32_t* height, int32_t* bits,
                            int32_t* total);
// The rectangle as a DIB of the same depth and colour table. 0; 1 the
// capacity is too small; 2 a bad depth or a rectangle starting outside.
KV_EXPORT int32_t biCutDib(const uint8_t* dib, int32_t bytes, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint8_t* out, int32_t capacity, int32_t* outBytes);
// The rectangle at the top left of a zero canvas (16, 24 and 32 bits). 0;
// 1 capacity; 2 depth, a rectangle outside, or a canvas smaller than it.
KV_EXPORT int32_t biCutDibToCanvas(const uint8_t* dib, int32_t bytes, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t canvasWidth, int32_t canvasHeight, uint8_t* out,
                                   int32_t capacity, int32_t* outBytes);
// A block of rows copied into the top rows of destination, a DIB of the
// same depth (width 0: the destination's width). 0; 2 different depths, 1
// or 4 bits, or a block outside either picture.
KV_EXPORT int32_t biCopyDibBlock(const uint8_t* source, int32_t sourceBytes, int32_t x, int32_t y, int32_t width,
                                 int32_t rows, uint8_t* destination, int32_t destinationBytes);
// width x height indices as 24-bit rows (blue, green, red, padded to 4) of
// the table's (red, green, blue) int32 triples; an index at or above the
// table's entries gives black. 0; 1 the capacity is too small.
KV_EXPORT int32_t biExpandPalette(const int32_t* table, int32_t entries, int32_t width, int32_t height,
                                  const uint8_t* indices, uint8_t* out, int32_t capacity, int32_t* bytes);
// 0; 1 the destination is full.
KV_EXPORT int32_t biRunPack(const uint8_t* source, int32_t length, uint8_t* out, int32_t capacity, int32_t* n);
// Stops at the source's end, at a marker without its byte, or before a
// byte or run that would not fit; 0. Source and destination may overlap.
KV_EXPORT int32_t biRunUnpack(const uint8_t* source, int32_t length, uint8_t* out, int32_t capacity, int32_t* n);
// width x height pixel bytes packed into 4-byte units (the last one zero
// filled); packing in place is allowed. 0; 1 the destination is full.
KV_EXPORT int32_t biPackPartPixels(const uint8_t* pixels, int32_t width, int32_t height, uint8_t* out,
                                   int32_t capacityUnits, int32_t* units);
// length units unpacked into at most width x height + 3 bytes. 0.
KV_EXPORT int32_t biUnpackPartPixels(const uint8_t* packed, int32_t lengthUnits, int32_t width, int32_t height,
                                     uint8_t* out, int32_t capacityUnits, int32_t* units);

}  // extern "C"

namespace kv::output {
// The forms other subsystems call through OutputApi.
// biCutDib with y counted from the bottom row.
int32_t cutDibFromBottom(const uint8_t* dib, int32_t bytes, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint8_t* out, int32_t capacity, int32_t* outBytes);
// count indices as 24-bit colours (blue, green, red) with no row padding.
int32_t expandPaletteRow(const uint8_t* indices, int32_t count, const int32_t* palette, int32_t colours, uint8_t* rgb,
                         int32_t capacity);
// Bytes packed and unpacked with the byte counts of the callers.
int32_t packPixelBytes(const uint8_t* pixels, int32_t length, uint8_t* out, int32_t capacity, int32_t* outLength);
int32_t unpackPixelBytes(const uint8_t* packed, int32_t length, int32_t width, int32_t height, uint8_t* out,
                         int32_t capacity, int32_t* outLength);
}  // namespace kv::output
