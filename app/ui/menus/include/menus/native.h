// Native menus: the table of menus the platform shows (the menu bar of kind
// -1, its drop-downs -2, popups -3, the tool bar -4), their entries made from
// the items' off faces, and the native tool bar's buttons.
//
// MenuBarTable entries are 1-based; an entry holds the menu (negative while
// it must be rebuilt), the page shown (negative while not yet filled), the
// native handle (the tool bar's window for kind -4) and the parent menu.
// Command ids of native entries are the items' record ids, separators
// included.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"
#include "kvui/window.h"

KV_BEGIN_C

// ---- MenuBarTable ----
// Appends a native menu (kinds below 0 with a page); *index its entry or 0.
KV_EXPORT void bnAddMenuBarEntry(int32_t menu, int32_t parent, int32_t* index);
KV_EXPORT int32_t bnMenuBarCount(void);
// 0; 1 no such entry.
KV_EXPORT int32_t bnMenuBarEntry(int32_t index, int32_t* menu, int32_t* page, uintptr_t* handle, int32_t* parent);
// Overwrites an entry (marking it stale: a negative page or menu, handle 0).
// 0; 1 no such entry.
KV_EXPORT int32_t bnSetMenuBarEntry(int32_t index, int32_t menu, int32_t page, uintptr_t handle, int32_t parent);
// The entry of a menu (either sign), 0 none.
KV_EXPORT int32_t bnMenuBarIndex(int32_t menu);
// Builds an entry's native menu anew: a menu bar set on the main window for
// kind -1, the existing handle for -2, a popup otherwise. 0; 1 not made.
KV_EXPORT int32_t bnBuildNativeMenu(int32_t index);
KV_EXPORT int32_t bnBuildWinMenu(int32_t index);
// Builds the entries without handle or with a page not yet filled; 0 or the
// last failing build's result.
KV_EXPORT int32_t bnRefreshMenuBar(void);
// *flag 0 when id is an item of a page shown by a native menu, else 1.
KV_EXPORT void bnFindNativeItem(int32_t id, int32_t* flag);

// ---- entries ----
// type 0 append the item, 1, 3, 4 replace its text, 2 nothing. 0; 2 the face
// cannot be read.
KV_EXPORT int32_t bndtrw(int32_t menu, int32_t item, int32_t type);
KV_EXPORT int32_t bnAddNativeEntry(int32_t menu, int32_t item);
KV_EXPORT int32_t bnRenameNativeItem(int32_t menu, int32_t item);
// Inserts before the entry of command id before (nothing when it has none).
// 0; 2 face unreadable; 3 a text of 7984 bytes or more.
KV_EXPORT int32_t bndtrwi(int32_t menu, int32_t item, int32_t before);
// Deletes the entry of command id item (a separator's too) from the native
// menu showing menu; nothing when either is missing. Always 0.
KV_EXPORT int32_t bnDeleteMenuItem(int32_t menu, int32_t item);
// Deletes the entry just before that of command id item. 0; 1 the menu is
// not shown; 2 no entry for item, or none before it.
KV_EXPORT int32_t bnDeleteWinItemBefore(int32_t menu, int32_t item);
// which 0 off, 1 on face. 0 or the face writer's failure.
KV_EXPORT int32_t bnSetItemCaption(int32_t item, int32_t which, const char* text, int32_t length);

// ---- the native tool bar ----
// 0; 1 wrong kind or not registered; 2 the tool bar exists already.
KV_EXPORT int32_t bndwti(int32_t menu);
// type < 0 insert at position -type-1; 0-4 update. 0; 1 wrong kind; 2 no
// tool bar; 3 face no bitmap; 4 not stretched; 5 image refused.
KV_EXPORT int32_t bndtri(int32_t menu, int32_t item, int32_t type);
KV_EXPORT kvui::Hwnd bnToolBarWindow(void);
// At the program's end: the native menu table (menu bar, drop-downs,
// popups, tool bar) and the tool bar's image table are released; the next
// build starts them afresh.
KV_EXPORT void bnFreeToolbars(void);

// Refreshes until every registered native menu is built, its drop-downs
// filled too; 0 or the failing build's result.
KV_EXPORT int32_t bnBuildMenus(void);
// At start, once the main window and the settings are there: the tool bar
// "TOOLBAR" (unless a settings load opened it), and the dock order and
// strip layout a settings load asked for. 0, or bndwti's failure.
KV_EXPORT int32_t bnShowStartMenus(void);

KV_END_C

// Empties the table (the menu database it names was closed); the tool bar
// stays as it is.
void bnResetMenuBar();
