// The menu entries the shell makes while the program runs: the drawings
// opened last in the file menu (above its exit item, a separator "dumy"
// below them) and the sub-items the sheet windows add under the sheet
// commands. Every entry carries the command text a pick runs.
//
// Invariants
//  - An entry's command text hands B1SDBN the drawing's name unchanged: the
//    name is written as a text literal with its quotes doubled, and a name the
//    literal cannot carry (too long, a character the reader would take
//    otherwise) is not listed.
//  - Item names stay unique for the whole run ("DB" + a serial number).
//  - The list in memory follows every add even while the file menu is
//    missing; the menu shows it once a rebuild finds the menu.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

struct RecentDbEntry {
    std::string name;
    int32_t item = 0;     // the entry's menu item, 0 none
    int32_t caption = 0;  // its caption record; negative: the bottom entry's mark
};

struct RecentDbList {
    int32_t capacity = 4;
    std::vector<RecentDbEntry> entries;  // 0 the most recent
    int32_t itemSerial = 0;
    int32_t separator = 0;  // the "dumy" item, 0 none
    int32_t menu = 0, subMenu = 0, anchor = 0;
};

RecentDbList& b1RecentList();
// The list and the sheet entries back to the start of a run (tests).
void b1ResetRecentList();
// The literal of a name in the command language ('...' with its quotes
// doubled); false when the literal cannot carry it unchanged.
bool b1RecentLiteral(const char* name, int32_t length, std::string& literal);
// The number of sheets with popup entries.
int32_t b1SheetEntryCount();

extern "C" {
KV_EXPORT void b1RecentAdd(const char* name, int32_t length);
KV_EXPORT void b1RecentMenu(int32_t* menu, int32_t* subMenu, int32_t* anchor);
// 0, or 1 when the file menu is not shown.
KV_EXPORT int32_t b1RecentRemoveSeparator(void);
// 0; 1 (azerr 1) no file menu; 2 (azerr 2) a record cannot be made.
KV_EXPORT int32_t b1RecentMakeItem(const char* name, int32_t length, int32_t* item, int32_t* text);
KV_EXPORT void b1RecentMenuBuild(void);
// Mode 1 a sheet window opened, 2 closed, 3 the sheet renamed, 4 state change.
KV_EXPORT void updateSheetMenuEntries(int32_t mode, int32_t windowNo, int32_t sheetNo, int32_t state);
// The count cleared, the fixed sheet items enabled, mode 1 for every sheet.
KV_EXPORT void b1RebuildSheetEntries(void);
}
