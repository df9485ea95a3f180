// The list table command (tool 123): the drawing's list tables in
// sub-window 40, created, deleted and opened; the definition editor of a
// table (the settings dialog 41, a table window defined at run time and the
// item list) and its column format dialog (sub-windows 42 and 43).
//
// Invariants
//  - Window 40, the editor's windows and the table window are closed on
//    every way out; the table window's definition is deleted with it.
//  - A table record is written only by a save of the editor, in one undo
//    step "属性一覧表生成" (the command merges its directory entry into it).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The command; both arguments are the event pair (sub-window, code) in and
// out. 0 the user left it (the last event stays for the caller); else the
// azerr value (1: the directory or window 40 could not be had, a deletion
// failed; or the editor's or the view's error).
KV_EXPORT int32_t arListTableCommand(int32_t* window, int32_t* event);

// The definition editor: *table the table to change, 0 for a new one (its
// id comes back). 0 ended (saved, cancelled, or left for another window:
// the event stays; -1 after save or cancel); 1 (azerr 1) no window could be
// had or the table reads back without columns, nothing saved.
KV_EXPORT int32_t arvihf(int32_t* table, int32_t* window, int32_t* event);

// The column format dialog for an item type: 42 width only (types -1, 1,
// 4, 16), 43 width and decimals (2, 3, 15, 18, 19, 20). 0 confirmed (the
// values set, event -1); 1 otherwise (event -1 after a cancel, else the
// event that ended it; other types at once with -1).
KV_EXPORT int32_t ARVIL3(int32_t type, int32_t* width, int32_t* decimals, int32_t* window, int32_t* event);

// The table view a table is opened in: link minus the id of the item named
// as the table (0 none). 0 left (event kept, -1 when the view ended
// itself); 1 the user asks to edit the definition; other values end the
// command with them.
typedef int32_t (*ArListTableView)(int32_t link, int32_t table, int32_t* window, int32_t* event);
// Binds the view (the start binds the table view arvohh); null puts back
// the stand-in, a view left at once (0, event -1).
KV_EXPORT void arListTableSetView(ArListTableView view);

KV_END_C

#ifdef __cplusplus
namespace kv::attributes {
// The wait of the command, the editor and the format dialog (aqPoint);
// tests give their events through it. Null puts aqPoint back.
using ListTableWait = int32_t (*)(int32_t* window, int32_t* event, double* point);
void setListTableWait(ListTableWait wait);
int32_t listTableWait(int32_t* window, int32_t* event, double* point);
// Events a waiting loop lets pass: releases, moves, frame changes, timers.
bool listTablePassive(int32_t event);
}  // namespace kv::attributes
#endif
