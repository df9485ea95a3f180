// The pictures of parts: 64 x 64 bitmaps rendered once through an offscreen
// clone of view window 1 and stored with the part under the relation of the
// list's view kind, read back by every later paint.
//
// A stored picture is a figure whose stream holds one picture element: a
// plain bitmap (code 110: header word, then a 40-byte bitmap header and
// bottom-up 24-bit rows) or an image (code 135: header word, then three
// header words (width, height), (bits per pixel, packed flag), (packed
// bytes, 0) and the pixels). Statuses are also left in azerr.
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

KV_BEGIN_C

// Picture settings: width and height in pixels (height 0: the list shows
// names only, rendering still uses 64), the name lines under a picture and
// the list's view kind.
KV_EXPORT extern int32_t abImageWidth;
KV_EXPORT extern int32_t abImageHeight;
KV_EXPORT extern int32_t abImageNameLines;
KV_EXPORT extern int32_t abListViewKind;
// 1 normally; -p while part p's content is being replaced, so that its
// picture is not rendered from half-changed content.
KV_EXPORT extern int32_t abHiddenPart;

// The relation from a part to its figure for view kind v (-10..20); 0 outside.
KV_EXPORT int32_t abViewRelation(int32_t viewKind);

// The part's picture as an element stream in buffer (capacity doubles,
// *length words). *foundKind the view kind it was found or rendered under.
// *figure: the stored figure (> 0) when found under the requested kind; the
// negated id of a figure without picture found under the requested kind
// when rendered (the caller overwrites it), else 0 (the caller stores a new
// one). 0; 1 no picture (part hidden or nothing to show); 2 an unreadable
// picture figure cannot be deleted; 3 the capture failed; 4 or 5 an old
// picture record cannot be deleted or rewritten; azerr x 1000 + 10 no
// offscreen window, + 11 the geometry cannot be read or expanded, + 12 no box.
KV_EXPORT int32_t abgimg(int32_t part, int32_t viewKind, int32_t* foundKind, int32_t* figure, double* buffer,
                         int32_t capacity, int32_t* length);
// Draws the part's picture into the cell rectangle of the window's pane 1
// (window 0: nothing drawn) with its name underneath, and stores a newly
// made picture under the relation. 0; azerr x 1000 + 2 the picture cannot
// be stored, + 3 no colour table for a palette image, + 4 an image whose
// pixels cannot be unpacked or converted (its name is drawn alone and
// nothing is stored). A status of abgimg only means that the name is drawn
// alone (it goes to the diagnostic log).
KV_EXPORT int32_t abcimg(int32_t part, int32_t viewKind, int32_t relation, int32_t window, int32_t left, int32_t top,
                         int32_t right, int32_t bottom, int32_t textMargin, int32_t textOffset, int32_t fillColour,
                         int32_t textColour);
// Renders and stores again the picture of every part of the slot's drawing
// directory (classes other than "テクスチャー"). 0, or azerr x 1000 + step:
// 2 a class cannot be opened, 3 a picture cannot be deleted, 4 nor made.
KV_EXPORT int32_t abRebuildImages(int32_t slot);
// Deletes the stored picture of every part of the drawing's directory
// "BUHIN   " (1) or "BUHIN2D " (other values) under the list's view kind.
// 0; 1 the directory variable names no type-2 record; 2 a deletion failed.
KV_EXPORT int32_t b0test(int32_t directory);

// The preview for other subsystems (the hatch panel): abgimg under the
// view kind (0: the list's), a rendered picture stored at once; *width and
// *height from its bitmap header, *figure the stored figure. 0; 1 none.
KV_EXPORT int32_t abPreviewPicture(int32_t part, int32_t viewKind, int32_t* width, int32_t* height, double* buffer,
                                   int32_t capacity, int32_t* figure);

KV_END_C

namespace kv::parts {

// A stored image element (code 135) checked against its word count: its
// width, height, bits per pixel (1, 8 or 24) and packed flag. False for
// sizes that disagree with the words it holds.
struct ImageHeader {
    int32_t width = 0, height = 0, bits = 0, packed = 0, packedBytes = 0;
};
bool readImageHeader(const double* element, int32_t words, ImageHeader* out);
// The pixels of an image element, rows from the top, one value a pixel: a
// bit of a one-bit picture, else a colour 0xRRGGBB. The stored rows run from
// the top, each padded to 8 bytes: bits from the top bit of each byte,
// palette indices one byte a pixel (8 bits: into colourCount colours of 3
// ints, red, green, blue), colours blue, green, red. Packed pixels (flag 1)
// are the run-length packed bytes of those rows, and must unpack to exactly
// their size. 0; 1 damaged (header, packed bytes or an index beyond the
// colours); 2 a palette picture without colours.
struct ImagePixels {
    int32_t width = 0, height = 0, bits = 0;
    std::vector<uint32_t> pixels;
};
int32_t decodeImage(const double* element, int32_t words, const int32_t* colours, int32_t colourCount,
                    ImagePixels* out);
// A stored bitmap element (code 110) whose 40-byte header and rows fit its words.
bool plainBitmapFits(const double* element, int32_t words);
// The picture settings back to their values at load.
void resetPictures();

}  // namespace kv::parts
