// Shortcut keys: key codes and their text and display forms, the one
// registered-key table, the shortcut file of the menu database (item numbers
// to command and item names), the shortcut command files run under "BSGSFL",
// the dispatch of a pressed key, the key setup program "BSMAIN", the list of
// menus whose items may take keys, and the floating-menu switch.
//
// A key (ShortcutKey) is 2 bytes: modifiers (a blank for none, 1 Ctrl,
// 2 Shift, 3 both) and the virtual key ('A'-'Z', '0'-'9', F1-F24 as
// 0x70-0x87, Page Up 0x21, Page Down 0x22). Two blanks: no key.
// Statuses are returned and, when not 0, stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- key forms ----
// direction 0: the 2-byte code `from` into the 5-byte text `to`; otherwise
// the text `from` (at most 5 bytes, blank-padded or NUL-ended) into the code
// `to`. 0; 1 the input names no key (the output may be partly written).
KV_EXPORT int32_t bnKeyTextCode(int32_t direction, const char* from, char* to);
// An event key code (1-26 Ctrl letters, 65-123 characters, 401-424 F1-F24,
// 441 PgUp, 442 PgDn) and modifiers (0 none, 1 Ctrl, 2 Shift, 3 both) into
// a key. 0; 1 no shortcut form (byte 1 left blank).
KV_EXPORT int32_t bnKeyFromEvent(int32_t code, int32_t modifiers, char* key);
// The same routine as the dispatch knows it: (key code, modifiers, code out).
KV_EXPORT int32_t bnShortcutCode(int32_t code, int32_t modifiers, char* key);
// "Ctrl+Shift+F12" and the like (no NUL counted; one written when room is
// left). 0; 5 longer than size.
KV_EXPORT int32_t bnKeyName(const char* key, char* text, int32_t size, int32_t* length);

// ---- the registered-key table ----
// kind 0 binds the key to (command, item); any other kind to a copy of text.
// 0; 1 no memory (the table is left as it was).
KV_EXPORT int32_t bnShortcutAdd(int32_t kind, int32_t command, int32_t item, const char* text, int32_t length,
                                const char* key);
KV_EXPORT int32_t bnShortcutAddItem(int32_t command, int32_t item, const char* key);
KV_EXPORT int32_t bnShortcutAddText(int32_t kind, const char* text, int32_t length, const char* key);
// Removes the first entry with key (key not null) or else bound to (command,
// item); later entries move up. 0; 2 none.
KV_EXPORT int32_t bnShortcutRemove(const char* key, int32_t command, int32_t item);
KV_EXPORT int32_t bnShortcutRemoveKey(const char* key);
KV_EXPORT int32_t bnShortcutRemoveItem(int32_t command, int32_t item);
KV_EXPORT int32_t bnShortcutCount(void);
// The first entry with the key (the scan stops there whatever its kind).
// Kind 0: *command, *item, 0. A text entry: *kind and its text (copied when
// it fits size, *length its length) and 2; no entry: 2.
KV_EXPORT int32_t bnFindShortcut(const char* key, int32_t* command, int32_t* item, int32_t* kind, char* text,
                                 int32_t size, int32_t* length);
KV_EXPORT int32_t bnShortcutFindKey(const char* key, int32_t* command, int32_t* item, int32_t* kind, char* text,
                                    int32_t size, int32_t* length);
// The key of the first entry bound to (command, item); 2 none.
KV_EXPORT int32_t bnShortcutOfItem(int32_t command, int32_t item, char* key);
// The text of a text entry; 1 a menu-item entry or longer than size; 2 none.
KV_EXPORT int32_t bnShortcutText(const char* key, char* text, int32_t size, int32_t* length);
KV_EXPORT int32_t bnShortcutKind(const char* key, int32_t* kind);
// keys (2 bytes each), commands, items of every entry; 1 more than capacity.
KV_EXPORT int32_t bnListShortcuts(char* keys, int32_t* commands, int32_t* items, int32_t capacity, int32_t* count);
KV_EXPORT int32_t bnShortcutList(char* keys, int32_t* commands, int32_t* items, int32_t capacity, int32_t* count);
// Refuses a key already in the table; finds the item's menu and item again
// by name and adds a menu-item entry. 0; 1 taken or anything missing.
KV_EXPORT int32_t bnShortcutRegister(int32_t item, const char* key);
// Registers the item that the shortcut file gives number. 0; 1 the key is
// bound to a menu item already, or the number does not resolve.
KV_EXPORT int32_t bnShortcutAddByNumber(int32_t number, const char* key);

// ---- the shortcut file "SHTCUT  " of the menu database ----
// 0; 1 a record cannot be created; 3 the key file cannot be opened.
KV_EXPORT int32_t SHTCUT(void);
KV_EXPORT void bnShtcutClose(void);
// 0 with the names (each at most room bytes); 1 number not in the file;
// 2 the file cannot be opened; 3 the record's name has no blank; else minus
// the key file's status.
KV_EXPORT int32_t bnShtcutLookup(int32_t number, char* command, char* item, int32_t room, int32_t* commandLength,
                                 int32_t* itemLength);
// Writes entry number for "command item" (the menu builder); *record (when
// not null) the named record. 0; 1 no record; 2 the file cannot be opened;
// 3 a name holds a blank or is empty.
KV_EXPORT int32_t bnShtcutPut(int32_t number, const char* command, int32_t commandLength, const char* item,
                              int32_t itemLength, int32_t* record);
// Runs a shortcut command file under "BSGSFL  " (command 1: key text, item
// number). 0; the status of the program lookup or push.
KV_EXPORT int32_t bnRunBsgsfl(const char* path);
KV_EXPORT int32_t bnLoadShortcutFile(const char* path);

// ---- the menus whose items may take keys ----
// 0; 1 no memory.
KV_EXPORT int32_t bnInitFunctionList(void);
KV_EXPORT int32_t bnAddFunctionNames(const int32_t* ids, int32_t n);
KV_EXPORT int32_t bnFunctionCount(void);
// Entry i (0-based): the menu id, 0 outside; its name into name (NUL-ended).
KV_EXPORT int32_t bnFunctionAt(int32_t i, char* name, int32_t size);
KV_EXPORT void bnFreeFunctionNames(int32_t first);
KV_EXPORT void bnFreeShortcutTable(void);
KV_EXPORT void bnFreeKeyTables(void);

// ---- dispatch, programs and dialogs ----
// 0 an item ran; 1 no menu item for the key; 10 no work buffer.
KV_EXPORT int32_t BSSINP(int32_t code, int32_t modifiers);
KV_EXPORT int32_t bnRunShortcutItem(int32_t command, int32_t item);
// The key setup program. 0 ended; 1 a command with more than 20 arguments
// (reported with 10024 and the program pulled).
KV_EXPORT int32_t bnRunBsmain(void);
// The floating-menu switch (sub-window 282). An event of another window ends
// it and is handed back; the right button and closing give *event -1.
// 0; azerr * 1000 + 1 the window does not open; azerr * 1000 + 2 the wait failed.
KV_EXPORT int32_t bnFloatingMenuSwitch(int32_t* window, int32_t* event);
// The shortcut-key dialog: the items of the function list as a tree, the
// registered keys as a list; OK checks and saves. Events of other windows are
// ignored; the right button and closing give *event -1. 0 closed; 1 nothing
// to show; 2 the window, 3 the tree, 5 the list cannot be made; 4 a key's
// item is not in the tree.
KV_EXPORT int32_t bnShortcutDialog(int32_t* window, int32_t* event);
// The dialog on a free sub-window (*window 0) or laid out again (*window its
// number; at least 500 wide). 0; 1 a definition failed.
KV_EXPORT int32_t bnShortcutLayout(int32_t* window, int32_t x, int32_t y, int32_t* width, int32_t* height,
                                   int32_t* slot);
KV_EXPORT void bnShortcutHeaders(void);
// Draws the key list from a page line on. 0; 1 a key name cannot be made.
KV_EXPORT int32_t bnShortcutRows(int32_t line);
// The list's first shown entry, selected entry (0 none) and page rows.
KV_EXPORT void bnShortcutDialogState(int32_t* first, int32_t* selected, int32_t* pageRows);

KV_END_C
