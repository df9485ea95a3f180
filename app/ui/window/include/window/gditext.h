// Text, fonts, DIBs, inverted rectangles, polylines, pixels and the three
// palettes of the window layer, drawn on back buffers; and the status-bar
// writer.
//
// Invariants
//  - Text and shapes go to the window's back buffer (canvas, else panel, else
//    frame strip, as each routine says) and the window is then shown and
//    invalidated; fonts, pens and bitmaps made for one call are deleted
//    before it returns. Fonts from ajwCreateFont belong to the caller.
//  - The last texts of status fields 5, 7 and 9 survive a rebuild of the
//    status line; a set force switch is cleared by the next write.
//  - A colour record is three int32 values red, green, blue (low bytes used).
#pragma once
#include <cstdint>

#include <vector>

#include "hlwaz/export.h"
#include "hlwaz/latebound.h"
#include "kvui/font.h"
#include "kvui/gdi.h"
#include "kvui/window.h"

using kvui::Hwnd;

// What the status-bar writer takes from the screen toolkit and the shell.
// A missing entry draws nothing (the status line is not there).
enum class StatusCell : int32_t {
    Clip = 1,           // bxCellTextClip
    Boxed = 2,          // bxCellTextBoxed (bevel colours 3, 4, outer 1)
    Plain = 3,          // bxCellText
    BoxedSwapped = 4,   // bxCellTextBoxedSwapped
};
struct StatusLineServices {
    // b1CoordMode: 0 three values, 1 none, 2 two values; missing: 0.
    int32_t (*coordMode)(void);
    // Text into cell (152, 1, field + 1, 1, 1) in text colour 1.
    void (*drawCell)(StatusCell kind, int32_t field, const char* text, int32_t length, int32_t fillColour);
    // The picture ("LON", "LOF") 13 pixels right of and 4 below the field's position.
    void (*drawLamp)(int32_t field, const char* picture);
    // The toolkit's immediate-refresh switch, and refreshing pane 1 of sub-window 152.
    void (*setRefresh)(int32_t on);
    void (*refreshPane)(void);
    // b1RebuildStatusBar.
    void (*rebuildStatusBar)(void);
    // bxWindowStyle of a sub-window: 0 found.
    int32_t (*windowStyle)(int32_t subWindow, int32_t* resizable, int32_t* minimizeBox, int32_t* maximizeBox);
};
void mySetStatusLineServices(const StatusLineServices* services);  // copied; null removes them
const StatusLineServices& myStatusLineServices();
KV_LATE_TABLE_OF(StatusLineServices);
// The status output switch (initial 1) and the start-of-run state (tests).
void mySetStatusOutput(int32_t on);
void myResetStatusLine();

extern "C" {
// Text (length < 0: up to the terminator; 0 draws nothing); font may be null.
KV_EXPORT void ajwDrawTextPalette(Hwnd window, int32_t x, int32_t y, const char* text, int32_t length,
                                  int32_t paletteColour, kvui::HFONT font);
KV_EXPORT void ajwDrawTextRgb(Hwnd window, int32_t x, int32_t y, const char* text, int32_t length,
                              const int32_t* colour, kvui::HFONT font);
// alignment 0-2 one line vertically centred, 3-5 top, 6-8 bottom on one line
// (left, centre, right); multiLine 0 keeps every case on one line.
KV_EXPORT void ajwDrawTextBox(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, const char* text,
                              int32_t length, int32_t paletteColour, kvui::HFONT font, int32_t multiLine,
                              int32_t alignment);
KV_EXPORT void ajwSetTextAlignMode(Hwnd window, int32_t code);
KV_EXPORT void ajwSetTextAlign(Hwnd control, int32_t alignment);
KV_EXPORT void ajwCreateFont(const char* face, int32_t width, int32_t height, int32_t escapement,
                             kvui::HFONT* font);
KV_EXPORT void ajwCreateFontHeight(const char* face, int32_t ignored, int32_t height, int32_t escapement,
                                   kvui::HFONT* font);
// The DC's text alignment from a code: 0-2 left, 3-5 centre, 6-8 right;
// 0, 3, 6 top, 1, 4, 7 baseline, 2, 5, 8 bottom; others as 0. The previous
// alignment.
KV_EXPORT uint32_t ajwDcTextAlign(kvui::HDC dc, int32_t code);
// Text at (x, y) on dc (wide: UTF-16; length < 0 up to the terminator, 0
// nothing) in the colour record's colour with a transparent background and
// the font selected for the call; colour, mode and font put back.
KV_EXPORT void ajwTextOut(int32_t wide, kvui::HDC dc, int32_t x, int32_t y, const void* text, int32_t length,
                          const int32_t* rgb, kvui::HFONT font);
KV_EXPORT void ajwDeleteObject(kvui::HGDIOBJ object);

// DIBs: byte sizes (header, colour table, pixels), width and height.
KV_EXPORT void ajwDibSize(int32_t bitsPerPixel, int32_t width, int32_t height, int32_t* total);
KV_EXPORT void ajwDibSizes(int32_t bitsPerPixel, int32_t width, int32_t height, int32_t* total,
                           int32_t* pixelBytes);
KV_EXPORT void ajwDibWidthHeight(const void* dib, int32_t* width, int32_t* height);
KV_EXPORT int32_t ajwDrawDib(Hwnd window, int32_t x, int32_t y, int32_t sx, int32_t sy, const void* dib,
                             int32_t rasterMode);
// On the window itself; 1 when the window is null or has no device context.
KV_EXPORT int32_t ajwDrawDibDirect(Hwnd window, int32_t x, int32_t y, int32_t sx, int32_t sy, const void* dib,
                                   int32_t rasterMode);
// The whole DIB on the window at (x, y), at its own size; flag 0 copies,
// others are raster modes as for ajwDrawDib. 1 when the window or DIB is
// missing or the DIB is no 24-bit one.
KV_EXPORT int32_t ajwDibToWindow(Hwnd window, int32_t x, int32_t y, const void* dib, int32_t flag);
KV_EXPORT int32_t ajwDrawDibTransparent(Hwnd window, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                        const void* dib, int32_t red, int32_t green, int32_t blue);
KV_EXPORT void ajwInvertRect(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height);
// points: count (x, y) int pairs.
KV_EXPORT void ajwPolylineWindow(Hwnd window, const int32_t* points, int32_t count, int32_t penWidth,
                                 int32_t penStyle, int32_t paletteColour, int32_t xorFlag);
KV_EXPORT void ajwGetPixel(Hwnd window, int32_t x, int32_t y, int32_t* colour);
KV_EXPORT void ajwClearPrintRedirect(void);

// Palettes: values are int32 red, green, blue per entry; at most 256 entries.
KV_EXPORT void ajwSetPalette(int32_t number, const char* name, const int32_t* values, int32_t count);
KV_EXPORT void ajwSetWindowPalette(Hwnd window, int32_t first, int32_t count, const int32_t* values);

// Status bar: field 0-9, mode 0-2; length < 0: up to the terminator, else at most 2048 bytes.
KV_EXPORT void ajwStatusText(int32_t field, int32_t mode, const char* text, int32_t length);
KV_EXPORT void ajwStatusForce(int32_t on);
KV_EXPORT int32_t ajwGetStatusOutput(void);
}
