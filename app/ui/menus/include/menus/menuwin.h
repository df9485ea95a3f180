// Menu windows: the table of open menu windows, item groups, the queue of
// items to repaint, command modes and greying, the refresh cycle, open
// requests and popups, showing, closing and the events of menu windows.
//
// Tables: MenuWindowTable (50 entries, 1-based in the interface unless a
// routine says 0-based), ItemGroupTable (groups 1-100), PendingItemQueue (50).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"
#include "kvui/window.h"

KV_BEGIN_C

enum {
    kMenuShown = 0x001,
    kMenuPageChanged = 0x002,
    kMenuReopened = 0x004,
    kMenuMove = 0x008,
    kMenuClose = 0x010,
    kMenuNoOnScript = 0x020,
    kMenuPopup = 0x040,
    kMenuPopupSaved = 0x080,
    kMenuKeep = 0x100,
    kMenuCloseWithItem = 0x200,
};

struct MenuWindowEntry {
    int32_t menu;
    int32_t flags;
    int32_t parent;
    int32_t item;
    int32_t page;
    int32_t window;
    char condition[8];
};

// ---- tables ----
// Entry i (1-based) of MenuWindowTable; null outside 1 .. 50.
KV_EXPORT struct MenuWindowEntry* bnMenuWindowEntry(int32_t entry);
KV_EXPORT int32_t bnMenuWindowCount(void);
KV_EXPORT void bnWindowIndex(int32_t menu, int32_t* index);
KV_EXPORT void bnMenuWindowOf(int32_t menu, int32_t* window);
// 0-based entry showing sub-window n, -1 none.
KV_EXPORT int32_t bnMenuOfWindow(int32_t window, int32_t* menu);
KV_EXPORT void bnSlotOfWindow(int32_t window, int32_t* entry);
KV_EXPORT void artgid(int32_t menu);
KV_EXPORT void bnRequestMode(int32_t mode);
// The requested mode, which the next refresh cycle applies.
KV_EXPORT int32_t bnRequestedMode(void);
KV_EXPORT int32_t bnAppliedMode(void);
KV_EXPORT void bnSwitchMode(int32_t mode);
KV_EXPORT void bnApplyModeMask(int32_t menu, int32_t page, int32_t mode);
// Mode mask of an item (bits 0x1, 0x2, 0x4; 0 always enabled).
KV_EXPORT void bnSetModeMask(int32_t item, int32_t mask);
KV_EXPORT int32_t bnModeMask(int32_t item);
KV_EXPORT void bnSuspendScripts(int32_t flag);
KV_EXPORT void bnSetItemDisabled(int32_t menu, int32_t item, int32_t flag);
KV_EXPORT void bnSetItemDisabledOne(int32_t menu, int32_t item, int32_t flag);
KV_EXPORT int32_t bnItemIsDisabled(int32_t item);
KV_EXPORT void bnReleaseItem(int32_t menu, int32_t item);
KV_EXPORT void bnSetGroupCurrent(int32_t menu, int32_t item, int32_t flag);
KV_EXPORT void bnGroupCurrent(int32_t group, int32_t* menu, int32_t* item);
KV_EXPORT void bnQueueItemRepaint(int32_t menu, int32_t item);
KV_EXPORT int32_t bnPendingCount(void);
KV_EXPORT void bnPendingEntry(int32_t index, int32_t* menu, int32_t* item);
KV_EXPORT int32_t bnFlushItemRepaints(void);
KV_EXPORT void bnDropPending(int32_t menu, int32_t item);
KV_EXPORT int32_t bnRefreshCycle(void);

// ---- open requests and popups ----
// *entry: 1-based, 999 the native tool bar, 0 refused.
KV_EXPORT void bnOpenSubmenu(int32_t menu, int32_t opener, const char* itemName, int32_t length, int32_t* entry);
KV_EXPORT void bnOpenMenuEntry(int32_t menu, int32_t opener, int32_t item, int32_t* entry);
KV_EXPORT int32_t bnPopupMenu(int32_t menu, int32_t parent);
KV_EXPORT int32_t bnPopupMenuMode(int32_t mode, int32_t menu, int32_t parent);
KV_EXPORT void bnPutBackPopup(void);
KV_EXPORT void bnForgetPopup(int32_t entry);
KV_EXPORT void bnSetNextPopupPos(int32_t x, int32_t y);
KV_EXPORT void bnUseNextPopupPos(int32_t flag);
KV_EXPORT void bnLastMousePos(int32_t* x, int32_t* y);
KV_EXPORT int32_t bnSelectItem(int32_t menu, int32_t page);
KV_EXPORT int32_t bnMoveMenu(int32_t menu, int32_t x, int32_t y);
KV_EXPORT void bnRefreshMenuWindow(int32_t menu);
KV_EXPORT void bnSetSubmenu(int32_t item, int32_t submenu);
KV_EXPORT int32_t bnPopupItemAtCursor(void);

// ---- dragging a floating button strip ----
// kind 1 start, 2 move, 0 drop; x, y the cursor on the screen. 0; 1 the
// frame shows no named button strip of the table, or no drag is active.
KV_EXPORT int32_t bnStripDrag(kvui::Hwnd frame, int32_t kind, int32_t x, int32_t y);
// StripDropRecord: drop kind (0 none, 1 floating, 2-5 dock side 1-4), cursor
// x and y, new top-left x and y, width, height.
KV_EXPORT void bnStripDropRecord(int32_t* record);
KV_EXPORT void bnClearStripDrop(void);

// ---- showing, closing, events ----
// 0-based entry. 0, or the failure (azerr).
KV_EXPORT int32_t bnShowMenuWindow(int32_t entry);
KV_EXPORT void bnCloseMenuWindow(int32_t entry);
// A popup (1-based entry) whose item was picked otherwise than by a click on
// it: closed at once as the click closes it (a kept one only put back).
KV_EXPORT void bnClosePickedPopup(int32_t entry);
KV_EXPORT void bnCloseAllMenuWindows(void);
KV_EXPORT int32_t bnOpenMenuWindow(int32_t entry);
KV_EXPORT int32_t bnMakeMenuWindow(int32_t entry);
KV_EXPORT int32_t bnDrawWindowPicture(int32_t entry);
KV_EXPORT int32_t bnMenuBackground(int32_t entry);
KV_EXPORT void bnItemPalette(int32_t record, char* text, int32_t size);
KV_EXPORT int32_t bndtre(int32_t entry);
KV_EXPORT void bnCopyItem(int32_t target, int32_t source);
KV_EXPORT void BNEWMN(int32_t menu);
KV_EXPORT void bnMenuEvent(int32_t* window, int32_t* event);
KV_EXPORT void bnNoteLayoutChange(int32_t menu);
KV_EXPORT int32_t bnLayoutChangeCount(void);
// Menu i (0-based, ascending ids) of the layout change set; 0 outside.
KV_EXPORT int32_t bnLayoutChangeAt(int32_t i);

// ---- sub-window frame words ----
// 0; 1 n outside 1-500; 2 not defined; 3 the write failed.
KV_EXPORT int32_t bxSetWindowFrame(int32_t n, int32_t kind, int32_t resizable, int32_t style, int32_t minBox,
                                   int32_t maxBox, int32_t dockSide, int32_t eventFlags);
KV_EXPORT int32_t bxSetWindowStyleFull(int32_t n, int32_t kind, int32_t resizable, int32_t style, int32_t minBox,
                                       int32_t maxBox, int32_t dockSide, int32_t eventFlags);
KV_EXPORT int32_t bxDockSide(int32_t n);
// The low 32 bits of the first parameter word of the message behind the last event.
KV_EXPORT void bxLastEventParam(int32_t* out);
// 0 with the sub-window, pane and position (from the sub-window's origin) of
// the last mouse event for codes 1-10 and 23; 2 n <= 0; 3 another code
// (outputs 0 in both). Also in azerr.
KV_EXPORT int32_t bxPointerEventPos(int32_t n, int32_t code, int32_t* window, int32_t* pane, int32_t* x, int32_t* y);

KV_END_C
