// Painting menu items from their faces and styles, and the geometry of menus
// and items: stored rectangles, button-strip grids, hit tests.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"
#include "kvui/window.h"

KV_BEGIN_C

enum { kStripCellWidth = 35, kStripCellHeight = 20, kStripGrip = 10, kStripFarEnd = 10 };

// Draw types: 0 full with tool tip, 1 state, 2 state without fill, 3 as on, 4 as off.
KV_EXPORT int32_t bnDrawItem(int32_t type, int32_t menu, int32_t item);
KV_EXPORT int32_t bnPaintItem(int32_t menu, int32_t item);
KV_EXPORT int32_t bnPaintItemState(int32_t menu, int32_t item);
KV_EXPORT int32_t bnRepaintItemTwins(int32_t menu, int32_t item);
// A face is a figure whose first element is a text (43), a bitmap (110) or an
// image (135). An image element holds, after its header word, the int32
// words width, height, format (1 a one-bit pattern, 8 palette indexes, 24
// colours) and packed (1: an int32 byte count and the packed pixels follow,
// unpacked by the expandPixels entry). Rows run from the top: a pattern row
// is (width + 15) / 16 16-bit words, high byte first, leftmost pixel in the
// top bit; a palette row one byte a pixel; a colour row blue, green, red.
// A flyout item's own face goes under the face shown: a bitmap is drawn
// first and the shown one ANDed on at the offset of rectangle C (words 1,
// 2); into an image the shown image is stamped (key word 3, value word 4).
// Draws one face into pane 1 of sub-window `window`. colourMode 0 palette,
// 1 RGB; colours: background, text. 0; 1 a face cannot be read or its picture
// claims more than the face holds; 6 no work buffer.
KV_EXPORT int32_t bnddpr(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t colourMode,
                         const int32_t* colours, int32_t face, int32_t flyout);
// The picture of that name in the menu database's picture index (*picture 0
// when none). 0, or the index's code.
KV_EXPORT int32_t bnFindPicture(const char* name, int32_t length, int32_t* picture);
KV_EXPORT void bnItemFace(int32_t record, int32_t state, int32_t* face);
KV_EXPORT void bnItemFrameStyle(int32_t record, int32_t* kind, int32_t* bevel1, int32_t* bevel2);
KV_EXPORT void bnItemColours(int32_t record, int32_t* offBack, int32_t* offText, int32_t* onBack, int32_t* onText);
KV_EXPORT void bnMenuGeometry(int32_t rectangle, int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bnMenuExtent(int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bnItemExtent(int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bnMenuExtentLocal(int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bnWindowNaturalRect(int32_t window, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bnMenuRectB(int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bnMenuRectC(int32_t menu, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bnWindowMenuExtent(int32_t window, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void bnItemRect(int32_t menu, int32_t item, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// *item: the item, -1 grip, -2 far-end zone, 0 nothing.
KV_EXPORT void bnItemAtPoint(int32_t menu, int32_t x, int32_t y, int32_t* item);

// ---- pixel helpers ----
// Brightens a bitmap element (code 110) by amount, saturating at 255; an
// element whose picture claims more bytes than its header word count gives
// is left as it is.
KV_EXPORT void bnBrightenDib(void* element, int32_t amount);
KV_EXPORT void bnLightenBitmap(void* element, int32_t amount);
// place: x, y (1-based), source width, height.
KV_EXPORT void bnStampPixels(uint8_t* target, int32_t width, int32_t height, const int32_t* place,
                             const uint8_t* source, int32_t from, int32_t to);
KV_EXPORT void bnStampImage(uint8_t* target, int32_t width, int32_t height, const int32_t* place,
                            const uint8_t* source, int32_t from, int32_t to);

KV_END_C

namespace kv::menus {
// Draws the top-left width x height of a picture of one value a pixel, rows
// from the top and `stride` values a row, at (x, y) of pane: a one-bit one
// through the pattern blitter, each value other than 0 a set pixel; any other
// as a 24-bit bitmap, each value a colour 0xRRGGBB.
void drawPixels(kvui::Hwnd pane, int32_t x, int32_t y, const uint32_t* pixels, int32_t stride, int32_t width,
                int32_t height, bool oneBit);
}  // namespace kv::menus
