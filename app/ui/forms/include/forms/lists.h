// List fields, the control helpers and the table inspector.
//
// A list field has its own row heights and column widths (records named by
// field words 9 and 10), display orders of rows and columns (words 11, 12),
// and scrolls by pixels (word 13 across, 14 down). Each data record is a
// count n and n values; with no record every row or column is an equal
// division of the field.
//
// Invariants
//  - Placing a cell never faults on a bad address: a missing field, a row or
//    column out of range or absent from its display order gives 2.
//  - The control helpers take a field entry as no control.
//  - The inspector closes its windows and deletes its own definition on
//    every way out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "forms/pool.h"
#include "hlwaz/export.h"
#include "kvui/font.h"
#include "kvui/window.h"

using kvui::Hwnd;

// Of a field record (grid fields: equal divisions and the natural order).
std::vector<int32_t> bxListRowHeights(int32_t field);
std::vector<int32_t> bxListColumnWidths(int32_t field);
std::vector<int32_t> bxListRowOrder(int32_t field);
std::vector<int32_t> bxListColumnOrder(int32_t field);

// The table number a script names: the digits after the first digit's
// start, at most 4 of them; -1 when the text holds no digit.
int32_t bxScriptTableNumber(const std::string& text);

extern "C" {
// 0; 1 the cell exists but lies (partly) outside the field's view (the
// rectangle is given); 2 no field, or row or column out of range or not shown.
KV_EXPORT int32_t bxtrsb(int32_t field, int32_t row, int32_t column, int32_t* left, int32_t* top, int32_t* right,
                         int32_t* bottom, kvui::HFONT* font);
KV_EXPORT void bxFieldGrid(BxWindowNo n, int32_t p, int32_t f, int32_t* rows, int32_t* columns);
KV_EXPORT int32_t bxListCellRect(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, Hwnd* canvas,
                                 int32_t* left, int32_t* top, int32_t* right, int32_t* bottom, kvui::HFONT* font);
KV_EXPORT void bxControlHandle(BxWindowNo n, int32_t p, int32_t f, Hwnd* control);
KV_EXPORT void bxControlRect(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                             int32_t* height, int32_t* kindWord, int32_t* fontWord, int32_t* spareWord);
KV_EXPORT void bxControlRectScrolled(BxWindowNo n, int32_t p, int32_t f, int32_t* x, int32_t* y, int32_t* width,
                                     int32_t* height, int32_t* kindWord, int32_t* fontWord, int32_t* spareWord);
KV_EXPORT void bxFieldControl(BxWindowNo n, int32_t p, int32_t f, Hwnd* control, int32_t* kindWord,
                              kvui::HFONT* font);
// Frames every cell of every grid field of n; 1 when n has no panes to list.
KV_EXPORT int32_t bxOutlineCells(BxWindowNo n);
// The cell an event addresses, by code. 0; 2 n not positive; 3 a code it does not handle.
KV_EXPORT int32_t bxEventTarget(BxWindowNo n, int32_t code, int32_t* subWindow, int32_t* pane, int32_t* field,
                                int32_t* row, int32_t* column);
// Runs the table inspector until it is closed; 0, or the failing step's code.
KV_EXPORT int32_t bxTableInspector(int32_t* eventWindow, int32_t* eventCode);
// Asks for a script (fileName: 261 bytes) and loads and opens its table.
// 0; 10 x the failing call's result + the step (11: the choice was cancelled).
KV_EXPORT int32_t bxInspectorOpenScript(int32_t* eventWindow, int32_t* eventCode, int32_t* table, char* fileName);
}
