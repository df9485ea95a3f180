// Cells and fields: where fields and cells lie in their pane, the scroll
// offsets of panes, and the cell-drawing operations every dialog uses.
//
// A cell rectangle is left, top, right, bottom in pixels of the pane's
// window, right and bottom the first pixels outside. Colours are palette
// indices of the pane's colour table unless marked RGB (three int32 values).
// Texts are Shift-JIS with a byte length (negative: up to the terminator);
// the W forms take UTF-16 with the length in bytes.
//
// Invariants
//  - No record is read through an id of 0 or below, and an entry of the
//    wrong sort (a control where a field is asked for) counts as missing.
//  - Every drawing operation draws nothing for a cell that does not exist.
//  - A scroll offset that cannot be stored leaves the previous one in force.
#pragma once
#include <cstdint>

#include "forms/pool.h"
#include "hlwaz/export.h"
#include "kvui/font.h"
#include "kvui/window.h"

using kvui::Hwnd;

// The window value bxCellRectChecked gives for a missing cell.
inline Hwnd bxNoCellWindow() { return reinterpret_cast<Hwnd>(static_cast<intptr_t>(-1)); }

// The estimated width and height of a text of `bytes` bytes in a font
// (half-width characters half as wide as the font is high).
void bxEstimatedTextSize(kvui::HFONT font, int32_t bytes, int32_t* width, int32_t* height);

extern "C" {
// ---- geometry and records -------------------------------------------------------------------------
KV_EXPORT void bxFieldRecord(BxWindowNo n, int32_t p, int32_t f, Hwnd* canvas, int32_t* field);
KV_EXPORT void bxFieldEntryId(BxWindowNo n, int32_t p, int32_t f, int32_t* id);
KV_EXPORT void bxControlRecordId(BxWindowNo n, int32_t p, int32_t f, int32_t* id);
KV_EXPORT void bxPaneFlags(BxWindowNo n, int32_t p, int32_t* flags, int32_t* x, int32_t* y, int32_t* width,
                           int32_t* height);
KV_EXPORT void bxPaneFlagsRaw(BxWindowNo n, int32_t p, int32_t* flags, int32_t* x, int32_t* y, int32_t* width,
                              int32_t* height);
KV_EXPORT void bxFieldGeometry(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                               int32_t* height, int32_t* rows, int32_t* columns, int32_t* insetX, int32_t* insetY,
                               int32_t* cellWidth, int32_t* cellHeight, int32_t* font);
KV_EXPORT void bxFieldGeometryScrolled(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                                       int32_t* height, int32_t* rows, int32_t* columns, int32_t* insetX,
                                       int32_t* insetY, int32_t* cellWidth, int32_t* cellHeight, int32_t* font);
KV_EXPORT void bxFieldRect(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                           int32_t* height);
KV_EXPORT void bxFieldTextOrigin(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y);
KV_EXPORT void bxFieldRecordTextOrigin(int32_t field, int32_t* x, int32_t* y);
// 0; 1 no such cell, or a list cell scrolled out of view.
KV_EXPORT int32_t bxCellRect(int32_t field, int32_t row, int32_t column, int32_t* left, int32_t* top,
                             int32_t* right, int32_t* bottom, kvui::HFONT* font);
// As bxCellRect by address; the window bxNoCellWindow() and 1 when the cell is missing.
KV_EXPORT int32_t bxCellRectChecked(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, Hwnd* canvas,
                                    int32_t* left, int32_t* top, int32_t* right, int32_t* bottom,
                                    kvui::HFONT* font);
KV_EXPORT void bxFieldCellColour(int32_t field, int32_t* colour);
KV_EXPORT void bxCellColour(BxWindowNo n, int32_t p, int32_t f, int32_t* colour);
// 0; 1 the record is empty or unreadable; 2 no record, p beyond it or no entry.
KV_EXPORT int32_t bxPaneScrollOffset(BxWindowNo n, int32_t p, int32_t* x, int32_t* y);
// 0; 1 n out of range or the record cannot be had; 2 the entry cannot be stored.
KV_EXPORT int32_t bxSetPaneScrollOffset(BxWindowNo n, int32_t p, int32_t x, int32_t y);
// 1 when the field's pane or window cannot be found (outputs left as given).
KV_EXPORT int32_t bxFieldScrollOffset(int32_t field, int32_t* x, int32_t* y);

// ---- cell drawing: each takes the cell (n, p, f, row, column) first ---------------------------
KV_EXPORT void bxFillCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t colour);
KV_EXPORT void bxFillCellRgb(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const int32_t* rgb);
KV_EXPORT void bxPaintCellRgb(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const int32_t* rgb);
KV_EXPORT void bxInvertCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column);
KV_EXPORT void bxFrameCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t topLeft,
                           int32_t bottomRight, int32_t outer);
KV_EXPORT void bxFrameCellSwapped(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t topLeft,
                                  int32_t bottomRight, int32_t outer);
KV_EXPORT void bxCellText(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                          const char* text, int32_t length, int32_t textColour);
// Fills with the field colour (one higher when it equals the text colour; a
// negative text colour -c fills with c and writes in the field colour). 1 no cell.
KV_EXPORT int32_t bxCellTextFill(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* text,
                                 int32_t length, int32_t textColour);
KV_EXPORT void bxCellTextOnly(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* text,
                              int32_t length, int32_t textColour);
KV_EXPORT void bxCellTextFit(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                             const char* text, int32_t length, int32_t textColour);
KV_EXPORT void bxCellTextClip(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                              const char* text, int32_t length, int32_t textColour);
KV_EXPORT void bxCellTextBoxed(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                               const char* text, int32_t length, int32_t textColour, int32_t topLeft,
                               int32_t bottomRight, int32_t outer);
KV_EXPORT void bxCellTextBoxedW(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                const char16_t* text, int32_t length, int32_t textColour, int32_t topLeft,
                                int32_t bottomRight, int32_t outer);
KV_EXPORT void bxCellTextBoxedSwapped(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                      const char* text, int32_t length, int32_t textColour, int32_t topLeft,
                                      int32_t bottomRight, int32_t outer);
KV_EXPORT void bxCellTextBoxedSwappedW(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                                       int32_t fill, const char16_t* text, int32_t length, int32_t textColour,
                                       int32_t topLeft, int32_t bottomRight, int32_t outer);
KV_EXPORT void bxDrawButtonCell(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                const char* text, int32_t length, int32_t dx, int32_t dy, int32_t textColour);
KV_EXPORT void bxDrawButtonCellPressed(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                                       int32_t fill, const char* text, int32_t length, int32_t dx, int32_t dy,
                                       int32_t textColour);
// 1 when the field or its window is missing.
KV_EXPORT int32_t bxCellTextAligned(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t dx,
                                    int32_t dy, const char* text, int32_t length, int32_t textColour,
                                    int32_t fill);
// 1 when the cell does not exist.
KV_EXPORT int32_t bxCellTextAt(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t dx,
                               int32_t dy, const char* text, int32_t length, int32_t textColour);
// 0; 1 the pane is missing or of kind 0 or 2; 2 no window; 3 no such cell.
KV_EXPORT int32_t bxCellTip(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t toolId,
                            const char* text);
// Moves a text point within its limits by alignment mode 1-8.
KV_EXPORT void bxAlignTextPoint(int32_t mode, int32_t* x, int32_t* y, int32_t limitX, int32_t limitY);
// Draws a text aligned and turned by a mode word (alignment in its second
// byte, angle in tenths of a degree in its high half) with font number `font`.
KV_EXPORT void bxDrawTextRotated(Hwnd window, int32_t x, int32_t y, int32_t mode, int32_t font, const char* text,
                                 int32_t length, int32_t colour);
}
