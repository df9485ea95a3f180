// The sheets' entries in the popup menus "シート削除", "シート編集" and
// "OPEN", the greying of the menu "シート" while no sheet exists, the
// caption of a sheet window, windows opened on sheet views with their
// member views, and the undo and redo of the entries.
//
// Invariants
//  - An entry's key is the sheet id as "%2d"; its label is the sheet's name
//    (at most 40 bytes) and "<1/%2d>" of the sheet view's denominator; its
//    command "%s %2d %2d;" (at most 49 bytes).
//  - Missing menus, items, names or view records end a menu operation
//    silently; the redraw switch is given back on every exit.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Sheets whose entries stand in the popup menus.
KV_EXPORT extern int32_t awSheetEntryCount;

// Greys (a 1) or enables (0) the named item of the menu "シート".
KV_EXPORT void awSetSheetMenuItem(const char* name, int32_t a);
KV_EXPORT void awDisableSheetMenu(void);
KV_EXPORT void awEnableSheetMenu(void);
KV_EXPORT void awAddSheetItem(const char* menu, const char* command, int32_t value, int32_t sheet);
KV_EXPORT void awRemoveSheetItem(const char* menu, int32_t sheet);
KV_EXPORT void awSheetItemCheck(const char* menu, int32_t sheet, int32_t state);
// The item keyed key of the popup menu named name shows label.
KV_EXPORT void awRelabelMenuItem(const char* name, const char* key, const char* label);
KV_EXPORT void awRenameSheetItem(int32_t window, const char* name, int32_t length, const char* menu, int32_t sheet);
// Rebuilds every sheet's entries; the size of the last batch of sheets.
KV_EXPORT int32_t awRebuildSheetMenu(void);
// Removes every sheet's entries and closes their windows; minus the number
// of sheets done, or 1 when the enumeration or a sheet failed. The undo
// journal is reset (the entries' callbacks would dangle).
KV_EXPORT int32_t awDropSheetEntries(void);
KV_EXPORT int32_t awDropSheetEntriesTo(int32_t* out);
// The caption "   < NAME - 1/DEN >" of a sheet window as its property "NAME".
KV_EXPORT void awSetSheetWinTitle(int32_t n);
// Opens a window on sheet view a (placement used when b is 1 and the view
// scale is off); *window 0 takes a free one. 0, or azerr 1 no free window,
// 2 no view record, 3 the binding failed, 4 the window failed to build.
KV_EXPORT int32_t awOpenSheetViewWin(int32_t a, int32_t* window);
KV_EXPORT int32_t awOpenSheetViewWinAt(int32_t a, const int32_t* placement, int32_t b, int32_t* window);
// Binds sheet view a's record to window b; 0, azerr 2 no record, 3 the binding failed.
KV_EXPORT int32_t awLoadViewFromSheet(int32_t a, int32_t b);
// Places sheet view a's member views as sub-views of window b, each marked
// as placed on b; nothing without window b.
KV_EXPORT void awAttachSheetViews(int32_t a, int32_t b);
// Re-creates sheet view a's member views as sub-views of window b, then
// fits and redraws; 0.
KV_EXPORT int32_t awRebuildSheetSubViews(int32_t a, int32_t b);
// The undo journal's restore of entries: context {kind, window, sheet,
// state[, old scale, new scale]}; 1 for events 0 and 1.
KV_EXPORT int32_t awSheetEntryUndo(int32_t* context, int32_t event);

}  // extern "C"
