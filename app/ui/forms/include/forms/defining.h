// Defining sub-windows in the window pool: the window and its frame style,
// dock side, origin and title, its panes, the fields and controls on them,
// and the fixed drawing list of each pane. Every change marks the definition
// changed, so that it reaches the window database when it leaves the pool.
//
// Invariants
//  - An entry of a pane is a field or a control and stays what it is: a
//    field is never defined over a control entry nor a control over a field
//    entry (1, nothing changed); field operations leave control entries alone.
//  - A cell-text entry of a canvas pane is the only one of its cell: adding
//    one deletes the cell's earlier ones first.
//  - A pool record is taken only after the sub-window being edited became the
//    most recently used definition, so making room never drops it.
#pragma once
#include <cstdint>

#include "forms/pool.h"
#include "hlwaz/export.h"

extern "C" {
// ---- sub-windows ------------------------------------------------------------------------------
// Loads n when stored, else takes a new window record; writes n, x, y,
// width, height. 1 n outside 1-500 or a width or height beyond
// +-kvui::kMaxWindowExtent; 2 no pool room (or the stored definition
// cannot be loaded; nothing changed then).
KV_EXPORT int32_t bxDefineWindow(BxWindowNo n, int32_t x, int32_t y, int32_t width, int32_t height);
// Caller's kinds 3-6 and -3 to -6 are stored as frame kind 3 or 4 with event
// flags; others as they are. The dock side is kept. 1 out of range; 2 not
// defined; 3 write failed.
KV_EXPORT int32_t bxSetWindowStyle(BxWindowNo n, int32_t kind, int32_t resizable, int32_t frameStyle,
                                   int32_t minimizeBox, int32_t maximizeBox);
// The style as the caller gave it; all 0 when n is out of range or not defined.
KV_EXPORT void bxWindowStyle(BxWindowNo n, int32_t* kind, int32_t* resizable, int32_t* frameStyle, int32_t* minimizeBox,
                             int32_t* maximizeBox);
KV_EXPORT void bxWindowKind(BxWindowNo n, int32_t* kind);
// 1 out of range; 2 not defined; 3 write failed; 4 open or hidden.
KV_EXPORT int32_t bxSetDockSide(BxWindowNo n, int32_t side);
KV_EXPORT void bxSetDockSideByRef(const int32_t* n, const int32_t* side, int32_t* status);
// 1 out of range or not defined; 2 write failed.
KV_EXPORT int32_t bxSetWindowOrigin(BxWindowNo n, int32_t x, int32_t y);
// Stores a NUL-terminated title in the window database. 0 (also without
// effect for an empty title or n out of range); 2 more than 80 bytes, or no
// record could be made.
KV_EXPORT int32_t bxSetWindowTitleText(BxWindowNo n, const char* title);
// The stored title (at most 40 bytes read, trailing blanks dropped) cut to
// capacity - 1 bytes and terminated; empty when none; nothing for capacity < 1.
KV_EXPORT void bxWindowTitle(BxWindowNo n, char* buffer, int32_t capacity);
// Drops n's title, stored tree, pooled copy, recency entry, edit state and state bits.
KV_EXPORT void bxDeleteWindowDef(BxWindowNo n);
// A number without definition, title or pooled copy, marked temporary; 0 when none.
KV_EXPORT int32_t bxFreeWindowNumber(void);

// ---- panes, fields, controls ------------------------------------------------------------------
// 1 kind outside 1-3, n out of range or not defined, p < 1, or a width or
// height beyond +-kvui::kMaxWindowExtent; 2 no room.
KV_EXPORT int32_t bxDefinePane(BxWindowNo n, int32_t p, int32_t kind, int32_t x, int32_t y, int32_t width,
                               int32_t height);
// 1 no such pane; 2 write failed.
KV_EXPORT int32_t bxSetPaneColour(BxWindowNo n, int32_t p, int32_t colour);
// Palette name, at most 8 bytes; a length below 1 changes nothing. 1 no such pane; 2 write failed.
KV_EXPORT int32_t bxSetPanePalette(BxWindowNo n, int32_t p, const char* name, int32_t length);
// 1 no such pane, not a canvas, or entry f a control; 2 no room.
KV_EXPORT int32_t bxDefineField(BxWindowNo n, int32_t p, int32_t f, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t rows, int32_t columns, int32_t insetX, int32_t insetY, int32_t cellWidth,
                                int32_t cellHeight, int32_t font);
// 1 no such field; 2 write failed.
KV_EXPORT int32_t bxSetFieldTextOffset(BxWindowNo n, int32_t p, int32_t f, int32_t x, int32_t y);
// Colour + 1 into the field's colour word; nothing when there is no field f.
KV_EXPORT void bxSetFieldColour(BxWindowNo n, int32_t p, int32_t f, int32_t colour);
KV_EXPORT void bxFieldFont(BxWindowNo n, int32_t p, int32_t f, int32_t* font);
// 1 no such pane, a pane without controls, or entry f a field; 2 no room.
KV_EXPORT int32_t bxDefineControl(BxWindowNo n, int32_t p, int32_t f, int32_t x, int32_t y, int32_t width,
                                  int32_t height, int32_t controlKind, int32_t font);
// The record of entry f of pane p into *record (0 none); its kind: 1 a
// field, 2 a control, 0 none.
KV_EXPORT int32_t bxItemRecord(BxWindowNo n, int32_t p, int32_t f, int32_t* record);
// The rectangle of field or control f; all 0 when missing.
KV_EXPORT void bxItemRect(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// The entry numbers of canvas pane p that hold fields, ascending from
// *resume (0 or 1: the first); *resume is where to go on when numbers filled
// up, else 0. 2 no such pane; 3 not a canvas.
KV_EXPORT int32_t bxListFieldNumbers(BxWindowNo n, int32_t p, int32_t* numbers, int32_t capacity, int32_t* count,
                                     int32_t* resume);
KV_EXPORT int32_t bxgfno(BxWindowNo n, int32_t p, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* resume);
// Deletes the pane's fields, drawing list and record; the pane count drops by
// one when p was the last pane. Nothing when the pane does not exist.
KV_EXPORT void bxDeletePane(BxWindowNo n, int32_t p);
// Deletes field or control f with its cell texts (and option and list records).
KV_EXPORT void bxDeleteField(BxWindowNo n, int32_t p, int32_t f);

// ---- drawing lists (each: 0; 1 no such pane; 2 no room) ---------------------------------------
KV_EXPORT int32_t bxAddPaneLine(BxWindowNo n, int32_t p, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                int32_t penWidth, int32_t penStyle, int32_t repeat, int32_t dx, int32_t dy,
                                int32_t colour);
// A free text with alignment 0-8 and angle in tenths of a degree; length 0 adds nothing.
KV_EXPORT int32_t bxddf2(BxWindowNo n, int32_t p, int32_t alignment, int32_t angle, int32_t x, int32_t y, int32_t font,
                         const char* text, int32_t length, int32_t colour);
KV_EXPORT int32_t bxAddPaneText(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t font, const char* text,
                                int32_t length, int32_t colour);
KV_EXPORT int32_t bxddf3(BxWindowNo n, int32_t p, int32_t x, int32_t y, int32_t font, const char* text, int32_t length,
                         int32_t colour, int32_t repeat, int32_t dx, int32_t dy);
// A cell text; on a canvas pane it replaces the cell's earlier ones.
KV_EXPORT int32_t bxddef(BxWindowNo n, int32_t p, int32_t field, int32_t row, int32_t column, const char* text,
                         int32_t length, int32_t colour);
// A picture by name, on a kind-1 pane only; 1 also for another kind or an empty name.
KV_EXPORT int32_t bximgd(BxWindowNo n, int32_t p, int32_t x, int32_t y, const char* name, int32_t length);
// Deletes the cell-text entries of (field, row, column) from a pane's drawing list.
KV_EXPORT void bxddel(int32_t paneRecord, int32_t field, int32_t row, int32_t column);
KV_EXPORT void bxDeleteCellTexts(BxWindowNo n, int32_t p, int32_t field, int32_t row, int32_t column);
// Frees the pane's drawing list; nothing for a missing pane.
KV_EXPORT void bxClearPaneDrawing(BxWindowNo n, int32_t p);
}
