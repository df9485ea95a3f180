// Pictures placed in drawings as textured tiles: the picture registered in
// the texture library as one texture and one texture per tile, and a
// figure built as one polyface whose faces each carry one tile.
//
// The image covers (0, 0)-(W, H) of its own plane; the placement frame
// (origin, then the X, Y, Z axes, 12 doubles) carries that plane into the
// model. Tiles start at the texture tile size and are halved (not below
// 64) while half still covers the picture; they are counted row by row
// from the top left.
//
// Invariants
//  - Every element is checked against the capacity before it is written;
//    a stream that does not fit leaves no texture it registered behind.
//  - Nothing is read past the picture's words; the source file's bytes are
//    kept with the texture only when they fit the picture's own words.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// The stream of the picture (plain element of imageWords words, pixel
// sides given) placed by the frame whose inverse is given, W x H model
// units. *idCount 0 on entry: the tiles are registered under the texture's
// name first and their ids returned; otherwise the ids given are used.
// Dimension mode 0 follows the current window (drawing and sheet windows
// 2D), 1 and 2 give 2D, 3 or more 3D. 0; 1 the stream or the ids do not
// fit; 2 a damaged picture or arguments; s * 1000 + 3 the registration
// failed.
KV_EXPORT int32_t biTextureTiles(int32_t dimension, const double* image, int32_t imageWords, int32_t pixelWidth,
                                 int32_t pixelHeight, const char* texture, const double* inverseFrame, double width,
                                 double height, double* out, int32_t capacity, int32_t* length, int32_t* ids,
                                 int32_t idCapacity, int32_t* idCount);
// The picture kept with the existing texture of that name, coded with the
// file's own bytes: a 24- or 32-bit BMP (or no file) plain, else the bytes
// in an internal file of the texture's name (kind -5) or, when that exists,
// inside the element (kind -1 for "jpg", else -4). 0; 1 the bytes do not
// fit the picture's words or the path has no extension; 5 an extension of
// more than 4 characters or the file does not read; 6 no such texture; 7
// the internal file is not written; 8 the texture is not stored.
KV_EXPORT int32_t biStoreTexturePicture(const double* image, int32_t words, const char* path, const char* texture);
// An image file registered and tiled as biTextureTiles at the frame, and
// kept with its texture. 0; s * 1000 + 2 the file's size or memory; s *
// 1000 + 5 the file does not read; biTextureTiles' statuses; s * 1000 + 9
// the picture is not kept.
KV_EXPORT int32_t biImageToTexture(int32_t dimension, const char* path, const char* texture, const double* frame,
                                   double width, double height, double* out, int32_t capacity, int32_t* length,
                                   int32_t* ids, int32_t idCapacity, int32_t* idCount);
// The picture at its screen size, centred in the window's drawing area on
// its work plane, as biTextureTiles' stream (dimension from the window).
// 0; s * 1000 + 1 not a picture; 1006 the window has no drawing area; 7
// its scale is 0 (nothing registered); biTextureTiles' statuses.
KV_EXPORT int32_t biPlaceImage(const char* texture, const double* image, int32_t words, int32_t window, double* out,
                               int32_t capacity, int32_t* length);
// The picture of an image file, or of the clipboard when the path begins
// with a blank, fitted into 80 % of the current window's drawing area and
// centred on its work plane with the world's axes, as biTextureTiles'
// stream, and kept with its texture (the file's bytes with it). 0; s * 1000
// + 2 the file's size or memory, 1002 no clipboard bitmap; s * 1000 + 5 the
// file does not read; 1006 no drawing area; 7 a scale of 0; 1007 the
// clipboard's bitmap does not convert; biTextureTiles' statuses; s * 1000 +
// 9 the picture is not kept.
KV_EXPORT int32_t biPlaceImageFile(const char* path, const char* texture, double* out, int32_t capacity,
                                   int32_t* length);
}  // extern "C"

namespace kv::output {

// biPlaceImage under the texture name the image paste gives its picture:
// the first "tex<n>" that no texture of the library starts with.
int32_t placeImageInWindow(double* image, int32_t words, int32_t window, double* out, int32_t capacity,
                           int32_t* length);

// The frame whose world-to-local map carries local points as the frame
// does; false when its axes are degenerate.
bool invertFrame(const double* frame, double* inverse);

}  // namespace kv::output
