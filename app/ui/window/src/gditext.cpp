// Text, fonts, DIBs, shapes and palettes on back buffers, and the status-bar
// writer.
//
// Invariants
//  - Every routine restores what it changed in a device context (font,
//    colours, background mode, ROP2, pen) and deletes what it made.
//  - Texts handed on are bounded: at most 2048 bytes of a text with an
//    explicit length.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "kvui/gdi_window.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"

using namespace kvui;

namespace {

// Bounds the buffer that ajwSetTextAlign reads a caption into, and the bytes that ajwStatusText
// takes from a text with an explicit length.
constexpr int32_t kTextLimit = 2048;

// Only the low byte of each component counts, so 256 becomes 0 and -1 becomes 255. A null record
// gives black.
COLORREF colourOfRecord(const int32_t* rgb) { return rgb ? RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF) : 0; }

// A negative length means the text ends at its NUL, and a null text has length 0. Callers treat 0
// as nothing to draw, so this one test covers null, empty and zero-length input.
int32_t textLength(const char* text, int32_t length) {
    if (!text) return 0;
    return length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
}

// The first device context found wins, so the order matters: the canvas, then the control's own,
// then the frame strip. The result may be null, and callers must test it.
HDC textTarget(Hwnd window) {
    if (HDC dc = myCanvasDC(window)) return dc;
    if (HDC dc = myControlDC(window)) return dc;
    return myFrameStripDC(window);
}

// Shared by the palette and RGB entry points, which differ only in how they get the colour. Both
// early returns come before the first change to the device context, so there is nothing to undo
// there. A null font keeps the one already selected, and then no font is put back either.
void drawText(Hwnd window, int32_t x, int32_t y, const char* text, int32_t length, COLORREF colour, HFONT font) {
    HDC dc = textTarget(window);
    if (!dc) return;
    const int32_t n = textLength(text, length);
    if (n == 0) return;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldBk = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    TextOutA(dc, x, y, text, n);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldBk);
    if (oldFont) SelectObject(dc, oldFont);
    myShowInvalidate(window);
}

// A negative biHeight marks a top-down DIB. The blits need the row count as a positive number,
// while the header itself keeps its sign for GDI to read.
int32_t dibHeight(const BITMAPINFOHEADER* h) { return h->biHeight < 0 ? -h->biHeight : h->biHeight; }

// ---- status line -------------------------------------------------------------------

// Each entry with the subsystem that fills it.
#define KV_STATUSLINE_ENTRIES(X) \
    X(coordMode, 7)              \
    X(drawCell, 10)              \
    X(drawLamp, 10)              \
    X(setRefresh, 10)            \
    X(refreshPane, 10)           \
    X(rebuildStatusBar, 7)       \
    X(windowStyle, 10)

// State kept between calls of ajwStatusText. With output at 0 every status text is dropped. A
// nonzero force lets one call past the repeat check and is then cleared. The last array holds the
// texts most recently accepted for the three readout fields, at index (field - 5) / 2, so field 7
// uses slot 1. Neither force nor last is touched while a status-bar window exists.
struct StatusLine {
    int32_t output = 1;
    int32_t force = 0;
    std::array<std::string, 3> last;  // fields 5, 7, 9
};
StatusLine& status() {
    static StatusLine s;
    return s;
}

constexpr uint32_t SB_SETTEXTA = WM_USER + 1;
// Shares the message's WParam with the field number, which takes the low byte: field 3 without
// borders is sent as 0x103.
constexpr uint32_t SBT_NOBORDERS = 0x0100;

}  // namespace

// Every entry starts null: the status line answers a missing one itself.
KV_LATE_TABLE(StatusLineServices, 9, KV_STATUSLINE_ENTRIES, StatusLineServices{});

void mySetStatusLineServices(const StatusLineServices* services) {
    kv::lateTable<StatusLineServices>().install(services);
}
const StatusLineServices& myStatusLineServices() { return kv::lateTable<StatusLineServices>().get(); }
void mySetStatusOutput(int32_t on) { status().output = on; }
// Emptying the remembered texts makes the next non-empty readout count as changed. An empty one
// still equals the stored empty string and is skipped.
void myResetStatusLine() {
    StatusLine& s = status();
    s.output = 1;
    s.force = 0;
    s.last = {};
}

extern "C" {

// The palette colour is resolved to an RGB value first. If the window's palette can't supply it,
// nothing is drawn.
KV_EXPORT void ajwDrawTextPalette(Hwnd window, int32_t x, int32_t y, const char* text, int32_t length,
                                  int32_t paletteColour, HFONT font) {
    COLORREF c = 0;
    if (!myPaletteColour(myWindowPalette(window), paletteColour, &c)) return;
    drawText(window, x, y, text, length, c, font);
}

KV_EXPORT void ajwDrawTextRgb(Hwnd window, int32_t x, int32_t y, const char* text, int32_t length,
                              const int32_t* colour, HFONT font) {
    drawText(window, x, y, text, length, colourOfRecord(colour), font);
}

KV_EXPORT void ajwDrawTextBox(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, const char* text,
                              int32_t length, int32_t paletteColour, HFONT font, int32_t multiLine,
                              int32_t alignment) {
    const int32_t n = textLength(text, length);
    HDC dc = myCanvasDC(window);
    // The box is drawn on canvases only, without the fallbacks of textTarget. A canvas palette is
    // required because the colour below is given as a palette index, which GDI looks up in the
    // palette of the device context.
    if (n == 0 || !dc || myCanvasPalette(window) < 0) return;
    // The row, alignment / 3, is the vertical place (middle, top, bottom) and the column,
    // alignment % 3, the horizontal one (left, centre, right). Alignment 7 is thus bottom centre.
    // DrawText honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so only codes 3
    // to 5 can yield several lines, whatever multiLine says.
    static constexpr unsigned kFlags[9] = {
        DT_VCENTER | DT_SINGLELINE, DT_VCENTER | DT_SINGLELINE | DT_CENTER, DT_VCENTER | DT_SINGLELINE | DT_RIGHT,
        DT_TOP, DT_CENTER, DT_RIGHT,
        DT_BOTTOM | DT_SINGLELINE, DT_BOTTOM | DT_SINGLELINE | DT_CENTER, DT_BOTTOM | DT_SINGLELINE | DT_RIGHT,
    };
    unsigned flags = alignment >= 0 && alignment <= 8 ? kFlags[alignment] : kFlags[0];
    // This changes the top row only, as the other rows already carry the flag. No word-break flag
    // is set, so multi-line text breaks at its own line ends and not at the box width.
    if (multiLine == 0) flags |= DT_SINGLELINE;
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldBk = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, PALETTEINDEX(paletteColour));
    RECT r{x, y, x + width, y + height};
    DrawTextA(dc, text, n, &r, flags);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldBk);
    if (oldFont) SelectObject(dc, oldFont);
    myShowInvalidate(window);
}

KV_EXPORT void ajwSetTextAlignMode(Hwnd window, int32_t code) {
    if (code < 0 || code > 8) code = 0;
    if (HDC dc = textTarget(window)) {
        static constexpr unsigned kHorizontal[3] = {TA_LEFT, TA_CENTER, TA_RIGHT};
        static constexpr unsigned kVertical[3] = {TA_TOP, TA_BASELINE, TA_BOTTOM};
        // Here code / 3 picks the horizontal part and code % 3 the vertical one, the reverse of
        // ajwDrawTextBox: code 5 is centred and bottom. The setting stays on the device context
        // and moves the reference point of later TextOut calls, including those of drawText.
        SetTextAlign(dc, kHorizontal[code / 3] | kVertical[code % 3]);
    } else if (myControlIndex(window) >= 0 && code > 2) {
        setWindowLong(window, GWL_STYLE, static_cast<int32_t>(windowStyle(window) | 2u));
    }
}

KV_EXPORT void ajwSetTextAlign(Hwnd control, int32_t alignment) {
    if (!control || !isWindow(control)) return;
    // The low two style bits hold the alignment of static and edit controls: 0 left, 1 centre, 2
    // right. Both are cleared before the new value goes in, since 1 and 2 or-ed together would
    // give 3. Unknown alignments become left.
    const uint32_t bits = alignment == 1 ? 1u : alignment == 2 ? 2u : 0u;
    setWindowLong(control, GWL_STYLE, static_cast<int32_t>((windowStyle(control) & ~3u) | bits));
    std::vector<char> text(kTextLimit + 1, '\0');
    getWindowText(control, text.data(), static_cast<int>(text.size()));
    // Writing the same text back makes the control lay it out again under the new style.
    setWindowText(control, text.data());
}

KV_EXPORT void ajwCreateFont(const char* face, int32_t width, int32_t height, int32_t escapement, HFONT* font) {
    if (!font) return;
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfWeight = FW_THIN;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    *font = CreateFontIndirectA(&lf);
}

// The unnamed width argument is ignored. A width of 0 lets the font mapper choose a character
// width that suits the height.
KV_EXPORT void ajwCreateFontHeight(const char* face, int32_t, int32_t height, int32_t escapement, HFONT* font) {
    ajwCreateFont(face, 0, height, escapement, font);
}

// Uses the same code layout as ajwSetTextAlignMode, but on a device context the caller supplies.
// The result is the previous alignment, which the caller can hand back to SetTextAlign to undo the
// change.
KV_EXPORT uint32_t ajwDcTextAlign(HDC dc, int32_t code) {
    if (code < 0 || code > 8) code = 0;
    static constexpr unsigned kAcross[3] = {TA_LEFT, TA_CENTER, TA_RIGHT};
    static constexpr unsigned kDown[3] = {TA_TOP, TA_BASELINE, TA_BOTTOM};
    return SetTextAlign(dc, kAcross[code / 3] | kDown[code % 3]);
}

// Draws on the caller's own device context, so unlike drawText it looks up no window and
// invalidates none.
KV_EXPORT void ajwTextOut(int32_t wide, HDC dc, int32_t x, int32_t y, const void* text, int32_t length,
                          const int32_t* rgb, HFONT font) {
    if (!dc || !text || length == 0) return;
    HGDIOBJ previous = font ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
    // COLORREF keeps red in the lowest byte: the record 255, 128, 0 packs to 0x000080FF.
    const COLORREF colour = static_cast<COLORREF>((rgb[0] & 0xFF) | (rgb[1] & 0xFF) << 8 | (rgb[2] & 0xFF) << 16);
    const COLORREF oldColour = SetTextColor(dc, colour);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    if (wide) {
        const auto* w = static_cast<const char16_t*>(text);
        int32_t n = length;
        // For wide text the length counts UTF-16 units, not bytes, and a negative one means the
        // text runs to its zero unit.
        if (n < 0)
            for (n = 0; w[n] != 0;) ++n;
        TextOutW(dc, x, y, w, n);
    } else {
        const auto* a = static_cast<const char*>(text);
        TextOutA(dc, x, y, a, length < 0 ? static_cast<int>(std::strlen(a)) : length);
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    if (previous) SelectObject(dc, previous);
}

KV_EXPORT void ajwDeleteObject(HGDIOBJ object) {
    if (object) DeleteObject(object);
}

// Works out the size of a packed DIB: a 40-byte header, 4 bytes per colour table entry, then the
// pixel rows. The sums run in 64 bits, so large dimensions can't wrap before the range test below.
KV_EXPORT void ajwDibSizes(int32_t bitsPerPixel, int32_t width, int32_t height, int32_t* total, int32_t* pixelBytes) {
    const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    int64_t entries = 0, pixels = 0;
    if (bitsPerPixel <= 16) {
        // Depths of 1, 4 and 8 bits get full tables of 2, 16 and 256 entries, while 16 bits and
        // above get none.
        entries = bitsPerPixel == 1 ? 2 : bitsPerPixel == 16 ? 0 : bitsPerPixel == 4 ? 16 : 256;
        pixels = static_cast<int64_t>(DibRowBytes(width, bitsPerPixel)) * rows;
    } else if (bitsPerPixel == 24) {
        // Rows are padded to a multiple of 4 bytes. At width 5 the 15 colour bytes become ((15 +
        // 3) / 4) * 4 = 16, so two rows take 32 bytes and the whole DIB 72.
        pixels = ((3 * static_cast<int64_t>(width) + 3) / 4) * 4 * rows;
    } else {
        pixels = static_cast<int64_t>(DibRowBytes(width, bitsPerPixel)) * rows;
    }
    const int64_t all = 40 + 4 * entries + pixels;
    // A negative width, or a total that doesn't fit in 32 bits, reports 0 for both sizes. Callers
    // must read 0 as unusable, not as an empty picture.
    const bool fits = width >= 0 && all <= INT32_MAX;
    if (pixelBytes) *pixelBytes = fits ? static_cast<int32_t>(pixels) : 0;
    if (total) *total = fits ? static_cast<int32_t>(all) : 0;
}

KV_EXPORT void ajwDibSize(int32_t bitsPerPixel, int32_t width, int32_t height, int32_t* total) {
    int32_t pixels = 0;
    ajwDibSizes(bitsPerPixel, width, height, total, &pixels);
}

KV_EXPORT void ajwDibWidthHeight(const void* dib, int32_t* width, int32_t* height) {
    if (!dib) return;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
    if (width) *width = h->biWidth;
    // The sign is passed on, so a top-down DIB reports a negative height. With a null DIB both
    // outputs keep their old values.
    if (height) *height = h->biHeight;
}

// Source and target have the same size, so nothing is scaled. The offsets sx and sy move the
// source origin without shrinking the area.
KV_EXPORT int32_t ajwDrawDib(Hwnd window, int32_t x, int32_t y, int32_t sx, int32_t sy, const void* dib,
                             int32_t rasterMode) {
    if (!dib) return 0;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
    return myStretchDib(window, x, y, h->biWidth, dibHeight(h), sx, sy, h->biWidth, dibHeight(h), dib, rasterMode);
}

// Paints straight onto the window's screen surface and leaves the back buffer alone. A result of 1
// means there was no window or no device context. A null DIB, or a blit that GDI refuses, still
// returns 0.
KV_EXPORT int32_t ajwDrawDibDirect(Hwnd window, int32_t x, int32_t y, int32_t sx, int32_t sy, const void* dib,
                                   int32_t rasterMode) {
    if (!window) return 1;
    HDC dc = GetDC(window);
    if (!dc) return 1;
    if (dib) {
        const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
        StretchDIBits(dc, x, y, h->biWidth, dibHeight(h), sx, sy, h->biWidth, dibHeight(h), myDibPixels(dib),
                      static_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS, myRasterOp(rasterMode));
    }
    ReleaseDC(window, dc);
    return 0;
}

KV_EXPORT int32_t ajwDibToWindow(Hwnd window, int32_t x, int32_t y, const void* dib, int32_t flag) {
    if (!window || !dib) return 1;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
    // The structure size is tested first, because the other fields can be relied on only in a
    // header of at least 40 bytes. A negative height is accepted as top-down, but zero isn't.
    if (h->biSize < 40 || h->biWidth <= 0 || h->biHeight == 0 || h->biBitCount != 24) return 1;
    return ajwDrawDibDirect(window, x, y, 0, 0, dib, flag);
}

KV_EXPORT int32_t ajwDrawDibTransparent(Hwnd window, int32_t x, int32_t y, int32_t sx, int32_t sy, const void* dib,
                                        int32_t red, int32_t green, int32_t blue) {
    if (!window) return 1;
    HDC dc = GetDC(window);
    if (!dc) return 1;
    if (dib) {
        const auto* h = static_cast<const BITMAPINFOHEADER*>(dib);
        const int32_t w = h->biWidth, ht = dibHeight(h);
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, w, ht);
        if (memory && bitmap) {
            // SetDIBits requires that the bitmap is not selected into a device context, so the
            // pixels are copied before SelectObject.
            SetDIBits(memory, bitmap, 0, static_cast<unsigned>(ht), myDibPixels(dib), static_cast<const BITMAPINFO*>(dib),
                      DIB_RGB_COLORS);
            HGDIOBJ old = SelectObject(memory, bitmap);
            if (h->biBitCount <= 24) {
                // Up to 24 bits there is no alpha to use, so pixels of the given colour are left
                // out instead.
                TransparentBlt(dc, x, y, w, ht, memory, sx, sy, w, ht, RGB(red, green, blue));
            } else {
                BLENDFUNCTION blend;
                blend.AlphaFormat = AC_SRC_ALPHA;
                AlphaBlend(dc, x, y, w, ht, memory, sx, sy, w, ht, blend);
            }
            // The old bitmap goes back first, since GDI won't delete a bitmap that is still
            // selected.
            SelectObject(memory, old);
        }
        if (memory) DeleteDC(memory);
        if (bitmap) DeleteObject(bitmap);
    }
    ReleaseDC(window, dc);
    return 0;
}

// Inverting the same rectangle twice brings the old pixels back, so a second identical call
// removes the mark. The right and bottom edges are exclusive.
KV_EXPORT void ajwInvertRect(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height) {
    HDC dc = myCanvasDC(window);
    if (!dc) return;
    RECT r{x, y, x + width, y + height};
    InvertRect(dc, &r);
    myShowInvalidate(window);
}

KV_EXPORT void ajwPolylineWindow(Hwnd window, const int32_t* points, int32_t count, int32_t penWidth, int32_t penStyle,
                                 int32_t paletteColour, int32_t xorFlag) {
    COLORREF c = 0;
    if (!points || count <= 0 || !myPaletteColour(myCanvasPalette(window), paletteColour, &c)) return;
    HDC back = myCanvasDC(window);
    // Without a canvas the line goes directly to the window. Only a device context from GetDC may
    // be released here, so the two cases part again at the end.
    HDC dc = back ? back : GetDC(window);
    if (!dc) return;
    {
        // The inner block ends the pen's lifetime while the device context is still valid. Without
        // it, the destructor would run after ReleaseDC.
        MyLinePen pen(dc, penStyle, penWidth, c, xorFlag);
        std::vector<POINT> pts(static_cast<size_t>(count));
        // The points lie as x, y pairs, so the caller must supply 2 * count integers.
        for (int32_t i = 0; i < count; ++i) pts[static_cast<size_t>(i)] = {points[2 * i], points[2 * i + 1]};
        Polyline(dc, pts.data(), count);
    }
    if (back) myShowInvalidate(window);
    else ReleaseDC(window, dc);
}

KV_EXPORT void ajwGetPixel(Hwnd window, int32_t x, int32_t y, int32_t* colour) {
    HDC dc = myCanvasDC(window);
    if (!dc || !colour) return;
    const COLORREF c = GetPixel(dc, x, y);
    // GetPixel gives this value for a point outside the clipping region. The caller's record then
    // keeps its old contents.
    if (c == CLR_INVALID) return;
    colour[0] = GetRValue(c);
    colour[1] = GetGValue(c);
    colour[2] = GetBValue(c);
}

// No part of the program sets a print redirection, so there is none to clear:
// the wrappers always draw into the back buffers.
KV_EXPORT void ajwClearPrintRedirect(void) {}

// Fills one of three palette slots. The values are red, green, blue triples, and those beyond 256
// colours are ignored.
KV_EXPORT void ajwSetPalette(int32_t number, const char* name, const int32_t* values, int32_t count) {
    if (number < 0 || number > 2 || count < 0 || (count > 0 && !values)) return;
    count = std::min(count, 256);
    std::vector<PALETTEENTRY> entries(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        entries[static_cast<size_t>(i)] = {static_cast<uint8_t>(values[3 * i] & 0xFF),
                                           static_cast<uint8_t>(values[3 * i + 1] & 0xFF),
                                           static_cast<uint8_t>(values[3 * i + 2] & 0xFF), 0};
    PaletteSlot& p = myPalettes()[static_cast<size_t>(number)];
    // An existing palette is changed in place. Its handle stays valid for device contexts that
    // have it selected, and its name and size stay as they were.
    if (p.handle) {
        if (count > 0) SetPaletteEntries(p.handle, 0, static_cast<unsigned>(count), entries.data());
        return;
    }
    std::memset(p.name, 0, sizeof p.name);
    if (name) std::strncpy(p.name, name, 8);
    // LOGPALETTE has a 4-byte head followed by 4-byte entries, so 16 colours take 68 bytes. Room
    // for at least one entry is kept because the structure declares one.
    std::vector<uint8_t> block(4 + 4 * static_cast<size_t>(std::max(count, 1)));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<uint16_t>(count);
    if (count > 0) std::memcpy(lp->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
    p.handle = CreatePalette(lp);
}

KV_EXPORT void ajwSetWindowPalette(Hwnd window, int32_t first, int32_t count, const int32_t* values) {
    const int32_t number = myCanvasPalette(window);
    if (number < 0 || !values || first < 0 || count <= 0) return;
    count = std::min(count, 256);
    HPALETTE palette = myPalettes()[static_cast<size_t>(number)].handle;
    std::vector<PALETTEENTRY> entries(static_cast<size_t>(count));
    // The current entries are read first so that their flag bytes survive. The number returned
    // also limits the update: only entries the palette already has are rewritten.
    const unsigned got = GetPaletteEntries(palette, static_cast<unsigned>(first), static_cast<unsigned>(count),
                                           entries.data());
    for (unsigned i = 0; i < got; ++i) {
        // Values are counted from the start of the caller's array, not from first: with first =
        // 10, triple 0 goes to entry 10.
        entries[i].peRed = static_cast<uint8_t>(values[3 * i] & 0xFF);
        entries[i].peGreen = static_cast<uint8_t>(values[3 * i + 1] & 0xFF);
        entries[i].peBlue = static_cast<uint8_t>(values[3 * i + 2] & 0xFF);
    }
    if (got > 0) SetPaletteEntries(palette, static_cast<unsigned>(first), got, entries.data());
    if (HDC dc = myCanvasDC(window)) {
        // RealizePalette works on the palette selected at that moment, so the selection has to
        // come first.
        SelectPalette(dc, palette, 0);
        RealizePalette(dc);
    }
    invalidateRect(window, nullptr, true);
}

// Takes one of two routes. If a status-bar window exists, the text is sent to it at once and the
// call ends. Otherwise the line is drawn through the installed services, after readouts that
// haven't changed are filtered out.
KV_EXPORT void ajwStatusText(int32_t field, int32_t mode, const char* text, int32_t length) {
    StatusLine& s = status();
    if (s.output == 0 || field < 0 || field > 9) return;
    std::string t;
    if (text) {
        if (length >= 0) {
            const size_t limit = static_cast<size_t>(std::min(length, kTextLimit));
            // An embedded NUL ends the text early even when a length is given. A length of 5000
            // without a NUL keeps 2048 bytes.
            t.assign(text, strnlen(text, limit));
        } else {
            t = text;
        }
    }
    if (Hwnd bar = myMainRefs().statusBar) {
        sendMessage(bar, SB_SETTEXTA, static_cast<WParam>(field) | (mode == 0 ? SBT_NOBORDERS : 0u),
                    reinterpret_cast<LParam>(t.c_str()));
        updateWindow(bar);
        return;
    }
    const bool readout = field == 5 || field == 7 || field == 9;
    // Force is used up by the first call that gets here, even for a field that isn't a readout. A
    // forced readout is still remembered, so an identical text after it is skipped.
    if (s.force) {
        s.force = 0;
        if (readout) s.last[static_cast<size_t>((field - 5) / 2)] = t;
    } else if (readout) {
        std::string& last = s.last[static_cast<size_t>((field - 5) / 2)];
        // Returning here is fine because setRefresh(0) hasn't been called yet. A return added
        // further down would miss the matching setRefresh(1).
        if (last == t) return;
        last = t;
    }
    const StatusLineServices& sv = myStatusLineServices();
    const int32_t coordMode = sv.coordMode ? sv.coordMode() : 0;
    const bool lampField = field == 4 || field == 6 || field == 8;
    auto cell = [&](StatusCell kind, int32_t fill) {
        if (sv.drawCell) sv.drawCell(kind, field, t.c_str(), static_cast<int32_t>(t.size()), fill);
    };
    auto lamp = [&](const char* picture) {
        // The picture is drawn only in coordinate mode 0, which is also assumed when no coordMode
        // service is installed.
        if (coordMode == 0 && sv.drawLamp) sv.drawLamp(field, picture);
    };
    if (sv.setRefresh) sv.setRefresh(0);
    // Mode 0 picks the cell by field, mode 1 switches a lamp on or swaps the box, and mode 2 boxes
    // any field. In mode 1 a lamp field draws its picture only and ignores the text. Other modes
    // draw nothing but still refresh.
    switch (mode) {
    case 0:
        if (field == 0) cell(StatusCell::Clip, 0);
        else if (readout) cell(StatusCell::Boxed, coordMode == 2 ? 0 : 2);
        else if (lampField) {
            cell(StatusCell::Plain, 0);
            lamp("LOF");
        } else cell(StatusCell::Plain, 0);
        break;
    case 1:
        if (lampField) lamp("LON");
        else cell(StatusCell::BoxedSwapped, 0);
        break;
    case 2: cell(StatusCell::Boxed, 0); break;
    default: break;
    }
    if (sv.setRefresh) sv.setRefresh(1);
    if (sv.refreshPane) sv.refreshPane();
}

KV_EXPORT void ajwStatusForce(int32_t on) { status().force = on; }

KV_EXPORT int32_t ajwGetStatusOutput(void) { return status().output; }

}  // extern "C"
