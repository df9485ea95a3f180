// The sample pictures of the hatch, material, line-type and fill panels: a
// hatch pattern over a rectangle and a material's sphere or cube drawn in an
// offscreen view and read back as bitmap elements; a line stipple, a fill
// stipple and a cell outline drawn straight into a panel's cell.
//
// Invariants
//  - The offscreen view and the work memory are given back on every path.
//  - Nothing is written past the caller's picture; a pattern whose line
//    records run past its block draws nothing.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Hatch pattern block (L words: serial | kind, then its line records) drawn
// over its sample rectangle into a width x height bitmap element in out
// (capacity words), *words its words with the header. 0, or (azerr): 1 no
// work memory, no colour or a block that does not walk; 3000 + code the
// offscreen view; 4000 + code the drawing; 5000 + code the pixels.
KV_EXPORT int32_t bchtimg(const double* block, int32_t words, int32_t width, int32_t height, double* out,
                          int32_t capacity, int32_t* size);
// Shape 1 (sphere) or 2 (cube) drawn with the attributes of stream (words,
// line types, widths and arrows left out) in display style `style` on white
// into out. 0; 1 not captured; 2 no work memory or the shape does not
// expand; 3 the texture mapping fails; 4 the offscreen view cannot be opened
// or drawn.
KV_EXPORT int32_t bcMaterialSample(int32_t shape, int32_t style, const double* stream, int32_t words, int32_t width,
                                   int32_t height, double* out, int32_t capacity, int32_t* size);
// A stipple (segment length, 16-bit mask from bit 15) drawn from start x to
// end x in a cell, a piece for every set bit.
KV_EXPORT void bcLineStippleSample(int32_t n, int32_t p, int32_t row, int32_t column, int32_t f, int32_t x1, int32_t y1,
                                   int32_t x2, int32_t y2, int32_t penWidth, const int32_t* stipple, int32_t colour);
// A 32 x 32 fill pattern (rows bottom first, as a GL stipple's) combined by
// XOR with a cell at (x, y).
KV_EXPORT void bcFillStippleSample(int32_t n, int32_t p, int32_t row, int32_t column, int32_t f, const int32_t* pattern,
                                   int32_t x, int32_t y, int32_t width, int32_t height);
// A rectangle's outline in a cell.
KV_EXPORT void bcCellOutline(int32_t n, int32_t p, int32_t row, int32_t column, int32_t f, int32_t x1, int32_t y1,
                             int32_t x2, int32_t y2, int32_t penWidth, int32_t penStyle, int32_t colour);

}  // extern "C"

namespace kv::materials {

// The sample rectangle of a hatch pattern block; false when its line records
// do not walk or it has no size.
bool hatchSampleRect(const double* block, int32_t words, double* width, double* height);
// The pieces a stipple draws from x1 to x2: pairs of start and end x.
void stipplePieces(int32_t length, int32_t mask, int32_t x1, int32_t x2, int32_t* pieces, int32_t capacity,
                   int32_t* count);
// The two sample shapes as elements (sphere 128, cube 125).
const double* sampleShape(int32_t shape, int32_t* words);

}  // namespace kv::materials
