// The figure information window (sub-window 29 "図形情報チェック"): a
// figure's stream shown as rows of names and values, a value edited in its
// cell or in the text dialog; and the figure-change tool (tool 140 of
// B1TOOL) that picks a figure, shows it there and writes every edited value
// back as the undo step "図形変更".
//
// Invariants
//  - The window shows the rows of the stream buffer it holds; the buffer
//    always holds the figure's stream as last written (or read again after
//    a failed write).
//  - The tool frees its buffers and closes its windows on every way out.
#pragma once
#include <stdint.h>

#include "edit/figinfo.h"
#include "hlwaz/export.h"

KV_BEGIN_C

enum { kFigInfoWindow = 29, kFigInfoMinWidth = 374, kFigInfoRowHeight = 18 };

// Opens the window on a figure: mode 0 builds the rows (reading the figure
// when another one is loaded), 1 lays out and draws the rows it has. 0; 1
// the figure cannot be read, 2 the rows cannot be built, 3 the layout or
// the combo boxes, 4 the window cannot be shown (the window is closed).
KV_EXPORT int32_t c7FigInfoOpen(int32_t figure, int32_t mode);
KV_EXPORT void c7FigInfoClose(void);
// One event of the window; *event -1 when the tool is to go on waiting.
KV_EXPORT int32_t c7FigInfoEvent(int32_t* window, int32_t* event);
// Draws every row (row 0) or one row. 0; 4.
KV_EXPORT int32_t c7FigInfoDrawRows(int32_t row);
KV_EXPORT int32_t c7FigInfoLayout(int32_t rows);
KV_EXPORT int32_t c7FigInfoCombos(void);
KV_EXPORT void c7FigInfoResize(void);
// The rows and stream of the window, and the pending edit (row, bytes).
KV_EXPORT const struct FigInfoRowsState* c7FigInfoTable(void);
KV_EXPORT int32_t c7FigInfoFigure(void);
// Sets an edit as a cell key-in would (row of the table, new value bytes);
// the tool writes it back. 0; 1 the row is not editable.
KV_EXPORT int32_t c7FigInfoSetEdit(int32_t row, const void* value, int32_t bytes);

// The figure-change tool; event source and code in and out (on leaving 999
// ended, -1 cancelled). 0.
KV_EXPORT int32_t c7FigChange(int32_t* source, int32_t* event);
// The write-back of the pending edit to the figure shown: one undo step
// "図形変更", merged with the last one when it changed the same figure. 0;
// else the failing step's status (the step is aborted, the table rebuilt
// from the figure as stored).
KV_EXPORT int32_t c7FigChangeCommit(void);

KV_END_C
