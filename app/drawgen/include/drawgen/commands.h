// The drawing-generation command (402) and its settings panel: the shown
// layers of the current model view become rows, the user confirms them and
// a drawing name, the hidden-line pass leaves the visible lines in the work
// database and they are copied into a new registered drawing, one drawing
// cell a row, shown in a drawing window: one undoable step "図面化".
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The settings panel (sub-windows 160 and 163). names: rows names of
// nameStride bytes, blank-padded; marks2 the hidden-surface marks, marks1
// the keep-3D marks (1 ○, 0 ×, -1 － fixed), read and written;
// drawingName receives the chosen name (capacity bytes, at most 60 used).
// 0 accepted (*eventCode -1) or left through another window's event (both
// event words kept for the caller); 1 cancelled (*eventCode -1); 2 a
// capacity below 9; else the callee's azerr x 1000 + step: 3 no free
// default name, 4 a sub-window cannot be opened, 5 a cell cannot be drawn,
// 6 key-in failed, 7 the names cannot be read, 8 no work buffer.
KV_EXPORT int32_t BZZSET(int32_t viewType, const char* names, int32_t nameStride, int32_t* marks2, int32_t* marks1,
                         int32_t rows, char* drawingName, int32_t nameCapacity, int32_t* subWindow, int32_t* eventCode);

// The command; status (also in azerr): 0 made or left, else the failure's
// code (message 10100 shown, everything rolled back).
KV_EXPORT int32_t bzzhyo(int32_t* subWindow, int32_t* eventCode);

// The layer-group cells of the current kind that exist and pass the
// filter (1 with figures and state 2 or 5, 2 with figures and state above 0
// but not 3, 3 with figures, else all) in the layer table's window;
// *notModel 1 when the current kind is sheet or drawing. 0.
KV_EXPORT int32_t bzCountCells(int32_t filter, int32_t* count, int32_t* notModel);
// The layer rows of the model: cells (row by row, in group order), their
// counts, the names (40 bytes a row); memo, comment and "ST" layers left
// out, cells of state above 0 and not 3 taken. 0, 1 more cells than
// capacity.
KV_EXPORT int32_t bzCollectRows(int32_t* cells, int32_t* counts, char* names, int32_t capacity, int32_t* rows);
// A new drawing group of that name, registered: 0; -1 an empty name, 1 no
// registry, 2 no record, 4 the key file refused it, 5 the name is taken.
KV_EXPORT int32_t bzNewDrawing(const char* name, int32_t length, int32_t* drawing, int32_t* keyFile);
// Layer and group commands' name for it.
KV_EXPORT int32_t b0NewDrawing(const char* name, int32_t length, int32_t* drawing, int32_t* keyFile);
// The window's state as the 17 words of a drawing's window-state record. 0,
// 1 not a window.
KV_EXPORT int32_t bzSaveWindowState(int32_t window, int32_t* record);
// A drawing cell of the drawing in the layer of firstCell, named name, its
// attributes those of firstCell. 0, else azerr x 1000 + step.
KV_EXPORT int32_t BZZCT1(int32_t window, int32_t drawing, int32_t firstCell, const char* name, int32_t nameLength,
                         int32_t* cell);
// The cell's attribute record pushed as the attribute stack's level 2
// (the stack cut back to 1 first); *count its words, 0 none. 0, 1 a window or
// cell not positive, 3 it cannot be read, 5 the stack cannot be cut.
KV_EXPORT int32_t bzCellAttributes(int32_t window, int32_t cell, int32_t* buffer, int32_t capacity, int32_t* count);
// The new drawing entered into the drawing kind's lists and the layer table.
KV_EXPORT void bzRegisterDrawing(int32_t drawing);

// The view windows' automatic-fit setting as this command reads it (2: a
// filled window fits its contents).
KV_EXPORT int32_t bzAutoFit(void);
KV_EXPORT void bzSetAutoFit(int32_t value);

KV_END_C

#ifdef __cplusplus
namespace kv::drawgen {

// What the panel reads from the user, replaceable by tests: the next
// event (0, or the input's failure), the cell the last event hit and a
// key-in into a cell (0 taken, 1 cancelled).
struct PanelInput {
    int32_t (*next)(int32_t* subWindow, int32_t* eventCode);
    void (*cell)(int32_t* subWindow, int32_t* pane, int32_t* field, int32_t* row, int32_t* column);
    int32_t (*keyIn)(int32_t subWindow, int32_t pane, int32_t field, const char* initial, int32_t initialLength,
                     char* buffer, int32_t capacity, int32_t* length);
    // A number typed into a cell (0 taken, 1 cancelled); null takes the
    // program's own.
    int32_t (*keyNumber)(int32_t subWindow, int32_t pane, int32_t field, const char* initial, int32_t initialLength,
                         char* buffer, int32_t capacity, int32_t* length) = nullptr;
};
// nullptr puts the program's own back.
void setPanelInput(const PanelInput* input);

// The hidden-line pass as the command runs it; tests put another in
// (nullptr: bzczdpr).
using RowPassFn = int32_t (*)(int32_t window, int32_t type, const int32_t* cells, const int32_t* counts,
                              const int32_t* marks2, const int32_t* marks1, const void* names, int32_t nameStride,
                              int32_t rows, int32_t clone, int32_t workDb, int32_t* rowRecords);
void setRowPass(RowPassFn pass);

}  // namespace kv::drawgen
#endif
