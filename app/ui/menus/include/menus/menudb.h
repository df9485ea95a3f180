// The menu database: menus, pages and items as records found by name, their
// class words and data records, and the operations that change them (items
// switched on and off, the item action, creation, faces, texts, deletion).
//
// Every routine makes the menu database current on entry and gives the
// caller's current database back on every way out; bnOpenMenuDb alone leaves
// the menu database current. Ids are records of the menu database. Names are
// Shift-JIS bytes; the name index keys them by their first 12 bytes, full
// names decide.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- attach and close ----
// 0; 1 the control-block record cannot be made; the index's open status + 2.
KV_EXPORT int32_t bnOpenMenuDb(int32_t database);
// Closes every menu window, the name index, and detaches. Nothing when detached.
KV_EXPORT void bnCloseMenuDb(void);
KV_EXPORT int32_t bnMenuDbId(void);

// ---- lookup and registration ----
// length < 0: up to the NUL (trailing blanks kept); else up to a NUL within
// length, trailing blanks dropped. *id 0 when not registered.
KV_EXPORT void bnFindCommand(const char* name, int32_t length, int32_t* id);
// 0 (*id the new record); 1 registered already; 2 blank name; 4 no record;
// index status * 1000 + 3. Creation is whole or nothing.
KV_EXPORT int32_t bnRegisterName(const char* name, int32_t length, int32_t* id);
// Items of every page of menu named name ("*..." every item), at most capacity
// per call; *more 0 starts a search, 1 continues the same (menu, name) search.
KV_EXPORT void bnFindItemsByName(int32_t menu, const char* name, int32_t length, int32_t* ids, int32_t capacity,
                                 int32_t* count, int32_t* more);
// The first item of menu named name (a terminated text), the search ended;
// 0 when the menu has none.
KV_EXPORT int32_t bnFirstItemNamed(int32_t menu, const char* name);
KV_EXPORT void bnSearchItems(int32_t page, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor);
KV_EXPORT void bnFindPage(int32_t menu, int32_t value, int32_t* page);
// Name blank-padded to size; *length its length (at most size).
KV_EXPORT void bnRecordName(int32_t id, char* buffer, int32_t size, int32_t* length);

// ---- class words ----
KV_EXPORT int32_t bnKind(int32_t menu);
KV_EXPORT void bnSetKind(int32_t menu, int32_t kind);
KV_EXPORT int32_t bnOrientation(int32_t menu);
KV_EXPORT void bnSetOrientation(int32_t menu, int32_t orientation);
KV_EXPORT int32_t bnGripCode(int32_t menu);
KV_EXPORT void bnSetGripCode(int32_t menu, int32_t grip);
KV_EXPORT int32_t bnItemMenuFlag(int32_t item);
KV_EXPORT void bnSetItemMenuFlag(int32_t item, int32_t flag);
KV_EXPORT int32_t bnItemGroup(int32_t item);
KV_EXPORT void bnSetItemGroup(int32_t item, int32_t group);
KV_EXPORT int32_t bnClassWord1(int32_t record);
KV_EXPORT void bnSetClassWord1(int32_t record, int32_t value);
KV_EXPORT int32_t bnClassWord3(int32_t record);
KV_EXPORT void bnSetClassWord3(int32_t record, int32_t value);

// ---- geometry records (rectangle words 1, 5, 9) ----
// 0; 1 (azerr) the record cannot be made.
KV_EXPORT int32_t bnPutGeometry(int32_t firstWord, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT int32_t bnSetWindowRect(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT int32_t bnSetRectB(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT int32_t bnSetRectC(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);

// ---- condition and colour-table names, styles ----
// The record's condition name blank-filled to length.
KV_EXPORT void bnConditionName(int32_t record, char* buffer, int32_t length);
// 0; 1 the record cannot be made. A blank name removes it.
KV_EXPORT int32_t bnSetConditionName(int32_t record, const char* name, int32_t length);
KV_EXPORT int32_t bnSetPaletteName(int32_t menu, const char* name, int32_t length);
// words: frame kind, off bg, on bg, off text, on text, bevel 1, bevel 2.
KV_EXPORT int32_t bnSetStyle(int32_t record, const int32_t* words, int32_t count);

// ---- switching on and off ----
// 0; 1 the state record cannot be made.
KV_EXPORT int32_t bnsuat(int32_t menu, int32_t item);
KV_EXPORT void bnsuatTwin(int32_t menu, int32_t item);
KV_EXPORT int32_t bnAttachTree(int32_t menu, int32_t item);

// ---- item action (item negative: the alternative action) ----
KV_EXPORT int32_t bnItemAction(int32_t menu, int32_t item);
KV_EXPORT int32_t bnItemSetOn(int32_t menu, int32_t item);
KV_EXPORT int32_t bnItemActionMode(int32_t mode, int32_t menu, int32_t item);

// ---- creation and data ----
// 0; 4 no record, or a number other than 1 in a button strip.
KV_EXPORT int32_t bnAddPage(int32_t menu, int32_t number, int32_t* page);
KV_EXPORT int32_t bnAddNamedItem(int32_t page, const char* name, int32_t length, int32_t* item);
// Text face of font (0: font 1); *face 0 makes a new figure. 0; 4 refused.
KV_EXPORT int32_t bncdpr(const char* text, int32_t length, int32_t type, int32_t font, int32_t* face);
KV_EXPORT void bnLinkItem(int32_t item, int32_t which, int32_t face);
// Stores an element stream (a bitmap 110 or an image 135 first) as the off
// (kind 0) or on face of an item, rewriting the item's own face in place.
// 0; 4 no item or stream, or the face cannot be written.
KV_EXPORT int32_t bcSetItemPicture(int32_t item, int32_t kind, const double* image, int32_t length);
KV_EXPORT int32_t bnSetItemData(int32_t item, int32_t mode, const char* data, int32_t length);
// 0; 1 (azerr) longer than size (*length the size needed).
KV_EXPORT int32_t bnReadItemText(int32_t item, int32_t mode, char* buffer, int32_t size, int32_t* length);
KV_EXPORT int32_t bnReadItemTip(int32_t item, char* buffer, int32_t size, int32_t* length);
KV_EXPORT int32_t bnSetItemTip(int32_t item, const char* text, int32_t length);
// The off (which 0) or on face as an element stream; *count 0 none or too big.
KV_EXPORT void bnReadItemFace(int32_t item, int32_t which, double* buffer, int32_t capacity, int32_t* count);
// The record of the item's caption (its off face), 0 none.
KV_EXPORT int32_t bnItemCaptionRecord(int32_t item);
KV_EXPORT int32_t bnSetCurrentPage(int32_t menu, int32_t page);
KV_EXPORT void bnGetCurrentPage(int32_t menu, int32_t* page);
// Every page link of an item to its submenu (16 / 15).
KV_EXPORT void bnLinkSubmenu(int32_t item, int32_t submenu);
KV_EXPORT void bnLinkTwins(int32_t item, int32_t twin);

// ---- deletion ----
KV_EXPORT void bnDeleteRecord(int32_t mode, int32_t item);
KV_EXPORT void bnClearItem(int32_t mode, int32_t item);
KV_EXPORT void bnRemoveItem(int32_t ignored, int32_t item);
KV_EXPORT void bnDeletePage(int32_t page);
KV_EXPORT void bnDeleteMenu(int32_t menu);

// ---- button-strip cells ----
KV_EXPORT void bnGetCellSize(int32_t* width, int32_t* height);
KV_EXPORT int32_t bnSetCellSize(int32_t width, int32_t height);
KV_EXPORT void bnGetCellExtent(int32_t* width, int32_t* height);
KV_EXPORT int32_t bnSetCellExtent(int32_t width, int32_t height);

KV_END_C
