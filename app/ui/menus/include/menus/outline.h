// The outline list: a tree shown in a scrolled grid field on three panes of a
// screen-toolkit sub-window (the list pane p, its vertical scroll bar p + 1
// and horizontal one p + 2). Rows have levels (the first 0, none more than
// one deeper than the row before), are indented by their level in cell
// columns of 24 pixels (4 text units each), carry columns of texts or
// pictures, expand and collapse, and hold a current row and a single or
// multiple selection. Lists live in numbered slots.
//
// Levels, texts and picture names stay the caller's and must outlive the
// list. Rows are 0-based in arguments and results unless said otherwise.
// Statuses are returned and, when not 0, stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Creates a list on panes p, p + 1, p + 2 of sub-window n; selection mode 0
// any row, 3 leaves and level-1 rows, other leaves only; multi 1 lets Ctrl
// and Shift extend the selection. 1 the panes are not all defined; 5 no
// slot or memory; 2 the layout failed.
KV_EXPORT int32_t olCreate(int32_t n, int32_t p, int32_t mode, int32_t multi, int32_t* slot);
// Defines the grid field and the two scroll bars for the current list. 1 a
// definition failed.
KV_EXPORT int32_t olLayout(int32_t n, int32_t p);
// olLayout for the list of a slot (after its window was resized). 1 bad slot
// or a definition failed.
KV_EXPORT int32_t olLayoutSlot(int32_t slot);
// 1 bad slot.
KV_EXPORT int32_t olDestroy(int32_t slot);
// 1 bad slot; 3 count 0; 4 a bad level sequence; 5 no memory.
KV_EXPORT int32_t olSetRows(int32_t slot, int32_t count, const int32_t* levels);
// kind 1 texts (NUL-ended, cut to (width / 24) * 4 bytes when width > 0),
// other kinds picture names (each row ceil(width / 24) * 4 units). 1 bad
// slot; 5 no memory.
KV_EXPORT int32_t olAddColumn(int32_t slot, int32_t kind, const char* const* texts, int32_t width);
// 1 bad slot, or no row on the first click.
KV_EXPORT int32_t olShow(int32_t slot);
// result: 0-4 click outcomes (1 a leaf made current, 2 a parent's text,
// 3 collapsed, 4 expanded), 5 vertical scroll, 6 horizontal, 7 resized,
// 8 wheel, 9 not for this list. 2 bad slot; 3 the panes cannot be rebuilt.
KV_EXPORT int32_t olHandleEvent(int32_t slot, int32_t window, int32_t code, int32_t* row, int32_t* column,
                                int32_t* result);
KV_EXPORT int32_t olCurrentRow(int32_t slot, int32_t* row);
// Selected rows from index cursor on, at most capacity; *cursor where to go
// on, 0 when none is left. 2 bad slot or arguments.
KV_EXPORT int32_t olSelectedRows(int32_t slot, int32_t* out, int32_t capacity, int32_t* count, int32_t* cursor);
// Makes row the selected and current one (-1 clears the selection), opening
// its parent and scrolling it into view. 1 bad slot or row.
KV_EXPORT int32_t olSelectRow(int32_t slot, int32_t row);
KV_EXPORT void olClearMarks(void);
KV_EXPORT void olRedraw(int32_t line, int32_t row);
// Draws rows first to last (line 0) or the page from line on. 1 bad slot; 2 no memory.
KV_EXPORT int32_t olDrawRows(int32_t slot, int32_t line, int32_t first, int32_t last);
// 1 bad slot or row.
KV_EXPORT int32_t olSetRowColor(int32_t slot, int32_t row, int32_t colour);
// Page line of a 0-based row of the current list (0 hidden, negative above
// the page); the 1-based row on a page line (0 none).
KV_EXPORT int32_t olRowToLine(int32_t row);
KV_EXPORT int32_t olLineToRow(int32_t line);

// Queries of a list for its users and tests (-1 for a bad slot or row).
KV_EXPORT int32_t olRowState(int32_t slot, int32_t row);    // 0 leaf, 1 expanded, 2 collapsed
KV_EXPORT int32_t olRowShown(int32_t slot, int32_t row);    // 1 visible
KV_EXPORT int32_t olRowColour(int32_t slot, int32_t row);   // text colour
KV_EXPORT int32_t olRowLength(int32_t slot, int32_t column, int32_t row);  // text units
KV_EXPORT void olPage(int32_t slot, int32_t* rows, int32_t* columns, int32_t* cellWidth, int32_t* top, int32_t* left);
KV_EXPORT int32_t olSlotCapacity(void);

// The defined panes of sub-window n in ascending order, at most capacity a
// call from *cursor on (0 first); *cursor 0 when complete. 2 n outside
// 1-500; 3 no definition.
KV_EXPORT int32_t bxgsno(int32_t n, int32_t* out, int32_t capacity, int32_t* count, int32_t* cursor);

KV_END_C
