// The docked material panels: the colour bar (286), the fill palette
// (287), the line panel (288), the material page (54) and the texture and
// light windows, their router and groups, the panel mode and the refresh.
//
// Handlers take (sub-window, event, buffer, capacity, count) and answer 0
// when they took the event (count words of attribute records in buffer,
// possibly none) or 1 when the caller is to offer it further.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The sub-windows of the panels in router order of their table: 286, 287,
// 288, 54, 246, 244, 243, 242 (the last modal, never routed).
KV_EXPORT int32_t bcPanelWindow(int32_t position);

// An event offered to the panels. count 0 first; a buffer below 400 words
// gives 2 (azerr 2); a window that is no panel 1 (azerr 1).
KV_EXPORT int32_t bcPanelDispatch(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t bcColorBarEvent(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t bcFillPaletteEvent(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity,
                                     int32_t* count);
KV_EXPORT int32_t bcLinePanelEvent(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);

// Opening and closing: 0, or 1 (azerr 1) when the window cannot be opened
// or shown. An already shown panel is left as it is.
KV_EXPORT int32_t bcOpenColorBar(void);
KV_EXPORT void bcCloseColorBar(void);
KV_EXPORT int32_t bcOpenFillPalette(void);
KV_EXPORT void bcRightButtonA(void);
KV_EXPORT int32_t bcOpenLinePanel(void);
KV_EXPORT void bcCloseLinePanel(void);
KV_EXPORT int32_t bcOpenMaterialWindow(void);
KV_EXPORT void bcRightButtonB(void);
KV_EXPORT int32_t bcOpenMaterialPanel(void);
KV_EXPORT void bcCloseMaterialPanel(void);
KV_EXPORT void bcCloseTexPanels(void);
KV_EXPORT void bcCloseTexBrowser(void);
KV_EXPORT void bcCloseTexRegister(void);
// Hides every panel, or brings back those open at the last hide.
KV_EXPORT void bcTogglePanels(void);
// The point input's panel commands 2-14 (the groups of the tool bar; 13 and
// 14 the texture browser and the registration window).
KV_EXPORT void bcPanelGroup(int32_t command);

KV_EXPORT void bcDrawColorBar(void);
KV_EXPORT void bcDrawFillPalette(void);
KV_EXPORT void bcDrawLinePanel(void);
// The cell's rectangle at (dx, dy) from its origin filled in a NORIXCOL entry.
KV_EXPORT void bcFillCellRect(int32_t window, int32_t pane, int32_t field, int32_t row, int32_t column, int32_t dx,
                              int32_t dy, int32_t width, int32_t height, int32_t colour);

// The panel mode: 1 the input attributes (set 1), 2 those being edited
// (set 2); other values change nothing. Slots that differ between the two
// sets go into change list A.
KV_EXPORT void bcSetPanelMode(int32_t mode);
KV_EXPORT int32_t bcPanelMode(void);
// Redraws the shown panels whose kinds are in change list A, then empties it.
KV_EXPORT void bcRefreshPanels(void);
// The tool bar's and the display menu's state from the open panels.
KV_EXPORT void bcSyncToolbars(void);
KV_EXPORT int32_t bcRefreshToolImages(void);
KV_EXPORT void bcPaintTexToolButtons(void);

// The kind 70-99 whose slot begins at word position of a set; -1 none.
KV_EXPORT int32_t bcAttrCodeOfSlot(int32_t position);
// The records of the listed kinds that are on (count 1 or more) of set 0-2,
// in kind order, stopping before the first that does not fit. The words
// written (also in *count).
KV_EXPORT int32_t bcCopyAttrs(int32_t set, const int32_t* codes, int32_t ncodes, int32_t* out, int32_t capacity,
                              int32_t* count);
KV_EXPORT int32_t bcCopyInputAttrs(const int32_t* codes, int32_t ncodes, int32_t* out, int32_t capacity,
                                   int32_t* count);
// The panel mode's line type and width.
KV_EXPORT void bcGetLineTypeWidth(int32_t* lineType, float* width);
// The material pick: a picked element's attributes into set 1.
KV_EXPORT int32_t bcMaterialPick(int32_t* window, int32_t* event);

// A stream (words 8-byte words; none: the set as it is) shown in the
// panels in mode 1 or 2.
KV_EXPORT void bcShowSetInPanels(int32_t set, const int32_t* stream, int32_t words);
// The page's panels drawn again at a drawing's set-up.
KV_EXPORT void bcResetPanelDisplay(void);
// The page's "反映" cell enabled (1) or greyed.
KV_EXPORT void bcApplyButtonState(int32_t on);
// A record's display attributes shown for a deferred edit in mode 2.
KV_EXPORT void bcShowLayerAttrs(int32_t record, int32_t window);
// Every kind of the set marked changed: the panels redrawn at the next refresh.
KV_EXPORT void bcMaterialChanged(int32_t flag);

// The colour bar's marks of user colour n (nothing outside 1-96).
KV_EXPORT void bcMarkColourCell(int32_t n);
KV_EXPORT void bcUnmarkColourCell(int32_t n);
// The fill-mode picture of the colour bar for the current set's fill.
KV_EXPORT void bcDrawFillModePicture(void);

}  // extern "C"

namespace kv::materials {

using PanelHandler = int32_t (*)(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);
// The handler of a panel built elsewhere (55, 243, 244, 246); null: the
// event goes on (1). Returns the previous one.
PanelHandler setPanelHandler(int32_t window, PanelHandler handler);
// The fill palette's list (0 no fill, negative solid, else a pattern
// number); null takes the hatch table again. For tests.
void setFillPaletteList(const int32_t* entries, int32_t count);
// 1 shown, -1 open but hidden, 0 closed.
int32_t panelState(int32_t window);
// The fill palette's grid and scroll flag now.
void fillPaletteGrid(int32_t* rows, int32_t* columns, int32_t* scroll, int32_t* first);
void setFillPaletteFirst(int32_t first);
// The panels' own state back to its start.
void resetToolPanels();

}  // namespace kv::materials
