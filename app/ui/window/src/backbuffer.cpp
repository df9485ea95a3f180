// Back-buffer drawing of canvases and panels.
//
// Invariants
//  - Each wrapper restores the device context's pen, brush, font, ROP2 and
//    background mode before it returns and deletes what it created.
//  - Nothing here reads past a caller's block: DIB rows are drawn only when
//    the given byte size holds them.
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <algorithm>
#include <vector>

#include "hlwaz/diag.h"
#include "kvui/font.h"
#include "kvui/gdi_window.h"
#include "window/backbuffer.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"

using namespace kvui;

namespace {

// The (palette, entry) pairs asked past a palette's end: one diagnostic line each.
std::set<std::pair<int32_t, int32_t>>& reportedPastEnd() {
    static std::set<std::pair<int32_t, int32_t>> reported;
    return reported;
}

// The insert doubles as the test: a pair already in the set comes back false and writes no line,
// so a loop that keeps asking for entry 20 of palette 1 logs it once. myDeletePalette drops the
// pairs of its number, after which they can be reported again.
void reportPastEnd(const PaletteSlot& slot, int32_t number, int32_t index) {
    if (!reportedPastEnd().insert({number, index}).second) return;
    const std::string line = std::string("palette ") + slot.name + " has no entry";
    m_aziout1(line.c_str(), index);
}

// Each component is cut to its low byte, so 256 becomes 0 and -1 becomes 255. A null record gives
// black.
COLORREF colourOfRecord(const int32_t* rgb) { return rgb ? RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF) : 0; }

// Slots are searched from 2 down to 0, so when two carry the same name the higher number wins.
// Slots without a handle are passed over and at most 8 characters are compared. An empty or
// unknown name gives -1, which myPaletteColour refuses.
int32_t paletteNamed(const char* name) {
    if (!name || !name[0]) return -1;
    auto& palettes = myPalettes();
    for (int n = 2; n >= 0; --n) {
        const PaletteSlot& p = palettes[static_cast<size_t>(n)];
        if (p.handle && std::strncmp(p.name, name, 8) == 0) return n;
    }
    return -1;
}

// The first table with a device context for the window decides: canvas, then control, then frame
// strip. Null means no target, and fillRect then draws nothing.
HDC fillTarget(Hwnd window) {
    if (HDC dc = myCanvasDC(window)) return dc;
    if (HDC dc = myControlDC(window)) return dc;
    return myFrameStripDC(window);
}

// A canvas made without a back buffer (a view's GL canvas) is drawn on as
// it shows: invalidated, it would only be presented again from GL.
struct DirectCanvas {
    Hwnd window = nullptr;
    HDC dc = nullptr;
    // dc stays null unless the window is in the canvas table and has no buffered context; callers
    // test it to choose between the direct and the buffered route. The context from GetDC is
    // released by the destructor, so the object must live until drawing ends.
    explicit DirectCanvas(Hwnd w) {
        if (myCanvasIndex(w) < 0 || myCanvasDC(w)) return;
        window = w;
        dc = GetDC(w);
    }
    ~DirectCanvas() {
        if (dc) ReleaseDC(window, dc);
    }
};

// Covers width by height pixels: with x 10 and width 5 the right edge passed is 16, and columns 10
// to 14 are filled. A colour made with PALETTEINDEX refers to the palette selected in the target
// context.
void fillRect(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, COLORREF colour) {
    DirectCanvas direct(window);
    HDC dc = direct.dc ? direct.dc : fillTarget(window);
    if (!dc) return;
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // With the null pen the rectangle's right and bottom edges are left out.
    Rectangle(dc, x, y, x + width + 1, y + height + 1);
    // The old objects go back first, since a brush must not be deleted while a device context
    // still holds it. The null pen is a stock object and is not deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    // Buffered drawing needs a repaint to reach the screen; direct drawing is already there.
    if (!direct.dc) myShowInvalidate(window);
}

// A DIB header with room for its colour table, as these wrappers build them.
struct DibInfo {
    // The vector zero-fills the block, so header fields left unset read as 0. Header and table
    // share one allocation because GDI expects the colours right behind the header: 16 entries
    // take 40 + 64 = 104 bytes.
    std::vector<uint8_t> block;
    explicit DibInfo(int entries) : block(sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(entries)) {}
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    BITMAPINFOHEADER& header() { return info()->bmiHeader; }
    RGBQUAD* colours() { return reinterpret_cast<RGBQUAD*>(block.data() + sizeof(BITMAPINFOHEADER)); }
};

// Draws one-bit rows (16-bit aligned) with the raster mode at (x, y).
void blitMono(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t bitmapWidth, int32_t bitmapHeight,
              const std::vector<uint8_t>& rows, int32_t rasterMode) {
    // One-bit pixels have no colour of their own: on a colour target, 0 bits take dc's text colour
    // and 1 bits its background colour before the raster operation is applied. rows must hold
    // bitmapHeight rows, each padded to 16 bits.
    HBITMAP bitmap = CreateBitmap(bitmapWidth, bitmapHeight, 1, 1, rows.data());
    if (!bitmap) return;
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, x, y, width, height, memory, 0, 0, myRasterOp(rasterMode));
        // The bitmap leaves the memory context first, because it cannot be deleted while selected
        // there.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(bitmap);
}

}  // namespace

// Dash patterns appear with thin pens only; GDI draws them solid above width 1. Code 0 and unknown
// codes fall to the inside-frame style, which is solid for a line.
int myPenStyle(int32_t code) {
    switch (code) {
    case 1: return PS_DASH;
    case 2: return PS_DOT;
    case 3:
    case 4: return PS_DASHDOT;
    case 5:
    case 6:
    case 7: return PS_DASHDOTDOT;
    default: return PS_INSIDEFRAME;
    }
}

// Codes outside 1 to 3 copy the source. Mode 3 is its own inverse: the same blit done twice
// restores the target.
DWORD myRasterOp(int32_t mode) {
    switch (mode) {
    case 1: return SRCAND;
    case 2: return SRCPAINT;
    case 3: return SRCINVERT;
    default: return SRCCOPY;
    }
}

// XOR drawing needs the flag to be exactly 1; other non-zero values draw normally.
MyLinePen::MyLinePen(HDC dc, int32_t penStyle, int32_t penWidth, COLORREF colour, int32_t xorFlag)
    : dc_(dc), xor_(xorFlag == 1), colour_(colour) {
    if (xor_) {
        oldRop_ = SetROP2(dc_, R2_XORPEN);
        // Inverting makes the line show in the asked colour on a white ground: red 200 becomes 55,
        // and 255 xor 55 is 200 again. On black it shows as 55. A second identical line brings the
        // ground back.
        colour_ = RGB(255 - GetRValue(colour_), 255 - GetGValue(colour_), 255 - GetBValue(colour_));
    }
    // Without transparent mode the gaps of a dashed line would be painted in the background
    // colour.
    oldBk_ = SetBkMode(dc_, TRANSPARENT);
    pen_ = CreatePen(myPenStyle(penStyle), penWidth, colour_);
    oldPen_ = SelectObject(dc_, pen_);
}

// The pen is taken out of the context before it is deleted. oldRop_ is set in XOR mode only, so it
// is read back under the same test.
MyLinePen::~MyLinePen() {
    SelectObject(dc_, oldPen_);
    DeleteObject(pen_);
    SetBkMode(dc_, oldBk_);
    if (xor_) SetROP2(dc_, oldRop_);
}

// A canvas palette takes precedence over a control palette; -1 when the window has neither.
int32_t myWindowPalette(Hwnd window) {
    const int32_t canvas = myCanvasPalette(window);
    return canvas >= 0 ? canvas : myControlPalette(window);
}

// On false *colour is left alone, so callers preset it. A negative index is caught before the cast
// to unsigned. A slot without a palette fails silently; a report is made only when a palette
// exists and lacks the entry.
bool myPaletteColour(int32_t number, int32_t index, COLORREF* colour) {
    if (number < 0 || number > 2) return false;
    PaletteSlot& slot = myPalettes()[static_cast<size_t>(number)];
    HPALETTE palette = slot.handle;
    PALETTEENTRY e;
    if (!palette || index < 0 || GetPaletteEntries(palette, static_cast<unsigned>(index), 1, &e) != 1) {
        if (palette) reportPastEnd(slot, number, index);
        return false;
    }
    *colour = RGB(e.peRed, e.peGreen, e.peBlue);
    return true;
}

// Fills slot 1 once and keeps a palette already there. Entries 0 to 5 are the system colours as
// they stand at this moment, entries 6 to 15 the plain ones, so entry 9 is red (255, 0, 0).
// Position is the index callers use: inserting in the middle would shift the colours of existing
// drawing calls.
void myPanelPaletteStart() {
    if (myPalettes()[1].handle) return;
    constexpr int kSystem[] = {COLOR_BTNFACE, COLOR_BTNTEXT,   COLOR_BTNHIGHLIGHT,
                               COLOR_3DLIGHT, COLOR_BTNSHADOW, COLOR_HIGHLIGHT};
    constexpr uint8_t kPlain[][3] = {{0, 128, 0},   {128, 0, 0},   {0, 0, 255},   {255, 0, 0},     {0, 255, 0},
                                     {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {224, 224, 224}, {64, 64, 64}};
    std::vector<int32_t> values;
    for (int index : kSystem) {
        const COLORREF c = getSysColor(index);
        values.insert(values.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
    }
    for (const auto& c : kPlain) values.insert(values.end(), {c[0], c[1], c[2]});
    // Three values make one entry: 48 / 3 = 16, the number mySetDibRows reads from palette 1.
    ajwSetPalette(1, "HYOCOL", values.data(), static_cast<int32_t>(values.size() / 3));
}

// Above 8 bits the pixels carry their colours themselves, so no table is counted.
int32_t myDibColourEntries(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Pixels follow the header, at its own stated size, and a table of full length for the depth. With
// a 40-byte header, 8 bits give 40 + 4 * 256 = 1064 and 24 bits give 40. biClrUsed is not
// consulted, so the block must carry the full table.
const uint8_t* myDibPixels(const void* dib) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(dib);
    return static_cast<const uint8_t*>(dib) + header->biSize +
           4u * static_cast<uint32_t>(myDibColourEntries(header->biBitCount));
}

extern "C" {

// Works on canvases with a back buffer; for another window nothing is drawn. A null colour draws
// in black.
KV_EXPORT void myDrawLine(Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                          int32_t penStyle, const int32_t* colour, int32_t xorFlag) {
    HDC dc = myCanvasDC(window);
    if (!dc) return;
    {
        // The inner block ends the pen's life, and so restores the context, before the repaint is
        // asked for.
        MyLinePen pen(dc, penStyle, penWidth, colourOfRecord(colour), xorFlag);
        MoveToEx(dc, x1, y1, nullptr);
        LineTo(dc, x2, y2);
        SetPixel(dc, x2, y2, pen.colour());  // the end pixel, which LineTo leaves out
    }
    myShowInvalidate(window);
}

KV_EXPORT void myDrawLinePalette(Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                                 int32_t penStyle, int32_t paletteColour, int32_t xorFlag) {
    // The entry is turned into red, green and blue first, because the XOR pen inverts components,
    // which a palette index does not have. Without a palette or entry nothing is drawn.
    COLORREF c = 0;
    if (!myPaletteColour(myWindowPalette(window), paletteColour, &c)) return;
    const int32_t record[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    myDrawLine(window, x1, y1, x2, y2, penWidth, penStyle, record, xorFlag);
}

KV_EXPORT void myFillRectPalette(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t paletteColour) {
    // GDI resolves this index against the palette selected in the target context. myPaletteColour
    // is not involved, so a missing entry gets no diagnostic line from here.
    fillRect(window, x, y, width, height, PALETTEINDEX(paletteColour));
}

KV_EXPORT void myFillRectRgb(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, const int32_t* colour) {
    fillRect(window, x, y, width, height, colourOfRecord(colour));
}

// 1 means there was no device context; 0 covers the other cases, a null dib with nothing drawn
// included.
KV_EXPORT int32_t myStretchDibDC(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx, int32_t sy,
                                 int32_t swidth, int32_t sheight, const void* dib, int32_t rasterMode) {
    if (!dc) return 1;
    if (!dib) return 0;
    // When shrinking, this mode drops surplus rows and columns; the default mode would combine
    // them bit by bit and falsify the colours.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, x, y, width, height, sx, sy, swidth, sheight, myDibPixels(dib),
                  static_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS, myRasterOp(rasterMode));
    SetStretchBltMode(dc, oldMode);
    return 0;
}

KV_EXPORT int32_t myStretchDib(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx, int32_t sy,
                               int32_t swidth, int32_t sheight, const void* dib, int32_t rasterMode) {
    DirectCanvas direct(window);
    HDC dc = direct.dc ? direct.dc : myCanvasDC(window);
    // The frame strip is the last resort. Panels are no target here, unlike in fillRect.
    if (!dc) dc = myFrameStripDC(window);
    if (!dc) return 1;
    myStretchDibDC(dc, x, y, width, height, sx, sy, swidth, sheight, dib, rasterMode);
    if (!direct.dc) myShowInvalidate(window);
    return 0;
}

KV_EXPORT int32_t mySetDibRows(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t rows, int32_t bitsPerPixel,
                               int32_t, const void* pixels, int32_t byteSize) {
    HDC dc = myCanvasDC(window);
    if (!dc) return 1;
    if (!pixels || width <= 0 || rows <= 0 || bitsPerPixel <= 0) return 0;
    // The product is taken in 64 bits so that it cannot wrap and pass the check: 70000 bytes by
    // 40000 rows is 2800000000, beyond the int32 range.
    if (static_cast<int64_t>(DibRowBytes(width, bitsPerPixel)) * rows > byteSize) return 0;
    int entries = 0;
    int32_t palette = -1;
    if (bitsPerPixel < 16) {
        // Below 16 bits the pixels are indexes into the canvas's palette, not into colours from
        // the caller. A canvas without a palette draws nothing and still returns 0.
        palette = myCanvasPalette(window);
        if (palette < 0) return 0;
        entries = palette == 0 ? 128 : 16;
    }
    DibInfo dib(entries);
    BITMAPINFOHEADER& h = dib.header();
    h.biSize = 40;
    h.biWidth = width;
    // A negative height marks the rows as top-down, so the first row in memory lands at y.
    h.biHeight = -rows;
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bitsPerPixel);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<uint32_t>(byteSize);
    h.biClrUsed = static_cast<uint32_t>(entries);
    for (int i = 0; i < entries; ++i) {
        // Black stands in for an entry the palette lacks, since myPaletteColour then leaves c
        // alone. The table stores blue first, hence the reversed order below.
        COLORREF c = 0;
        myPaletteColour(palette, i, &c);
        dib.colours()[i] = {static_cast<uint8_t>(GetBValue(c)), static_cast<uint8_t>(GetGValue(c)),
                            static_cast<uint8_t>(GetRValue(c)), 0};
    }
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), static_cast<DWORD>(rows), 0, 0, 0,
                      static_cast<unsigned>(rows), pixels, dib.info(), DIB_RGB_COLORS);
    myShowInvalidate(window);
    return 0;
}

KV_EXPORT void myBlitPattern(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, const uint16_t* words,
                             int32_t rasterMode) {
    HDC dc = myCanvasDC(window);
    if (!dc || !words || width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height) / 16;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) / 8 + 2, 0);
    for (size_t i = 0; i < count; ++i) {
        // CreateBitmap takes the leftmost eight pixels from the first byte, so the high byte goes
        // first and the word's top bit is the leftmost pixel: 0x8001 sets pixels 0 and 15.
        rows[2 * i] = static_cast<uint8_t>(words[i] >> 8);
        rows[2 * i + 1] = static_cast<uint8_t>(words[i] & 0xFF);
    }
    blitMono(dc, x, y, width, height, width, height, rows, rasterMode);
}

KV_EXPORT void myBlitPatternLE(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t patternWidth,
                               int32_t patternHeight, const uint16_t* words, int32_t rasterMode) {
    HDC dc = myCanvasDC(window);
    if (!dc || !words || patternWidth <= 0 || patternHeight <= 0) return;
    const size_t count = static_cast<size_t>(patternWidth) * static_cast<size_t>(patternHeight) / 16;
    std::vector<uint8_t> rows(static_cast<size_t>(patternWidth) * static_cast<size_t>(patternHeight) / 8 + 2, 0);
    for (size_t i = 0; i < count; ++i) {
        // Here the low byte holds the left eight pixels, so it goes first: 0x0180 becomes the
        // bytes 80 01 and sets pixels 0 and 15. The same word in myBlitPattern would set pixels 7
        // and 8.
        rows[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        rows[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    // The pattern size shapes the bitmap, width and height the area drawn from its top left
    // corner; the blit neither scales nor repeats.
    blitMono(dc, x, y, width, height, patternWidth, patternHeight, rows, rasterMode);
    myShowInvalidate(window);
}

KV_EXPORT void myBlitMonoPattern(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const int32_t* rows32) {
    HDC dc = myCanvasDC(window);
    if (!dc || !rows32 || width <= 0 || height <= 0) return;
    // Rows of four bytes, the leftmost pixel in the top bit.
    std::vector<uint8_t> rows(32 * 4, 0);
    // 32 values are read whatever the height, so rows32 must hold that many.
    for (size_t r = 0; r < 32; ++r) {
        const auto v = static_cast<uint32_t>(rows32[r]);
        // The shifts 24, 16, 8 and 0 put the top byte first: 0x80000001 becomes 80 00 00 01,
        // pixels 0 and 31.
        for (size_t b = 0; b < 4; ++b) rows[4 * r + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
    }
    // The area is cut to the bitmap's 32 by 32. Mode 3 is exclusive-or: with black text and white
    // background colours in dc, 1 bits invert the canvas and 0 bits leave it, and a second call
    // undoes the first.
    blitMono(dc, x, y, std::min(width, 32), std::min(height, 32), 32, 32, rows, 3);
    myShowInvalidate(window);
}

KV_EXPORT void myDrawTextGothic(Hwnd window, int32_t x, int32_t y, int32_t, int32_t fontHeight, const char* text,
                                int32_t length, int32_t paletteColour) {
    HDC dc = myCanvasDC(window);
    if (!dc || !text) return;
    // The length counts bytes, as TextOutA does, so a double-byte character counts as two. A
    // negative length needs a null-terminated text.
    const int32_t n = length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
    if (n == 0) return;
    HFONT font = CreateFontA(fontHeight, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldBk = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, PALETTEINDEX(paletteColour & 0xFFFF));
    TextOutA(dc, x, y, text, n);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldBk);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    myShowInvalidate(window);
}

// The sign of the stored height is kept and the half rounds towards zero: -15 gives -15 and -7.
// Without a font, or when GetObject fails, both outputs stay as they were.
KV_EXPORT void myFontHeight(HFONT font, int32_t* halfHeight, int32_t* height) {
    if (!font) return;
    LOGFONTA lf;
    if (GetObject(font, sizeof lf, &lf) == 0) return;
    if (height) *height = lf.lfHeight;
    if (halfHeight) *halfHeight = lf.lfHeight / 2;
}

// The name is resolved on each call, so a palette that is deleted or replaced takes effect without
// a change to the canvas table.
KV_EXPORT int32_t myCanvasPalette(Hwnd window) {
    const int32_t i = myCanvasIndex(window);
    if (i < 0) return -1;
    return paletteNamed(myWindowTables().canvases[static_cast<size_t>(i)].palette);
}

KV_EXPORT int32_t myControlPalette(Hwnd window) {
    const int32_t i = myControlIndex(window);
    if (i < 0) return -1;
    return paletteNamed(myWindowTables().controls[static_cast<size_t>(i)].palette);
}

KV_EXPORT void myDeletePalette(int32_t number) {
    if (number < 0 || number > 2) return;
    PaletteSlot& p = myPalettes()[static_cast<size_t>(number)];
    if (p.handle) DeleteObject(p.handle);
    p.handle = nullptr;
    // Forgetting the number's pairs lets the next palette in this slot report its own misses.
    // erase returns the following element, as the erased iterator can no longer be advanced.
    for (auto it = reportedPastEnd().begin(); it != reportedPastEnd().end();)
        it = it->first == number ? reportedPastEnd().erase(it) : std::next(it);
    std::memset(p.name, 0, sizeof p.name);
}

}  // extern "C"
