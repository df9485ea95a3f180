// Field and cell geometry, pane scroll offsets and the cell-drawing family.
#include "forms/cells.h"

#include <cstring>
#include <string>

#include "forms/fonts.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwaz/codepage.h"
#include "toolkit.h"
#include "window/backbuffer.h"
#include "window/dock.h"
#include "window/gditext.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/wrappers.h"

namespace {

using namespace bx;

// A null text counts as empty whatever length says. A negative length means the text ends at its
// zero byte, and 0 or more is taken as the byte count without looking at the text. The drawing
// functions can therefore hand their own length argument straight through.
int32_t textLength(const char* text, int32_t length) {
    if (!text) return 0;
    return length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
}

// A cell found for drawing: its canvas, field record and rectangle.
struct Cell {
    // Filled by findCell and to be used only when it returned true, because a failed search can
    // leave some of the members set. The rectangle already has the pane's scroll offset taken off,
    // so it can go to the canvas as it is.
    Hwnd canvas = nullptr;
    int32_t field = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font = nullptr;
    // The difference is formed in 64 bits, so that extreme edges cannot overflow before coord
    // turns it back into 32 bits.
    int32_t width() const { return coord(int64_t{right} - left); }
    int32_t height() const { return coord(int64_t{bottom} - top); }
};
// Needs both a canvas and a field: bxFieldRecord can give a field with a null canvas, and then
// there is nothing to draw on. azerr is put back after the rectangle lookup, so a cell that does
// not exist leaves no trace there and the caller decides whether that is an error.
bool findCell(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, Cell* cell) {
    bxFieldRecord(n, p, f, &cell->canvas, &cell->field);
    if (!cell->canvas || !cell->field) return false;
    const int32_t saved = azerr;
    const bool ok = bxCellRect(cell->field, row, column, &cell->left, &cell->top, &cell->right, &cell->bottom,
                               &cell->font) == 0;
    azerr = saved;
    return ok;
}

// An invalid record gives 0, since bxFieldCellColour clears its output before it checks the
// record.
int32_t fieldColour(int32_t field) {
    int32_t c = 0;
    bxFieldCellColour(field, &c);
    return c;
}

// The colour rule: the fill and the text colour of a text on the field colour.
void colourRule(int32_t fieldFill, int32_t textColour, int32_t* fill, int32_t* ink) {
    *fill = fieldFill;
    *ink = textColour;
    // A negative text colour asks for reversed drawing: -5 on field colour 7 gives fill 5 and ink
    // 7. A text colour equal to the field colour would vanish, so 7 on 7 is drawn with ink 7 on
    // fill 8.
    if (textColour < 0) {
        *fill = -textColour;
        *ink = fieldFill;
    } else if (textColour == fieldFill) {
        *fill = fieldFill + 1;
    }
}

// The length may be raw or already counted by textLength; a counted one passes through unchanged.
// An empty text makes no drawing call.
void drawText(const Cell& c, int32_t x, int32_t y, const char* text, int32_t length, int32_t colour) {
    const int32_t n = textLength(text, length);
    if (n > 0) ajwDrawTextPalette(c.canvas, x, y, text, n, colour, c.font);
}

// Origin of the text in a cell: the text offset of a grid field, else its corner.
void textOrigin(const Cell& c, int32_t* x, int32_t* y) {
    // The offset stays 0, 0 for a field that is not a grid, which puts the text at the cell's
    // corner.
    int32_t ox = 0, oy = 0;
    bxFieldRecordTextOrigin(c.field, &ox, &oy);
    *x = coord(int64_t{c.left} + ox);
    *y = coord(int64_t{c.top} + oy);
}

// Converts UTF-16 to Shift_JIS for the byte-based drawing functions. The length is in bytes, not
// in characters, and a negative one means the text ends at a zero unit.
std::string narrow(const char16_t* text, int32_t bytes) {
    if (!text) return {};
    if (bytes < 0) {
        int32_t units = 0;
        while (text[units] != 0) ++units;
        // Kept in bytes so that both ways of giving a length meet in one unit: a text of 3 units
        // becomes 6 bytes here and is handed on as 3 units below.
        bytes = units * 2;
    }
    // Shift_JIS needs at most two bytes for a UTF-16 unit, so the byte count of the source is
    // enough; the 8 extra bytes also keep the buffer from being empty when the text is.
    std::string out(static_cast<size_t>(bytes) + 8, '\0');
    int32_t count = 0;
    const int32_t saved = azerr;
    // A failed conversion is treated as an empty text: the box is still drawn, without letters,
    // and azerr is put back as if nothing had happened.
    if (m_aaConvUTF16toSJIS(text, bytes / 2, out.data(), static_cast<int32_t>(out.size()), &count) != 0) count = 0;
    azerr = saved;
    out.resize(static_cast<size_t>(std::max(count, 0)));
    return out;
}

// A text in a cell inset by 2 pixels and framed by a bevel; the swapped
// bevel draws the text at the origin, the other aligns it by the field's mode.
void boxedText(bool swapped, int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
               const char* text, int32_t length, int32_t textColour, int32_t topLeft, int32_t bottomRight,
               int32_t outer) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return;
    // Two pixels stay free on each side for the bevel: a cell 20 wide is filled from left + 2 for
    // 16 pixels.
    myFillRectPalette(c.canvas, c.left + 2, c.top + 2, c.width() - 4, c.height() - 4, fill);
    if (swapped) ajwDrawBevelSwapped(c.canvas, c.left, c.top, c.width(), c.height(), topLeft, bottomRight, outer);
    else ajwDrawBevel(c.canvas, c.left, c.top, c.width(), c.height(), topLeft, bottomRight, outer);
    const int32_t bytes = textLength(text, length);
    // The return comes after the fill and the bevel, so an empty text still gives a finished empty
    // box.
    if (bytes == 0) return;
    int32_t ox = 0, oy = 0;
    bxFieldRecordTextOrigin(c.field, &ox, &oy);
    int32_t x = coord(int64_t{c.left} + ox), y = coord(int64_t{c.top} + oy);
    // The alignment sits in bits 8 to 15 of field word 6, so 0x0601 gives 6. The swapped form
    // forces 0 and so skips the alignment steps below.
    const int32_t mode = swapped ? 0 : lowByte(word(c.field, 6) >> 8);
    if (mode != 0) {
        // The limits are drawn in by the same offset as the origin. With an offset of 4,
        // right-aligned text ends 4 pixels before the right edge, just as left-aligned text starts
        // 4 pixels after the left one.
        bxAlignTextPoint(mode, &x, &y, c.right - ox, c.bottom - oy);
        ajwSetTextAlignMode(c.canvas, mode);
    }
    drawText(c, x, y, text, bytes, textColour);
    // The mode was set on the canvas and not on this one text, so it has to go back to 0 or it
    // would carry over to later texts on that canvas.
    if (mode != 0) ajwSetTextAlignMode(c.canvas, 0);
}

// The two looks differ in the bevel and in the order of bevel and fill. The text is placed by dx
// and dy from the cell's corner; the field's own text offset and alignment play no part here.
void buttonCell(bool pressed, int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                const char* text, int32_t length, int32_t dx, int32_t dy, int32_t textColour) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return;
    if (pressed) {
        myFillRectPalette(c.canvas, c.left + 2, c.top + 2, c.width() - 4, c.height() - 4, fill);
        ajwDrawBevelSwapped(c.canvas, c.left, c.top, c.width(), c.height(), 3, 4, 1);
    } else {
        ajwDrawBevel(c.canvas, c.left, c.top, c.width(), c.height(), 3, 4, 1);
        myFillRectPalette(c.canvas, c.left + 2, c.top + 2, c.width() - 4, c.height() - 4, fill);
    }
    if (textLength(text, length) != 0) drawText(c, c.left + dx, c.top + dy, text, length, textColour);
}

// The scroll record of n, made and set up when missing; 0 when it cannot be had.
int32_t ensureScrollRecord(int32_t n) {
    // A reference into the pool, so assigning id below also stores the record for the window. When
    // no record can be taken the slot stays 0, and the next call tries again.
    int32_t& id = bxWindowPool().scrollRecord[slot(n)];
    if (!validRecord(id)) {
        id = 0;
        int32_t made = 0;
        if (bxPoolTake(&made) != 0 || made == 0) return 0;
        id = made;
    }
    // Word 1 marks the record as set up and word 2 is the number of panes it covers, which starts
    // at 0. The mark is tested on old records too, so one whose set-up failed earlier is completed
    // here.
    if (word(id, 1) == 0) {
        const int32_t setUp[2] = {1, 0};
        if (putN(id, 1, 2, setUp) != 0) return 0;
    }
    return id;
}

// Fills out in the order x, y, width, height, rows, columns, insetX, insetY, cellWidth,
// cellHeight, font, the order giveGeometry relies on. A missing field or a record that is too
// short leaves 11 zeros.
void geometry(int32_t n, int32_t p, int32_t f, bool scrolled, int32_t* out) {
    std::fill(out, out + 11, 0);
    const int32_t field = fieldOf(pane(n, p), f);
    if (!field) return;
    int32_t w[15] = {};
    // The font of a grid field is word 13, so a record that gives fewer words cannot describe a
    // field.
    if (getN(field, 1, 15, w) < 13) return;
    out[0] = w[0], out[1] = w[1], out[2] = w[2], out[3] = w[3];
    // w[4] and w[5] are skipped: they are words 5 and 6, the owning pane's record and the kind and
    // alignment, which are not geometry.
    out[4] = w[6], out[5] = w[7], out[6] = w[8], out[7] = w[9], out[8] = w[10], out[9] = w[11];
    // The font number is the low byte of word 13 in a grid field and of word 15 in the other
    // kinds.
    out[10] = lowByte(fieldKind(field) == 1 ? w[12] : w[14]);
    if (scrolled) {
        int32_t sx = 0, sy = 0;
        const int32_t saved = azerr;
        // A pane without a stored scroll offset counts as unscrolled. That is a normal state, so
        // azerr is put back.
        if (bxPaneScrollOffset(n, p, &sx, &sy) != 0) sx = sy = 0;
        azerr = saved;
        out[0] = coord(int64_t{out[0]} - sx), out[1] = coord(int64_t{out[1]} - sy);
        out[6] = coord(int64_t{out[6]} - sx), out[7] = coord(int64_t{out[7]} - sy);
    }
}

// Callers pass null for values they do not want. The pointers must stay in the order in which
// geometry fills its array.
void giveGeometry(const int32_t* g, int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* rows,
                  int32_t* columns, int32_t* insetX, int32_t* insetY, int32_t* cellWidth, int32_t* cellHeight,
                  int32_t* font) {
    int32_t* outs[11] = {x, y, width, height, rows, columns, insetX, insetY, cellWidth, cellHeight, font};
    for (int i = 0; i < 11; ++i)
        if (outs[i]) *outs[i] = g[i];
}

}  // namespace

// Estimates from the byte count alone, without measuring the text. A font 16 high is taken as 8
// wide per byte, so 5 bytes give 40 by 16, and a two-byte character counts as two half widths.
void bxEstimatedTextSize(kvui::HFONT font, int32_t bytes, int32_t* width, int32_t* height) {
    int32_t half = 0, full = 0;
    if (font) {
        myFontHeight(font, &half, &full);
        // A font height can carry a minus sign, so its absolute value is taken before the half
        // width is derived from it.
        full = std::abs(full);
        half = full / 2;
    } else {
        // Without a font the current text metrics supply both numbers, and the half width is used
        // as given instead of being derived from the height.
        ajwTextMetrics(&half, &full);
    }
    *width = bytes * half;
    *height = full;
}

extern "C" {

// The outputs are cleared first, so a missing pane, a pane that is no canvas or a missing field
// gives null and 0. The two outputs are independent after that: a defined field is reported even
// when its pane has no canvas window.
KV_EXPORT void bxFieldRecord(BxWindowNo n, int32_t p, int32_t f, Hwnd* canvas, int32_t* field) {
    if (canvas) *canvas = nullptr;
    if (field) *field = 0;
    const int32_t paneRec = pane(n, p);
    if (!paneRec || !isCanvas(paneKind(paneRec))) return;
    const int32_t id = fieldOf(paneRec, f);
    if (!id) return;
    if (field) *field = id;
    Hwnd h = nullptr;
    // Word 1 of the pane record is the slot of its canvas. At 0 or below there is no slot to look
    // up, and the canvas stays null.
    if (const int32_t s = word(paneRec, 1); s > 0) myCanvasFromSlot(s, &h);
    if (canvas) *canvas = h;
}

// Gives the entry as the pane stores it, sign included. bxDefineControl enters controls of a kind
// 3 pane with a minus sign, so test for a value above 0 before using it as a field record.
KV_EXPORT void bxFieldEntryId(BxWindowNo n, int32_t p, int32_t f, int32_t* id) {
    if (!id) return;
    const int32_t paneRec = pane(n, p);
    *id = paneRec && isCanvas(paneKind(paneRec)) ? entry(paneRec, f) : 0;
}

KV_EXPORT void bxControlRecordId(BxWindowNo n, int32_t p, int32_t f, int32_t* id) {
    if (id) *id = controlOf(pane(n, p), f);
}

KV_EXPORT void bxPaneFlagsRaw(BxWindowNo n, int32_t p, int32_t* flags, int32_t* x, int32_t* y, int32_t* width,
                              int32_t* height) {
    int32_t w[8] = {};
    // A read that comes up short gives zeros throughout, so the caller never gets a half-filled
    // pane. w[1] is word 2, the kind, and w[4] to w[7] are words 5 to 8, as bxDefinePane writes
    // them.
    if (getN(pane(n, p), 1, 8, w) < 7) std::fill(w, w + 8, 0);
    if (flags) *flags = w[1];
    if (x) *x = w[4];
    if (y) *y = w[5];
    if (width) *width = w[6];
    if (height) *height = w[7];
}

KV_EXPORT void bxPaneFlags(BxWindowNo n, int32_t p, int32_t* flags, int32_t* x, int32_t* y, int32_t* width,
                           int32_t* height) {
    bxPaneFlagsRaw(n, p, flags, x, y, width, height);
    // Keeps the low 16 bits; a caller that needs the upper half takes bxPaneFlagsRaw.
    if (flags) *flags &= 0xFFFF;
}

KV_EXPORT void bxFieldGeometry(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                               int32_t* height, int32_t* rows, int32_t* columns, int32_t* insetX, int32_t* insetY,
                               int32_t* cellWidth, int32_t* cellHeight, int32_t* font) {
    int32_t g[11];
    geometry(n, p, f, false, g);
    giveGeometry(g, x, y, width, height, rows, columns, insetX, insetY, cellWidth, cellHeight, font);
}

KV_EXPORT void bxFieldGeometryScrolled(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                                       int32_t* height, int32_t* rows, int32_t* columns, int32_t* insetX,
                                       int32_t* insetY, int32_t* cellWidth, int32_t* cellHeight, int32_t* font) {
    int32_t g[11];
    geometry(n, p, f, true, g);
    giveGeometry(g, x, y, width, height, rows, columns, insetX, insetY, cellWidth, cellHeight, font);
}

// Position and size only, with the position moved by the pane's scroll offset: x 100 with an
// offset of 30 gives 70. The size is not touched, and a pane without an offset gives the stored
// position.
KV_EXPORT void bxFieldRect(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                           int32_t* height) {
    int32_t r[4] = {};
    if (const int32_t field = fieldOf(pane(n, p), f)) {
        getN(field, 1, 4, r);
        int32_t sx = 0, sy = 0;
        const int32_t saved = azerr;
        if (bxPaneScrollOffset(n, p, &sx, &sy) == 0) r[0] = coord(int64_t{r[0]} - sx), r[1] = coord(int64_t{r[1]} - sy);
        azerr = saved;
    }
    if (x) *x = r[0];
    if (y) *y = r[1];
    if (width) *width = r[2];
    if (height) *height = r[3];
}

KV_EXPORT void bxFieldRecordTextOrigin(int32_t field, int32_t* x, int32_t* y) {
    int32_t o[2] = {};
    // Words 15 and 16 hold the text offset only in a grid field. In the other kinds the same words
    // hold the font and the colour, so reading them without the kind test would give a nonsense
    // offset.
    if (validRecord(field) && fieldKind(field) == 1) getN(field, 15, 2, o);
    if (x) *x = o[0];
    if (y) *y = o[1];
}

KV_EXPORT void bxFieldTextOrigin(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y) {
    bxFieldRecordTextOrigin(fieldOf(pane(n, p), f), x, y);
}

// Turns a row and column, both counted from 1, into a rectangle on the canvas with the scroll
// offset taken off. The outputs are zeroed at the start and written again only at the very end, so
// each failure leaves zeros and a null font.
KV_EXPORT int32_t bxCellRect(int32_t field, int32_t row, int32_t column, int32_t* left, int32_t* top,
                             int32_t* right, int32_t* bottom, kvui::HFONT* font) {
    if (left) *left = 0;
    if (top) *top = 0;
    if (right) *right = 0;
    if (bottom) *bottom = 0;
    if (font) *font = nullptr;
    if (!validRecord(field)) return kv::fail(1);
    int32_t sx = 0, sy = 0;
    {
        const int32_t saved = azerr;
        if (bxFieldScrollOffset(field, &sx, &sy) != 0) sx = sy = 0;
        azerr = saved;
    }
    int32_t w[13] = {};
    getN(field, 1, 13, w);
    int32_t l = 0, t = 0, r = 0, b = 0;
    kvui::HFONT handle = nullptr;
    if (fieldKind(field) == 1) {
        const int32_t rows = w[6], columns = w[7];
        // Besides refusing cells outside the grid, this test guards the divisions below: a row and
        // column that pass it prove that rows and columns are at least 1.
        if (row < 1 || row > rows || column < 1 || column > columns) return kv::fail(1);
        // Field x, plus whole column steps, plus the inset, less the scroll. With x 10, width 100,
        // 4 columns, inset 2 and scroll 5, column 3 starts at 10 + 2 * 25 + 2 - 5 = 57. The step
        // is rounded down, so a width of 103 leaves 3 unused pixels at the right.
        l = coord(int64_t{w[0]} + int64_t{column - 1} * (w[2] / columns) + w[8] - sx);
        t = coord(int64_t{w[1]} + int64_t{row - 1} * (w[3] / rows) + w[9] - sy);
        // The cell size is stored separately from the step, so what the step has beyond it stays
        // as a gap between neighbouring cells.
        r = coord(int64_t{l} + w[10]);
        b = coord(int64_t{t} + w[11]);
        bxFontHandle(lowByte(w[12]), &handle);
    } else {
        const int32_t saved = azerr;
        // For the other field kinds bxtrsb places the cell. Whatever it leaves in azerr is
        // dropped, and a failure is reported as this function's own 1.
        const int32_t placed = bxtrsb(field, row, column, &l, &t, &r, &b, &handle);
        azerr = saved;
        if (placed != 0) return kv::fail(1);
        // Only the left and top edges move in by 1, so the rectangle gets one pixel smaller each
        // way: 10 to 30 becomes 11 to 30, which is 19 wide.
        l = coord(int64_t{l} - sx + 1), r = coord(int64_t{r} - sx);
        t = coord(int64_t{t} - sy + 1), b = coord(int64_t{b} - sy);
    }
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
    if (font) *font = handle;
    return 0;
}

KV_EXPORT int32_t bxCellRectChecked(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, Hwnd* canvas,
                                    int32_t* left, int32_t* top, int32_t* right, int32_t* bottom,
                                    kvui::HFONT* font) {
    Hwnd h = nullptr;
    int32_t field = 0;
    bxFieldRecord(n, p, f, &h, &field);
    const int32_t st = bxCellRect(field, row, column, left, top, right, bottom, font);
    // On failure the canvas output gets the value of bxNoCellWindow, not null. A null canvas with
    // status 0 means that the cell exists but its pane has no canvas window.
    if (canvas) *canvas = st == 0 ? h : bxNoCellWindow();
    return st == 0 ? 0 : kv::fail(1);
}

KV_EXPORT void bxFieldCellColour(int32_t field, int32_t* colour) {
    if (!colour) return;
    *colour = 0;
    if (!validRecord(field)) return;
    // Colours are stored one higher, so that 0 can mean not set while colour 0 is still possible,
    // stored as 1. An unset field takes the colour of its pane: word 5 leads to the pane record,
    // whose word 12 is the colour.
    const int32_t v = word(field, fieldKind(field) == 1 ? 14 : 16);
    *colour = v != 0 ? v - 1 : word(word(field, 5), 12);
}

KV_EXPORT void bxCellColour(BxWindowNo n, int32_t p, int32_t f, int32_t* colour) {
    bxFieldCellColour(fieldOf(pane(n, p), f), colour);
}

// Word 2 of the window's scroll record is the number of panes covered and word 2 + p leads to the
// entry of pane p, whose words 2 and 3 are the offset. On failure x and y are not written, so
// callers set them to 0 beforehand.
KV_EXPORT int32_t bxPaneScrollOffset(BxWindowNo n, int32_t p, int32_t* x, int32_t* y) {
    if (!inRange(n)) return kv::fail(2);
    const int32_t id = bxWindowPool().scrollRecord[slot(n)];
    if (!validRecord(id)) return kv::fail(2);
    bxPoolTouch(n);
    int32_t count = 0;
    // A record that covers no pane yet gives 1, while a missing record, pane or entry gives 2.
    // Callers in this file treat both as not scrolled.
    if (!get(id, 2, &count) || count == 0) return kv::fail(1);
    if (p < 1 || p > count) return kv::fail(2);
    const int32_t e = word(id, 2 + p);
    if (!validRecord(e)) return kv::fail(2);
    int32_t v[2] = {};
    if (getN(e, 2, 2, v) < 2) return kv::fail(1);
    if (x) *x = v[0];
    if (y) *y = v[1];
    return 0;
}

KV_EXPORT int32_t bxSetPaneScrollOffset(BxWindowNo n, int32_t p, int32_t x, int32_t y) {
    if (!inRange(n) || p < 1) return kv::fail(1);
    bxPoolTouch(n);
    const int32_t id = ensureScrollRecord(n);
    if (!id) return kv::fail(1);
    const int32_t count = word(id, 2);
    int32_t e = p <= count ? word(id, 2 + p) : 0;
    // Either p lies above the count or its word was never filled, as when pane 3 was scrolled
    // before pane 1. Both cases get a new entry.
    if (!validRecord(e)) {
        if (bxPoolTake(&e) != 0 || e == 0) return kv::fail(2);
        if (put(id, 2 + p, e) != 0) {
            // The record is not reachable from anywhere yet, so it has to be given back here or it
            // would be lost to the pool.
            release(e);
            return kv::fail(2);
        }
        // The count is raised only after the entry is in place, so a failure before this point
        // does not make the record cover a pane it has no entry for. It never goes down here.
        if (count < p && put(id, 2, p) != 0) return kv::fail(2);
    }
    const int32_t v[2] = {x, y};
    if (putN(e, 2, 2, v) != 0) return kv::fail(2);
    return 0;
}

// Climbs from the field to its pane by word 5, takes the pane number from word 4 and the window
// record from word 3, and the window number from word 2 of that. A zero on the way fails with 1;
// otherwise the status of bxPaneScrollOffset is passed on.
KV_EXPORT int32_t bxFieldScrollOffset(int32_t field, int32_t* x, int32_t* y) {
    const int32_t paneRec = word(field, 5);
    const int32_t p = word(paneRec, 4);
    const int32_t w = word(paneRec, 3);
    const int32_t n = word(w, 2);
    if (!validRecord(field) || !paneRec || !p || !w || !n) return kv::fail(1);
    int32_t sx = 0, sy = 0;
    const int32_t st = bxPaneScrollOffset(n, p, &sx, &sy);
    if (st != 0) return st;
    if (x) *x = sx;
    if (y) *y = sy;
    return 0;
}

// ---- drawing ----------------------------------------------------------------------------------

KV_EXPORT void bxFillCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t colour) {
    // The drawing functions without a status simply do nothing when the cell is not found or has
    // no canvas.
    Cell c;
    if (findCell(n, p, f, row, column, &c)) myFillRectPalette(c.canvas, c.left, c.top, c.width(), c.height(), colour);
}

KV_EXPORT void bxFillCellRgb(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const int32_t* rgb) {
    Cell c;
    if (rgb && findCell(n, p, f, row, column, &c)) myFillRectRgb(c.canvas, c.left, c.top, c.width(), c.height(), rgb);
}

KV_EXPORT void bxPaintCellRgb(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const int32_t* rgb) {
    bxFillCellRgb(n, p, f, row, column, rgb);
}

KV_EXPORT void bxInvertCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column) {
    Cell c;
    if (findCell(n, p, f, row, column, &c)) ajwInvertRect(c.canvas, c.left, c.top, c.width(), c.height());
}

KV_EXPORT void bxFrameCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t topLeft,
                           int32_t bottomRight, int32_t outer) {
    Cell c;
    if (findCell(n, p, f, row, column, &c))
        ajwDrawBevel(c.canvas, c.left, c.top, c.width(), c.height(), topLeft, bottomRight, outer);
}

KV_EXPORT void bxFrameCellSwapped(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t topLeft,
                                  int32_t bottomRight, int32_t outer) {
    Cell c;
    if (findCell(n, p, f, row, column, &c))
        ajwDrawBevelSwapped(c.canvas, c.left, c.top, c.width(), c.height(), topLeft, bottomRight, outer);
}

// The whole cell is filled, edges included, and the text goes on top at the field's text offset.
// Both colours are used as given; the reversing rule for negative text colours is not applied.
KV_EXPORT void bxCellText(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                          const char* text, int32_t length, int32_t textColour) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return;
    myFillRectPalette(c.canvas, c.left, c.top, c.width(), c.height(), fill);
    int32_t x = 0, y = 0;
    textOrigin(c, &x, &y);
    drawText(c, x, y, text, length, textColour);
}

// Takes its background from the field colour through colourRule, so a negative textColour draws
// reversed. Returns 1 when there is no such cell to draw.
KV_EXPORT int32_t bxCellTextFill(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* text,
                                 int32_t length, int32_t textColour) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return kv::fail(1);
    int32_t fill = 0, ink = 0;
    colourRule(fieldColour(c.field), textColour, &fill, &ink);
    myFillRectPalette(c.canvas, c.left, c.top, c.width(), c.height(), fill);
    int32_t x = 0, y = 0;
    textOrigin(c, &x, &y);
    drawText(c, x, y, text, length, ink);
    return 0;
}

// Leaves the background alone, so text drawn earlier in the cell shows through unless the caller
// fills first.
KV_EXPORT void bxCellTextOnly(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* text,
                              int32_t length, int32_t textColour) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return;
    int32_t x = 0, y = 0;
    textOrigin(c, &x, &y);
    drawText(c, x, y, text, length, textColour);
}

KV_EXPORT void bxCellTextFit(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                             const char* text, int32_t length, int32_t textColour) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    textOrigin(c, &x, &y);
    // Only the estimated area of the text is filled, starting at the text origin. The rest of the
    // cell keeps its pixels, and an empty text fills nothing because its width is 0.
    bxEstimatedTextSize(c.font, textLength(text, length), &w, &h);
    myFillRectPalette(c.canvas, x, y, w, h, fill);
    drawText(c, x, y, text, length, textColour);
}

KV_EXPORT void bxCellTextClip(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                              const char* text, int32_t length, int32_t textColour) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return;
    myFillRectPalette(c.canvas, c.left, c.top, c.width(), c.height(), fill);
    const int32_t bytes = textLength(text, length);
    // Tested after the fill, so an empty text clears the cell.
    if (bytes < 1) return;
    int32_t x = 0, y = 0;
    textOrigin(c, &x, &y);
    // The box runs from the text origin to the cell's right and bottom edges, so the text offset
    // shortens it: an offset of 4 in a cell 60 wide leaves 56.
    ajwDrawTextBox(c.canvas, x, y, c.right - x, c.bottom - y, text, bytes, textColour, c.font, 0, 3);
}

KV_EXPORT void bxCellTextBoxed(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                               const char* text, int32_t length, int32_t textColour, int32_t topLeft,
                               int32_t bottomRight, int32_t outer) {
    boxedText(false, n, p, f, row, column, fill, text, length, textColour, topLeft, bottomRight, outer);
}

KV_EXPORT void bxCellTextBoxedW(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                const char16_t* text, int32_t length, int32_t textColour, int32_t topLeft,
                                int32_t bottomRight, int32_t outer) {
    // The converted text lives in this local string until the drawing is done, and its size is
    // passed explicitly, so no terminator is needed. The length argument counts bytes of UTF-16.
    const std::string t = narrow(text, length);
    boxedText(false, n, p, f, row, column, fill, t.data(), static_cast<int32_t>(t.size()), textColour, topLeft,
              bottomRight, outer);
}

KV_EXPORT void bxCellTextBoxedSwapped(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                      const char* text, int32_t length, int32_t textColour, int32_t topLeft,
                                      int32_t bottomRight, int32_t outer) {
    boxedText(true, n, p, f, row, column, fill, text, length, textColour, topLeft, bottomRight, outer);
}

KV_EXPORT void bxCellTextBoxedSwappedW(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                                       int32_t fill, const char16_t* text, int32_t length, int32_t textColour,
                                       int32_t topLeft, int32_t bottomRight, int32_t outer) {
    const std::string t = narrow(text, length);
    boxedText(true, n, p, f, row, column, fill, t.data(), static_cast<int32_t>(t.size()), textColour, topLeft,
              bottomRight, outer);
}

KV_EXPORT void bxDrawButtonCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                const char* text, int32_t length, int32_t dx, int32_t dy, int32_t textColour) {
    buttonCell(false, n, p, f, row, column, fill, text, length, dx, dy, textColour);
}

KV_EXPORT void bxDrawButtonCellPressed(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                                       int32_t fill, const char* text, int32_t length, int32_t dx, int32_t dy,
                                       int32_t textColour) {
    buttonCell(true, n, p, f, row, column, fill, text, length, dx, dy, textColour);
}

KV_EXPORT int32_t bxCellTextAligned(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t dx,
                                    int32_t dy, const char* text, int32_t length, int32_t textColour,
                                    int32_t fill) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return kv::fail(1);
    // A negative fill keeps the background. The area is one pixel larger each way than in the
    // boxed forms: a cell 20 wide is filled for 17 pixels from left + 2.
    if (fill >= 0) myFillRectPalette(c.canvas, c.left + 2, c.top + 2, c.width() - 3, c.height() - 3, fill);
    const int32_t mode = word(c.field, 6);
    const int32_t alignment = lowByte(mode >> 8);
    int32_t x = c.left + dx, y = c.top + dy;
    // dx and dy act as a margin on both sides, since the limits are drawn in by the same amounts
    // as the start point.
    if (alignment != 0) bxAlignTextPoint(alignment, &x, &y, c.right - dx, c.bottom - dy);
    // The whole of word 6 goes along because its upper half is the angle. The font goes as a
    // number and not as the handle found with the cell, since a rotated font has to be made from
    // number and angle.
    bxDrawTextRotated(c.canvas, x, y, mode, lowByte(word(c.field, 13)), text, length, textColour);
    return 0;
}

KV_EXPORT int32_t bxCellTextAt(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t dx,
                               int32_t dy, const char* text, int32_t length, int32_t textColour) {
    Cell c;
    if (!findCell(n, p, f, row, column, &c)) return kv::fail(1);
    int32_t fill = 0, ink = 0, w = 0, h = 0;
    colourRule(fieldColour(c.field), textColour, &fill, &ink);
    // dx and dy count from 1 here, so 1, 1 is the cell's corner, unlike in bxCellTextAligned where
    // 0, 0 is.
    const int32_t x = c.left + dx - 1, y = c.top + dy - 1;
    bxEstimatedTextSize(c.font, textLength(text, length), &w, &h);
    myFillRectPalette(c.canvas, x, y, w, h, fill);
    drawText(c, x, y, text, length, ink);
    return 0;
}

// On a pane of kind 1 the tip covers a cell's rectangle on the canvas; on kind 3 it covers a whole
// control, and row and column are ignored. Status 1 is a wrong pane kind, 2 no window to attach
// to, 3 no such cell.
KV_EXPORT int32_t bxCellTip(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t toolId,
                            const char* text) {
    const int32_t paneRec = pane(n, p);
    const int32_t kind = paneRec ? paneKind(paneRec) : 0;
    if (kind != 1 && kind != 3) return kv::fail(1);
    if (kind == 1) {
        Hwnd canvas = nullptr;
        int32_t field = 0;
        bxFieldRecord(n, p, f, &canvas, &field);
        if (!canvas) return kv::fail(2);
        int32_t l = 0, t = 0, r = 0, b = 0;
        const int32_t saved = azerr;
        if (bxCellRect(field, row, column, &l, &t, &r, &b, nullptr) != 0) {
            azerr = saved;
            return kv::fail(3);
        }
        myAddTipRect(canvas, toolId, l, t, r, b, text);
        return 0;
    }
    const int32_t control = controlOf(paneRec, f);
    Hwnd h = nullptr;
    // Word 1 of a control record is its window slot; at 0 or below the control has no window,
    // which ends in status 2.
    if (control && word(control, 1) > 0) myControlFromSlot(word(control, 1), &h);
    if (!h) return kv::fail(2);
    myAddTipWindow(h, toolId, text);
    return 0;
}

// Modes 3 to 5 centre across, modes above 5 go to the right limit, and modes 1 and 4 centre
// downwards. Mode 4 with x 10 and limit 110 gives x 60. Other cases leave the coordinate as it
// came in.
KV_EXPORT void bxAlignTextPoint(int32_t mode, int32_t* x, int32_t* y, int32_t limitX, int32_t limitY) {
    if (mode >= 3 && mode <= 5) *x = (*x + limitX) / 2;
    else if (mode > 5) *x = limitX;
    if (mode == 1 || mode == 4) *y = (*y + limitY) / 2;
}

KV_EXPORT void bxDrawTextRotated(Hwnd window, int32_t x, int32_t y, int32_t mode, int32_t font, const char* text,
                                 int32_t length, int32_t colour) {
    const int32_t bytes = textLength(text, length);
    if (!window || bytes <= 0) return;
    // mode packs two values, the angle in the upper 16 bits and the alignment in bits 8 to 15, the
    // layout that bxddf2 stores in a drawing list.
    const int32_t angle = high16(mode);
    const int32_t alignment = lowByte(mode >> 8);
    kvui::HFONT handle = nullptr;
    bxFontHandleRotated(font, angle, &handle);
    if (alignment != 0) ajwSetTextAlignMode(window, alignment);
    ajwDrawTextPalette(window, x, y, text, bytes, colour, handle);
    if (alignment != 0) ajwSetTextAlignMode(window, 0);
    // Only a handle fetched for an angle other than 0 is deleted, and only after the drawing that
    // uses it. The handle for angle 0 does not belong to this function and must survive.
    if (angle != 0 && handle) ajwDeleteObject(handle);
}

}  // extern "C"
