// The layer table window (sub-window 70): its layout, opening and closing,
// the display states of cells in view windows and their changes, the
// target window the table follows, its input handler, the popups, and the
// layer command with its layer and group dialogs.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Row height, layer-name column width and group column width in pixels.
typedef struct LayerTableViewState {
    int32_t window;
    int32_t rowHeight;
    int32_t nameWidth;
    int32_t groupWidth;
} LayerTableViewState;
KV_EXPORT extern LayerTableViewState LayerTableView;
// 1 while the layer table of one view window runs.
KV_EXPORT extern int32_t WinLayerTableBusy;

// ---- the window ----
// Lays the table out in the rectangle (it stays open or closed as it was);
// 0 or the screen toolkit's status.
KV_EXPORT int32_t b0LayerTableLayout(int32_t x, int32_t y, int32_t width, int32_t height);
// 0 shown (or already), 1 it cannot be opened or shown.
KV_EXPORT int32_t b0LayerTableOpen(void);
KV_EXPORT void b0LayerTableClose(void);
KV_EXPORT int32_t b0LayerToolbar(void);
KV_EXPORT void b0LayerTableToolbar(void);
// The display state 0-7 of a cell in a view window; -2 the cell holds no
// entry, -1 the window's element index has none for it.
KV_EXPORT int32_t b0LayerStateOfFig(int32_t window, int32_t cell);
// The state numbering applied to any element's index entry; *state 0 for
// window or element 0, -1 not indexed. 0.
KV_EXPORT int32_t b0ElemStateInWin(int32_t window, int32_t element, int32_t* state);
// The state popup of a clicked table cell: 0 chosen (*from, *to), 1
// cancelled (a foreign event stays in *window, *event), 2 input failure, 3
// the popup cannot be shown, 4 no popup for the field.
KV_EXPORT int32_t b0LayerStatePopup(int32_t field, int32_t row, int32_t column, int32_t* window, int32_t* event,
                                    int32_t* from, int32_t* to);
// Shows an entry's group and layer in a small sub-window near the mouse.
KV_EXPORT void b0ShowEntryInfo(int32_t subWindow, int32_t entry);

// ---- display states ----
// Flags of a state 0-7 (0 for others; -10 the bits 1 and 4).
KV_EXPORT int32_t b0StateFlags(int32_t state);
// Sets the state on the cells in one window (count 0: every cell of the
// current kind). -1 hides with a full repaint, -2 hides and drops display
// lists, 98/99 clear/set bit 8. 0; 9999 interrupted; 1 registration failed;
// index status x 1000 + 2.
KV_EXPORT int32_t b0SetCellStates(int32_t window, const int32_t* cells, int32_t count, int32_t state);
KV_EXPORT int32_t b0ShowInWindow(int32_t window, const int32_t* cells, int32_t count, int32_t state);
// Enters shared layer records into the element index of the window (every
// window with 0) displayed (mode non-zero) or with their display flags
// cleared (mode 0, so they are not drawn), redrawing a window that changed.
KV_EXPORT int32_t b0PartLayersShow(int32_t window, const int32_t* records, int32_t count, int32_t mode);
// Steps one cell in one window along the click cycle; *state the new state.
KV_EXPORT int32_t b0CellToggleInWin(int32_t window, int32_t cell, int32_t direction, int32_t* state);
// Steps a cell in the window, or in every window that can show it (window
// 0, or a model window in mode "ALL"); 1 for a cell below 1 or another kind.
KV_EXPORT int32_t b0CellToggle(int32_t window, int32_t cell, int32_t direction, int32_t* state);
// Sets the target mode 0 "CUR" / 1 "ALL" (held in reserve while 2 or 3).
KV_EXPORT void b0SetTargetMode(int32_t mode);
KV_EXPORT void b0SetLayerTarget(int32_t mode);

// ---- the target window ----
KV_EXPORT void cwSetLayerTableTarget(int32_t window);
KV_EXPORT void cwDropLayerTableTarget(int32_t window);
// Type 0 model, 1 drawing, 2 sheet, 3 keep the kind.
KV_EXPORT void b0LayerTableKind(int32_t type);
KV_EXPORT void cwShowSheetFunc(void);
KV_EXPORT void cwTargetModeBase(int32_t* mode);
KV_EXPORT int32_t cwTargetMode(void);
KV_EXPORT int32_t cwWinLayerTable(int32_t* window, int32_t* event, const double* point);
KV_EXPORT int32_t b0WinLayerPanel(int32_t* window, int32_t* event, const double* point);
KV_EXPORT void cwShowCurCellAttrs(void);
KV_EXPORT int32_t cwShowCurCellAttrsUndo(const int32_t* data, int32_t words);
// The coordinate-system figure of the current group of a kind, 0 none.
KV_EXPORT int32_t b0CurGroupCoordSys(int32_t kind);
KV_EXPORT int32_t b0ModelCurCoordSys(void);
KV_EXPORT int32_t b0DrawCurCoordSys(void);
KV_EXPORT int32_t b0SheetCurCoordSys(void);

// ---- input ----
// The layer table's input handler: 0 handled, 1 not its event, 2 the
// layout after a resize failed.
KV_EXPORT int32_t B0LPNT(int32_t* window, int32_t* event);
// Renames a group of the model (3) or drawing (2) kind (0 current); length
// -1 up to the NUL. 0; 2 bad length, id or not listed; 3 the name is taken;
// 4 another kind.
KV_EXPORT int32_t b0GroupRename(int32_t kind, int32_t group, const char* name, int32_t length);
KV_EXPORT void aqInputExtGet(int32_t* mode, int32_t* option);
KV_EXPORT void aqInputExtSet(int32_t mode, int32_t option);
// Drops the ids that are in the edit command's moving list.
KV_EXPORT void aqDropMovingIds(int32_t* ids, int32_t* count);

// ---- the layer command and its dialogs ----
KV_EXPORT int32_t B0MAIN(int32_t* window, int32_t* event);
// The layer dialog: name in/out (room 40), length in/out; 0 composed, 1
// cancelled, 2 cannot open, 4 cannot show.
KV_EXPORT int32_t B0SSLC(char* name, int32_t* length, int32_t* window, int32_t* event);
// The group dialog: name out (40 bytes, blank padded), floor height and FL
// in/out; 0, 1 cancelled, status x 1000 + 2 / + 3 open or show failed.
KV_EXPORT int32_t B0SGKC(char* name, double* height, double* level, int32_t* window, int32_t* event);
KV_EXPORT int32_t b0FloorRestore(const int32_t* record, int32_t words);
// Moves a model group to a new FL; 0, 1 more than 100 windows to follow.
KV_EXPORT int32_t b0SetGroupFL(int32_t group, double level);

KV_END_C

#ifdef __cplusplus
#include <array>

namespace kv::layers {
// The (from, to) of a press on field g, row k of state popup 72, 73 or 74
// (opened for corner row cornerRow); false where a press means nothing.
bool statePopupMeaning(int32_t popup, int32_t cornerRow, int32_t g, int32_t k, int32_t* from, int32_t* to);
// Sets the layer (pane 2) or group (pane 3) scroll bar of the shown table
// from the number of layers or groups.
void resetTableScroll(int32_t pane, int32_t count);
// Clears every cell of the table's cell, header, button and floor fields.
void blankTableFields();
// Flags of the states 0-7.
inline constexpr std::array<int32_t, 8> kStateFlags = {0, 2, 7, 8, 10, 15, 6, 14};
// The state of an index entry's flag word.
constexpr int32_t stateOfFlags(int32_t f)
{
    const int32_t p = (f & 8) != 0 ? 3 : 0;
    if ((f & 7) == 7) return p != 0 ? 5 : 2;
    if ((f & 6) == 6) return p != 0 ? 7 : 6;
    return ((f & 2) != 0 ? 1 : 0) + p;
}
// The click cycle: x -> ◎ -> ○ -> △ -> x on the low bits, bit 8 kept.
constexpr int32_t cycleFlags(int32_t f)
{
    const int32_t p = f & 8;
    int32_t next = 0;
    if ((f & 2) == 0) next = 7;
    else if ((f & 7) == 7) next = 6;
    else if ((f & 6) == 6) next = 2;
    else next = 0;
    return next | p;
}
// The state that follows a state in the click cycle.
constexpr int32_t cycleState(int32_t state)
{
    return stateOfFlags(cycleFlags(state >= 0 && state < 8 ? kStateFlags[static_cast<size_t>(state)] : 0));
}
}  // namespace kv::layers
#endif
