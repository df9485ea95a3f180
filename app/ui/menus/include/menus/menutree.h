// The menu tree: menus and their items flattened into rows (depth, label,
// command and item), the paths of rows, the key list of the shortcut-key
// dialog (entries of a key and a tree row, sorted for display, checked and
// saved into the registered-key table), and the row snapshots of menu tree
// windows.
//
// Labels are 30-byte slots of a caller buffer, each followed by room for a
// zero byte (31 bytes a row). Statuses are returned and, when not 0, stored
// in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum { kBnLabelSlot = 31, kBnTreeRows = 1000, kBnKeyListMost = 100, kBnKeyName = 60 };

// The records under a menu object through the tree relation (35), or, for a
// menu without them, the items of its pages, and for an item the items of the
// menu it opens; batches with a cursor (0 first, 0 when complete).
KV_EXPORT void bnSubItems(int32_t record, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor);
KV_EXPORT void bnParentItems(int32_t record, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor);
// mode 1 links record under object (1 when there already); other modes unlink
// it (1 when not there).
KV_EXPORT int32_t bnSubItemLink(int32_t object, int32_t record, int32_t mode);
KV_EXPORT void bnItemCommand(int32_t item, int32_t* record, int32_t* command);
// 0; 1 more than capacity rows.
KV_EXPORT int32_t bnFlattenMenus(const int32_t* menus, int32_t count, int32_t capacity, int32_t* depths,
                                 char* labels, const char** references, int32_t* lengths, int32_t* commands,
                                 int32_t* items, int32_t* rows);
// 0; 1 a row <= 0 or a path longer than size; 2 the row's label longer than size.
KV_EXPORT int32_t bnItemPath(int32_t row, const int32_t* depths, const char* const* references,
                             const int32_t* lengths, char* name, int32_t size, int32_t* length);
// 0; 1 more than 100 registered keys; 2 a key whose item no tree row (from the
// second on) holds.
KV_EXPORT int32_t bnShortcutEntriesLoad(int32_t rows, const int32_t* commands, const int32_t* items, char* keys,
                                        int32_t* treeRows, int32_t* count);

// ---- the key list of the dialog (positions are 1-based in display order) ----
KV_EXPORT void bnKeyListClear(void);
// 0; 1 full (100 entries).
KV_EXPORT int32_t bnKeyListAdd(const char* key, int32_t treeRow, const char* name, int32_t length);
KV_EXPORT int32_t bnKeyListRemove(int32_t position);
KV_EXPORT int32_t bnKeyListSetKey(int32_t position, const char* key);
KV_EXPORT int32_t bnKeyListCount(void);
// The entry at a display position: its key, tree row and 60-byte name; 1 none.
KV_EXPORT int32_t bnKeyListAt(int32_t position, char* key, int32_t* treeRow, char* name);
// 1 by key, 2 by name, negative descending; the display order is sorted anew.
KV_EXPORT void bnKeyListSetSort(int32_t sort);
KV_EXPORT int32_t bnKeyListSort(void);
KV_EXPORT void bnShortcutSort(void);
// Entries by index (0-based): <0, 0, >0 as the sort key orders them.
KV_EXPORT int32_t bnShortcutCompare(int32_t a, int32_t b);
// 0 saved; 1 a row without key, 2 a repeated key (*position the display
// position, 1-based); 3 registration failed (the old keys stay); 4 the keys
// cannot be listed. Keys bound to texts are kept.
KV_EXPORT int32_t bnShortcutCheckSave(const int32_t* commands, const int32_t* items, int32_t* position);

// ---- menu tree windows ----
// A snapshot of the rows of a tree window. 1 no memory.
struct BnTreeSnap;
KV_EXPORT int32_t bnTreeSnapNew(int32_t window, int32_t slot, int32_t rows, const int32_t* depths,
                                const char* labels, const int32_t* commands, const int32_t* items,
                                struct BnTreeSnap** snap);
KV_EXPORT int32_t bnTreeSnapFree(struct BnTreeSnap* snap);
KV_EXPORT int32_t bnTreeSnapFind(int32_t window, struct BnTreeSnap** snap);
// The snapshot's slot, row count, and row r's depth, command, item and label.
KV_EXPORT int32_t bnTreeSnapRows(const struct BnTreeSnap* snap, int32_t* slot);
KV_EXPORT int32_t bnTreeSnapRow(const struct BnTreeSnap* snap, int32_t r, int32_t* depth, int32_t* command,
                                int32_t* item, const char** label);
// Lays a tree window out: window > 0 a new one (its outline list and
// snapshot of rows), window <= 0 the open window -window again (at least
// 100 x 100). 0; 1 a definition failed.
KV_EXPORT int32_t bnTreeWindowLayout(int32_t window, int32_t dock, int32_t x, int32_t y, int32_t* width,
                                     int32_t* height, const char* title, int32_t rows, const int32_t* depths,
                                     const char* labels, const int32_t* commands, const int32_t* items,
                                     struct BnTreeSnap** snap);

KV_END_C
