// Pane painting, the drawing-list interpreter and pictures into panes.
#include "forms/painting.h"
#include "forms/scrolling.h"

#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/figurehooks.h"
#include "forms/fonts.h"
#include "forms/imageread.h"
#include "forms/opening.h"
#include "forms/pictures.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kvui/gdi.h"
#include "toolkit.h"
#include "window/backbuffer.h"
#include "window/gditext.h"
#include "window/tables.h"
#include "window/wrappers.h"

namespace {

using namespace bx;

// Paints panes in layers: the background colour first, then the rectangles of the fields, then the
// entries of the pane's drawing list. bxRedrawPane runs the layers in that order, while bxxdsp
// alone replays the list over what is already there. List entries go to the text, line and picture
// routines that callers can also use directly. Pictures are found by name, read into a work area
// of kPictureWords 8-byte words and checked before they are drawn. Several steps save and restore
// azerr so that a failed lookup or drawing call leaves no status behind.
constexpr int32_t kPictureWords = 650000;

// Word 1 of a pane record is a slot number, looked up in the canvas or the control table according
// to the pane kind. A slot of 0 or less gives null, which callers take as nothing to draw on.
Hwnd paneWindowOf(int32_t paneRecord) {
    Hwnd h = nullptr;
    if (const int32_t s = word(paneRecord, 1); s > 0) {
        if (isCanvas(paneKind(paneRecord))) myCanvasFromSlot(s, &h);
        else myControlFromSlot(s, &h);
    }
    return h;
}

// Bytes of a text stored in an entry: its byte length, bounded by the words it has.
int32_t storedText(const std::vector<int32_t>& entries, size_t at, int32_t lengthWord, int32_t textWord,
                   int32_t entryLength, std::string* text) {
    // Both word positions count from 1 within the entry, and the caller must have checked that the
    // entry reaches lengthWord. With text from word 8 of a 9-word entry there is room for (9 - 8 +
    // 1) * 4 = 8 bytes, so a stored length of 50 is cut to 8.
    const int32_t room = std::max(entryLength - textWord + 1, 0) * 4;
    const int32_t bytes = std::clamp(entries[at + static_cast<size_t>(lengthWord - 1)], 0, room);
    text->assign(reinterpret_cast<const char*>(entries.data() + at + static_cast<size_t>(textWord - 1)),
                 static_cast<size_t>(bytes));
    return bytes;
}

// Whether a packed DIB of `bytes` bytes holds its header, colour table and rows.
bool wholeDib(const uint8_t* dib, int64_t bytes) {
    // This test has to precede the copy, which reads a full header.
    if (bytes < static_cast<int64_t>(sizeof(kvui::BITMAPINFOHEADER))) return false;
    kvui::BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    if (h.biSize < 40 || h.biSize > bytes || h.biPlanes != 1 || h.biCompression != 0) return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // A negative height marks a top-down DIB, so both signs pass and only zero is refused.
    if (h.biWidth <= 0 || h.biWidth > 32767 || h.biHeight == 0 || h.biHeight < -32767 || h.biHeight > 32767)
        return false;
    // The sum is made in 64 bits: 32767 rows of 32767 pixels at 32 bits need about 4.29e9 bytes,
    // more than int32_t holds. The colour table counts as the larger of the depth's own entries
    // and biClrUsed, the latter cut to 256.
    const int64_t entries = std::max<int64_t>(myDibColourEntries(bits), std::min<int64_t>(h.biClrUsed, 256));
    const int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    const int64_t need = h.biSize + 4 * entries + static_cast<int64_t>(kvui::DibRowBytes(h.biWidth, bits)) * rows;
    return need <= bytes;
}

// Draws the picture `name` of the window database at (x, y) of window.
int32_t drawPicture(Hwnd window, int32_t x, int32_t y, const char* name, int32_t length, int32_t rasterMode) {
    // Code 3 means no picture was found under the name, code 2 that the work area or a usable
    // figure could not be had. The result is 0 once the DIB has gone to ajwDrawDib.
    int32_t record = 0;
    {
        BxWindowDbScope scope;
        const int32_t saved = azerr;
        if (bxFindPicture(name, std::min(length, 16), &record) != 0) record = 0;
        azerr = saved;
        if (record == 0) return kv::fail(3);
        double* stream = nullptr;
        if (m_adgwbd(kPictureWords, &stream) != 0) return kv::fail(2);
        int32_t words = 0, status = 0;
        if (kv::forms::figureHooks().readFigure(record, stream, kPictureWords, &words, &status) != 0) {
            azerr = saved;
            return kv::fail(2);
        }
        words = std::clamp(words, 0, kPictureWords);
        int32_t header[2] = {};
        if (words >= 2) std::memcpy(header, stream, sizeof header);
        const auto* dib = reinterpret_cast<const uint8_t*>(stream + 1);
        // The first 8-byte word holds two values, the element code and the count of data words
        // after it; the DIB starts at the second word. With 101 words read and a count of 120,
        // min(100, 120) * 8 = 800 bytes are available, so an oversized count can't carry the check
        // past what was read.
        const int64_t available = std::min<int64_t>(words - 1, header[1]) * 8;
        if (words < 2 || header[0] != kPictureElementCode || !wholeDib(dib, available)) {
            azerr = saved;
            return kv::fail(2);
        }
        ajwDrawDib(window, x, y, 0, 0, dib, rasterMode);
    }
    return 0;
}

// Code 1 means no canvas or no cell rectangle; other codes come from drawPicture. A null name gets
// length 0, which bxFindPicture leaves unfound, so it ends as code 3.
int32_t pictureInCell(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, const char* name, bool atText,
                      int32_t rasterMode) {
    Hwnd canvas = nullptr;
    int32_t field = 0, l = 0, t = 0, r = 0, b = 0;
    bxFieldRecord(n, p, f, &canvas, &field);
    const int32_t saved = azerr;
    if (!canvas || bxCellRect(field, row, column, &l, &t, &r, &b, nullptr) != 0) {
        azerr = saved;
        return kv::fail(1);
    }
    if (atText) {
        int32_t ox = 0, oy = 0;
        bxFieldRecordTextOrigin(field, &ox, &oy);
        l += ox, t += oy;
    }
    return drawPicture(canvas, l, t, name, name ? static_cast<int32_t>(strnlen(name, 256)) : 0, rasterMode);
}

}  // namespace

extern "C" {

// The fills must come first, since they would cover whatever bxxdsp draws.
KV_EXPORT void bxRedrawPane(BxWindowNo n, int32_t p) {
    bxPaintPaneAndFields(n, p);
    bxxdsp(n, p);
}

KV_EXPORT void bxFillPaneBackground(BxWindowNo n, int32_t p) {
    const int32_t paneRec = pane(n, p);
    if (Hwnd h = paneWindowOf(paneRec))
        myFillRectPalette(h, 0, 0, word(paneRec, 7), word(paneRec, 8), word(paneRec, 12));
}

KV_EXPORT void bxPaintPaneAndFields(BxWindowNo n, int32_t p) {
    bxFillPaneBackground(n, p);
    const int32_t paneRec = pane(n, p);
    // Control panes get the background fill above but no field rectangles.
    if (!paneRec || !isCanvas(paneKind(paneRec))) return;
    const int32_t entries = entryCount(paneRec);
    for (int32_t f = 1; f <= entries; ++f) bxPaintField(n, p, f);
}

// Fills the field's rectangle with its cell colour and draws no text; text comes from the drawing
// list.
KV_EXPORT void bxPaintField(BxWindowNo n, int32_t p, int32_t f) {
    const int32_t paneRec = pane(n, p);
    const int32_t field = fieldOf(paneRec, f);
    Hwnd h = paneWindowOf(paneRec);
    if (!field || !h) return;
    int32_t w[16] = {};
    // Words 1 to 4 are x, y, width and height. A record with fewer than 6 words, or with no width
    // or height, is passed over.
    if (getN(field, 1, 16, w) < 6 || w[2] == 0 || w[3] == 0) return;
    int32_t sx = 0, sy = 0;
    const int32_t saved = azerr;
    // A pane without a usable scroll offset is painted as unscrolled.
    if (bxPaneScrollOffset(n, p, &sx, &sy) != 0) sx = sy = 0;
    azerr = saved;
    int32_t colour = 0;
    bxFieldCellColour(field, &colour);
    // A field at x = 200 in a pane scrolled by 50 is filled from 150. The subtraction is done in
    // 64 bits so that it can't overflow before coord takes the result.
    myFillRectPalette(h, coord(int64_t{w[0]} - sx), coord(int64_t{w[1]} - sy), w[2], w[3], colour);
}

// Walks the drawing list in stored order, so later entries are drawn over earlier ones. The low
// half of pane word 2 is the pane kind, which decides how some entries are handled; the high half
// is tested at the end.
KV_EXPORT void bxxdsp(BxWindowNo n, int32_t p) {
    kv::WorkLevel level("bxxdsp");
    kv::ByteWorkLevel bytes("bxxdsp");
    const int32_t paneRec = pane(n, p);
    const int32_t flags = word(paneRec, 2);
    const int32_t kind = low16(flags);
    Hwnd h = paneWindowOf(paneRec);
    const int32_t list = word(paneRec, 9);
    if (h && validRecord(list)) {
        const int32_t inUse = word(list, 1);
        // Word 1 of the list counts the words in use, itself included, so inUse - 1 words of
        // entries follow. They are held in a vector here, and the loop doesn't go back to the
        // record while drawing.
        const std::vector<int32_t> e = inUse > 1 ? words(list, 2, inUse - 1) : std::vector<int32_t>{};
        size_t at = 0;
        while (at + 1 < e.size()) {
            const int32_t length = e[at + 1];
            // The length includes the kind and length words. Zero or less would stop the walk
            // advancing, and an entry of 9 words with 8 left would be read past the end; either
            // one ends the whole walk.
            if (length <= 0 || static_cast<size_t>(length) > e.size() - at) break;
            const int32_t* v = e.data() + at;  // v[0] kind, v[1] length, v[2].. data
            std::string text;
            switch (v[0]) {
            case 1:
                // The entry stores v[6] and v[7] in the opposite order to the parameters: v[7] is
                // passed as pen width and v[6] as pen style.
                if (length >= 12)
                    bxDrawLineRepeat(h, v[2], v[3], v[4], v[5], v[7], v[6], std::min(v[8], kBxMostRepeats), v[9],
                                     v[10], v[11]);
                break;
            case 2: {
                if (length < 7) break;
                storedText(e, at, 7, 8, length, &text);
                const int32_t f = v[2];
                // For kind 3 a negative entry number sends the text to bxSetFieldValue instead of
                // into a cell, as happens for panes that are no canvas.
                const int32_t id = kind == 3 ? entry(paneRec, f) : 0;
                if (isCanvas(kind) && id >= 0) {
                    const int32_t saved = azerr;
                    bxCellTextFill(n, p, f, v[3], v[4], text.data(), static_cast<int32_t>(text.size()), v[5]);
                    azerr = saved;
                } else {
                    const int32_t saved = azerr;
                    bxSetFieldValue(n, p, f, text.data(), static_cast<int32_t>(text.size()));
                    azerr = saved;
                }
                break;
            }
            case 3: {
                if (length < 8) break;
                storedText(e, at, 8, 9, length, &text);
                // v[2] is the rotation; zero takes the plain text route.
                if (v[2] == 0) bxPaneText(n, p, v[3], v[4], v[5], text.data(), static_cast<int32_t>(text.size()), v[6]);
                else bxDrawTextRotated(h, v[3], v[4], v[2], v[5], text.data(), static_cast<int32_t>(text.size()), v[6]);
                break;
            }
            case 4: {
                if (length < 11 || kind == 2) break;
                storedText(e, at, 8, 12, length, &text);
                // Repeated text: v[8] is the count, v[9] and v[10] the steps. From x = 10 with
                // step 20 and count 3 the text lands at 10, 30 and 50. A negative count draws
                // nothing.
                const int32_t times = std::clamp(v[8], 0, kBxMostRepeats);
                for (int64_t k = 0; k < times; ++k)
                    bxPaneText(n, p, coord(v[3] + k * v[9]), coord(v[4] + k * v[10]), v[5], text.data(),
                               static_cast<int32_t>(text.size()), v[6]);
                break;
            }
            case 5: {
                if (length < 5 || kind == 2) break;
                storedText(e, at, 5, 6, length, &text);
                while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
                // A picture that can't be drawn doesn't stop the walk or leave its status in
                // azerr.
                const int32_t saved = azerr;
                bxdspc(n, p, v[2], v[3], text.data(), static_cast<int32_t>(text.size()));
                azerr = saved;
                break;
            }
            default: break;
            }
            // The breaks inside the switch leave only the switch, so an unknown or too short entry
            // is still stepped over by its length.
            at += static_cast<size_t>(length);
        }
    }
    // Runs even when the pane has no window or no valid list.
    if (paneRec && high16(flags) == 1)
        bxRelayoutScrollBars(n, p);
}

KV_EXPORT int32_t bxPaneText(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t font, const char* text,
                             int32_t length, int32_t colour) {
    Hwnd h = paneWindowOf(pane(n, p));
    if (!h) return kv::fail(1);
    kvui::HFONT handle = nullptr;
    bxFontHandle(font, &handle);
    ajwDrawTextPalette(h, x, y, text, length, colour, handle);
    return 0;
}

KV_EXPORT int32_t bxPaneTextFill(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t font, const char* text,
                                 int32_t length, int32_t colour) {
    const int32_t paneRec = pane(n, p);
    Hwnd h = paneWindowOf(paneRec);
    if (!h) return kv::fail(1);
    kvui::HFONT handle = nullptr;
    bxFontHandle(font, &handle);
    int32_t w = 0, ht = 0;
    // A negative length means null-terminated text; null text counts as 0 bytes.
    const int32_t bytes = !text ? 0 : length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
    bxEstimatedTextSize(handle, bytes, &w, &ht);
    // The filled area is an estimate from the byte count, in the pane's own background colour, and
    // must be laid down before the text.
    myFillRectPalette(h, x, y, w, ht, word(paneRec, 12));
    ajwDrawTextPalette(h, x, y, text, bytes, colour, handle);
    return 0;
}

KV_EXPORT void bxDrawLineRepeat(Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                                int32_t penStyle, int32_t count, int32_t dx, int32_t dy, int32_t colour) {
    if (!window) return;
    // The 64-bit counter keeps k * dx from overflowing. A count of 0 or less draws nothing.
    for (int64_t k = 0; k < count; ++k)
        ajwDrawLineWindow(window, coord(x1 + k * dx), coord(y1 + k * dy), coord(x2 + k * dx), coord(y2 + k * dy),
                          penWidth, penStyle, colour);
}

// Places the picture at the cell's text origin, where bxdspb uses the cell corner.
KV_EXPORT int32_t bxdspa(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* name) {
    kv::WorkLevel level("bxdspa");
    return pictureInCell(n, p, f, row, column, name, true, 0);
}

KV_EXPORT int32_t bxdspb(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* name) {
    kv::WorkLevel level("bxdspb");
    return pictureInCell(n, p, f, row, column, name, false, 0);
}

// Same place as bxdspb, but with raster mode 1.
KV_EXPORT int32_t bxdspbMask(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* name) {
    kv::WorkLevel level("bxdspb");
    return pictureInCell(n, p, f, row, column, name, false, 1);
}

// Takes x and y as window coordinates and applies no scroll offset.
KV_EXPORT int32_t bxdspc(BxWindowNo n, int32_t p, int32_t x, int32_t y, const char* name, int32_t length) {
    kv::WorkLevel level("bxdspc");
    Hwnd h = nullptr;
    bxPaneHandle(n, p, &h);
    if (!h) return kv::fail(1);
    return drawPicture(h, x, y, name, length, 0);
}

}  // extern "C"
