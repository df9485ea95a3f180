// Drawing on the back buffers of canvases and panels: lines, filled
// rectangles, DIBs, one-bit patterns and text in the fixed Japanese font,
// and the palette look-ups behind palette colour numbers.
//
// Invariants
//  - Every wrapper draws into a back buffer (never onto the window) and then
//    shows and invalidates the window, so its paint handler copies the
//    changed area; pens, brushes, fonts and bitmaps made for one call are
//    deleted before it returns.
//  - A window without the back buffer a wrapper needs draws nothing.
//  - A colour record is three int32 values red, green, blue; only the low
//    byte of each is used.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/gdi.h"
#include "kvui/window.h"

using kvui::Hwnd;

// The palette (0-2) of a canvas, else of a panel or control; -1 for none.
int32_t myWindowPalette(Hwnd window);
// Entry `index` of palette `number` as COLORREF; false when it has none.
bool myPaletteColour(int32_t number, int32_t index, kvui::COLORREF* colour);
// Until the colour tables are handed over (ajwSetPalette), palette 1, the
// table windows' "HYOCOL", holds the window system's colours: 0 the button
// face (panes are cleared with it), 1 the button text, 2 the highlight and
// 3 the light edge of bevels, 4 the shadow, 5 the selection, then plain
// colours. Does nothing when palette 1 exists.
void myPanelPaletteStart();
// Bytes of a DIB's colour table as these wrappers count it (1, 4, 8 bits: 2,
// 16, 256 entries; none otherwise) and the start of its pixel rows.
int32_t myDibColourEntries(int32_t bitsPerPixel);
const uint8_t* myDibPixels(const void* dib);
// Pen style of a line-style code (1 dash, 2 dot, 3-4 dash-dot, 5-7
// dash-dot-dot, other solid inside the frame) and raster operation of a
// raster mode (1 AND, 2 OR, 3 XOR, other copy).
int myPenStyle(int32_t code);
kvui::DWORD myRasterOp(int32_t mode);

// A line pen (style code, width, colour) selected into dc over a
// transparent background; for xorFlag 1 with the XOR mix and the colour
// inverted. Going out of scope puts the device context back as it was and
// deletes the pen.
class MyLinePen {
public:
    MyLinePen(kvui::HDC dc, int32_t penStyle, int32_t penWidth, kvui::COLORREF colour, int32_t xorFlag);
    ~MyLinePen();
    MyLinePen(const MyLinePen&) = delete;
    MyLinePen& operator=(const MyLinePen&) = delete;
    // The colour the pen draws in (inverted for XOR).
    kvui::COLORREF colour() const { return colour_; }

private:
    kvui::HDC dc_;
    bool xor_;
    kvui::COLORREF colour_;
    int oldRop_ = 0;
    int oldBk_ = 0;
    kvui::HPEN pen_ = nullptr;
    kvui::HGDIOBJ oldPen_ = nullptr;
};

extern "C" {
KV_EXPORT void myDrawLine(Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                          int32_t penStyle, const int32_t* colour, int32_t xorFlag);
KV_EXPORT void myDrawLinePalette(Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                                 int32_t penStyle, int32_t paletteColour, int32_t xorFlag);
KV_EXPORT void myFillRectPalette(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t paletteColour);
KV_EXPORT void myFillRectRgb(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, const int32_t* colour);
// Raster mode 1 AND, 2 OR, 3 XOR, other copy. 0, or 1 when the window has no
// canvas back buffer and no frame strip.
KV_EXPORT int32_t myStretchDib(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx, int32_t sy,
                               int32_t swidth, int32_t sheight, const void* dib, int32_t rasterMode);
// 1 for a null device context, else 0.
KV_EXPORT int32_t myStretchDibDC(kvui::HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
                                 int32_t sy, int32_t swidth, int32_t sheight, const void* dib, int32_t rasterMode);
// Top-down rows at (x, y); byteSize is the size of `pixels`. 1 when the
// window has no canvas back buffer, else 0.
KV_EXPORT int32_t mySetDibRows(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t rows, int32_t bitsPerPixel,
                               int32_t unused, const void* pixels, int32_t byteSize);
// width x height one-bit pixels from 16-bit words (width a multiple of 16).
KV_EXPORT void myBlitPattern(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, const uint16_t* words,
                             int32_t rasterMode);
// A 32 x 32 one-bit pattern (32 rows, the leftmost pixel in bit 31) combined
// by XOR with the window at (x, y) over width x height pixels (at most 32).
KV_EXPORT void myBlitMonoPattern(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const int32_t* rows32);
KV_EXPORT void myBlitPatternLE(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t patternWidth,
                               int32_t patternHeight, const uint16_t* words, int32_t rasterMode);
KV_EXPORT void myDrawTextGothic(Hwnd window, int32_t x, int32_t y, int32_t unused, int32_t fontHeight, const char* text,
                                int32_t length, int32_t paletteColour);
KV_EXPORT void myFontHeight(kvui::HFONT font, int32_t* halfHeight, int32_t* height);
// 0-2, trying 2, 1, 0; -1 when the window is not a canvas (a panel or
// control) or no palette has its palette name.
KV_EXPORT int32_t myCanvasPalette(Hwnd window);
KV_EXPORT int32_t myControlPalette(Hwnd window);
}
