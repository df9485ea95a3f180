// XOR and plain drawing loops of segment and polyline records on a window,
// for rubber bands and overlays.
//
// Invariants
//  - One pen per operation lives between calls and is rebuilt only when its
//    style, width or colour (either colour for the XOR forms) changes.
//  - A loop never reads past the length given: a record whose count runs
//    past it ends the loop, and a copy buffer holds exactly the records drawn.
#include <cstring>
#include <vector>

#include "kvui/gdi_window.h"
#include "window/backbuffer.h"
#include "window/glservices.h"
#include "window/glstate.h"

using namespace kvui;

namespace {

// Each value is an index into the pen cache, and kOperations, being last, sizes it; a new
// operation goes before it. The code tells kPlainRgb apart from the rest, which draw in XOR.
enum Operation { kXorPalette, kXorRgb, kXorOnce, kPlainRgb, kOperations };

struct CachedPen {
    HPEN pen = nullptr;
    int32_t style = 0, width = 0;
    // Both colours are kept as they were asked for, not as combined for the pen, so penFor can
    // compare them directly with its arguments.
    COLORREF a = 0, b = 0;
};
// Returns the slot itself, so penFor's assignment updates the cache shared by all windows.
CachedPen& cached(Operation op) {
    static CachedPen pens[kOperations];
    return pens[op];
}

int penStyle(int32_t style) {
    switch (style) {
    case 1: return PS_DASH;
    case 2: return PS_DOT;
    case 3: case 4: return PS_DASHDOT;
    case 5: case 6: case 7: return PS_DASHDOTDOT;
    default: return PS_SOLID;
    }
}

HPEN penFor(Operation op, int32_t style, int32_t width, COLORREF a, COLORREF b) {
    CachedPen& c = cached(op);
    if (!c.pen || c.style != style || c.width != width || c.a != a || c.b != b) {
        // Deleting is possible here because loop puts the former object back into its DC before it
        // returns, so no DC still holds this pen.
        if (c.pen) DeleteObject(c.pen);
        // XOR with a ^ b turns a pixel of colour a into b and back again. With a = 0x0000FF and b
        // = 0xFFFFFF the pen is 0xFFFF00, and 0x0000FF ^ 0xFFFF00 gives 0xFFFFFF.
        const COLORREF colour = op == kPlainRgb ? a : (a ^ b) & 0xFFFFFFu;
        c = CachedPen{CreatePen(penStyle(style), width, colour), style, width, a, b};
    }
    return c.pen;
}

COLORREF paletteColour(Hwnd window, int32_t index) {
    int32_t palette = myWindowPalette(window);
    if (palette < 0) palette = 0;
    // Stays black if the palette call writes nothing.
    COLORREF c = 0;
    myPaletteColour(palette, index, &c);
    return c & 0xFFFFFFu;
}

// Components are masked, not clamped: 300 becomes 44. A null pointer gives black.
COLORREF rgbColour(const int32_t* rgb) { return rgb ? RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF) : 0; }

// Asks the installed service first. The fallback peeks without removing, so the move stays queued
// for its normal handler.
bool mouseMoveWaiting() {
    if (ajwGlServices().mouseMovePending) return ajwGlServices().mouseMovePending() != 0;
    Msg m;
    return peekMessage(&m, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE);
}

// Draws records until the end, a cut record or a waiting mouse move; returns the words drawn.
int32_t drawRecords(HDC dc, const int32_t* records, int32_t length, int32_t* copy, bool poll) {
    const int32_t every = ajwGlWords().pollEvery;
    int32_t i = 0, drawn = 0;
    std::vector<POINT> points;
    while (records && i + 2 <= length) {
        const int32_t code = records[i], n = records[i + 1];
        // The sum is made in 64 bits so that a huge count cannot wrap round and pass. At i = 0 a
        // count of 4 needs a length of 6; with 5 the loop ends.
        if (n < 0 || int64_t{i} + 2 + n > length) break;
        const int32_t* c = records + i + 2;
        if (code == 5 || code == 10005) {
            // Separate segments of four words each: a count of 10 draws two and ignores the last
            // two words.
            for (int32_t k = 0; k + 4 <= n; k += 4) {
                MoveToEx(dc, c[k], c[k + 1], nullptr);
                LineTo(dc, c[k + 2], c[k + 3]);
            }
        } else {
            points.clear();
            // An odd last word has no partner and is dropped.
            for (int32_t k = 0; k + 2 <= n; k += 2) points.push_back(POINT{c[k], c[k + 1]});
            Polyline(dc, points.data(), static_cast<int>(points.size()));
        }
        // The copy uses the same offsets as the source and is made before the poll, so a record
        // drawn just before a stop is in it.
        if (copy) std::memcpy(copy + i, records + i, sizeof(int32_t) * static_cast<size_t>(2 + n));
        i += 2 + n;
        ++drawn;
        // With every at 10 the queue is looked at after records 10, 20 and so on; zero or less
        // turns polling off.
        if (poll && every > 0 && drawn % every == 0 && mouseMoveWaiting()) break;
    }
    return i;
}

int32_t loop(Operation op, Hwnd window, const int32_t* records, int32_t length, int32_t* copy, int32_t width,
             int32_t style, COLORREF a, COLORREF b, bool poll) {
    HDC dc = GetDC(window);
    // Without a DC nothing is drawn or copied, and the XOR callers report a length of 0.
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, penFor(op, style, width, a, b));
    SetROP2(dc, op == kPlainRgb ? R2_COPYPEN : R2_XORPEN);
    SetBkMode(dc, TRANSPARENT);
    const int32_t drawn = drawRecords(dc, records, length, copy, poll);
    // The cached pen must leave the DC before the release, since a later call may delete it.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return drawn;
}

}  // namespace

extern "C" {

// The length goes in as words offered and comes out as words drawn, so after an early stop it
// still matches copy. Three records of 6 words with pollEvery at 2 and a move waiting turn 18 into
// 12.
KV_EXPORT void ajwXorSegments(Hwnd window, const int32_t* records, int32_t* length, int32_t* copy, int32_t width,
                              int32_t style, int32_t colourA, int32_t colourB) {
    if (!length) return;
    *length = loop(kXorPalette, window, records, *length, copy, width, style, paletteColour(window, colourA),
                   paletteColour(window, colourB), true);
}

KV_EXPORT void ajwXorSegmentsRgb(Hwnd window, const int32_t* records, int32_t* length, int32_t* copy, int32_t width,
                                 int32_t style, const int32_t* rgbA, const int32_t* rgbB) {
    if (!length) return;
    *length = loop(kXorRgb, window, records, *length, copy, width, style, rgbColour(rgbA), rgbColour(rgbB), true);
}

// Does not poll, so a waiting mouse move cannot cut the drawing short; there is no output to
// report a cut.
KV_EXPORT void ajwXorSegmentsOnce(Hwnd window, const int32_t* records, int32_t length, int32_t width, int32_t style,
                                  int32_t colourA, int32_t colourB) {
    loop(kXorOnce, window, records, length, nullptr, width, style, paletteColour(window, colourA),
         paletteColour(window, colourB), false);
}

KV_EXPORT void ajwDrawSegmentsRgb(Hwnd window, const int32_t* records, int32_t length, int32_t width, int32_t style,
                                  const int32_t* rgb) {
    loop(kPlainRgb, window, records, length, nullptr, width, style, rgbColour(rgb), 0, true);
}

// The count is in words, not points: 6 describes a triangle. Pen and brush share the colour, so
// the outline matches the inside, and both live for this call alone.
KV_EXPORT void ajwFillPolygonRgb(Hwnd window, const int32_t* points, int32_t count, const int32_t* rgb) {
    if (!points || count < 2) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    const COLORREF c = rgbColour(rgb);
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    std::vector<POINT> p;
    for (int32_t k = 0; k + 2 <= count; k += 2) p.push_back(POINT{points[k], points[k + 1]});
    Polygon(dc, p.data(), static_cast<int>(p.size()));
    // Both old objects go back first, so that the pen and brush are out of the DC when deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    ReleaseDC(window, dc);
}

}  // extern "C"
