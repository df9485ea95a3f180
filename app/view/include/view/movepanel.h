// The view movement panel's values in single-line edits. The dialog names a
// value as a cell (pane 2, field 2 the eye, 4 the target, 6 near, far and
// the view angle; cells 1-3); the panels' definitions (sub-windows 123 and
// 124) put one edit there per cell, numbered in that order from 1.
#pragma once
#include <cstdint>

namespace kv::view {

// The edit control number of a cell of the movement panels; 0 when the
// address names no edit.
int32_t movePanelEdit(int32_t sub, int32_t pane, int32_t field, int32_t cell);

// Writes a value's text into its edit: true when the cell is one (the text
// is then written, or dropped when the panel has no such edit open), false
// when it is a drawn cell the caller draws.
bool movePanelEditText(int32_t sub, int32_t pane, int32_t field, int32_t cell, const char* text, int32_t length);

// The cell of the last event: for an event of a movement panel's edit the
// field and cell that edit stands for (row 1), otherwise the cell under the
// last mouse event (bxEventCell).
void movePanelEventCell(int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column);

// The text of a movement panel's edit cell (0; 1 when the address names no
// open edit), and the focus to that edit with its whole text selected.
int32_t movePanelCellText(int32_t sub, int32_t field, int32_t cell, char* out, int32_t capacity, int32_t* length);
void movePanelFocusCell(int32_t sub, int32_t field, int32_t cell);

}  // namespace kv::view
