// Entries of the external-commands menu: items added by command 623 to the
// pop-up menu "外部コマンド" that hangs from the menu "ツール".
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// A menu's item list: its current page, else its first; 0 when it has none.
int32_t b1MenuItemList(int32_t menu);

extern "C" {
// Adds an item with the caption whose action is the command text (";"
// appended when it does not end with one), making the "外部コマンド" item of
// "ツール" and its pop-up menu on first use. 0; 1 (azerr 1) no menu "ツール"
// or the pop-up's name cannot be registered; 2 (azerr 2) a record cannot be made.
KV_EXPORT int32_t b1AddExternalMenuItem(const char* caption, int32_t captionLength, const char* command,
                                        int32_t commandLength);
}
