// Texture images made showable: a texture's stored image decoded into a
// plain image element (110), tiles cut from their source, the buffer sizes
// the readers need, images redrawn to another size or depth, and the alpha
// work on 32-bit DIBs. Sizes count 8-byte words, the header word included.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C
// The texture's image as a plain image element in buffer (capacity words),
// *words its length. 0; 1 no image, too small a buffer or no memory; 2 the
// figure unreadable; 3 a decoder or the source failed; 5 the source not
// redrawable at 24 bits; 6 an internal-file picture missing or of the wrong
// size. *words 0 on failure.
KV_EXPORT int32_t bcGetTexImage(int32_t level, int32_t texture, double* buffer, int32_t capacity, int32_t* words);
// The words bcGetTexImage needs (0 no image).
KV_EXPORT void bcTexImageSize(int32_t level, int32_t texture, int32_t* words);
// The larger of the sizes for w x h and h x w, plus one.
KV_EXPORT void bcTexImageSizeTurned(int32_t level, int32_t texture, int32_t* words);
// Width and height of the image in pixels (a tile's canvas). 0, 1 no image.
KV_EXPORT int32_t bcTexImagePixelSize(int32_t texture, int32_t* width, int32_t* height);
// 1 when the stored image (a tile's source) has 32 bits a pixel.
KV_EXPORT void bcTexHasAlpha(int32_t level, int32_t texture, int32_t* flag);
// The image element redrawn in place: the source rectangle (sx, sy from the
// top left) resampled (nearest) to width x height at the depth (24 or 32).
// 0; 1 (azerr 1) not an image element; 2 (azerr 2) capacity too small,
// the element untouched.
KV_EXPORT int32_t bcStretchImage(int32_t mode, int32_t bits, double* element, int32_t capacity, int32_t* words,
                                 int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t width, int32_t height);
KV_EXPORT int32_t bcRedrawImage24(double* element, int32_t capacity, int32_t* words, int32_t sx, int32_t sy, int32_t sw,
                                  int32_t sh, int32_t width, int32_t height);
KV_EXPORT int32_t bcRedrawImage32(double* element, int32_t capacity, int32_t* words, int32_t sx, int32_t sy, int32_t sw,
                                  int32_t sh, int32_t width, int32_t height);
// The colour of the first clear pixel of a 32-bit DIB: 0 found, 1 none,
// -1 not a 32-bit DIB.
KV_EXPORT int32_t bcDibFirstClearPixel(const void* dib, int32_t bytes, int32_t* r, int32_t* g, int32_t* b);
// Alpha 0 for the pixels within tolerance of the key, else 255. 0, 1 (azerr 1)
// not a 32-bit DIB.
KV_EXPORT int32_t bcDibKeyAlpha(void* dib, int32_t bytes, int32_t r, int32_t g, int32_t b, int32_t tolerance);
// A cell of a list filled, with a texture (not 0) its thumbnail fitted
// into 64 x 64 pixels at the cell's top left and its name (10 bytes, 9
// when a double-byte character would be split) 64 pixels below the top.
// 0; 2 (azerr 2) the image not read or the cell missing.
KV_EXPORT int32_t bcDrawTexThumb(int32_t window, int32_t pane, int32_t field, int32_t row, int32_t column,
                                 int32_t texture);
// Where a width x height image's thumbnail lies in its cell and how many
// bytes of the name are drawn.
KV_EXPORT void bcTexThumbLayout(int32_t width, int32_t height, const char* name, int32_t length, int32_t* x, int32_t* y,
                                int32_t* w, int32_t* h, int32_t* nameBytes);
// The image of a texture changed or went: the tile source cache forgets it.
KV_EXPORT void bcTexImageChanged(int32_t texture);
// How many times the tile source cache was filled (tests, benchmarks).
KV_EXPORT int32_t bcTexSourceLoads(void);
KV_END_C
