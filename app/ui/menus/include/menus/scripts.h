// Item scripts (compiled once, the compiled form kept in the menu database,
// queued as action levels of the command language), the by-name operations,
// and BNACMD, the command loop of the menu program "BNMENU".
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 0 queued (or nothing to run); 1 no script; azerr * 1000 + 2 the text did not
// compile; azerr * 1000 + 3 the command language refused the code.
KV_EXPORT int32_t bnicnd(int32_t item, int32_t mode);
// Queues the mode-1 script of the first item named item (itemLength bytes) of
// the menu named menu (menuLength bytes; -1 up to its terminator): 0 queued;
// 1 no such menu or item, or its script could not be queued.
KV_EXPORT int32_t bnRunItemNamed(const char* menu, int32_t menuLength, const char* item, int32_t itemLength);
KV_EXPORT int32_t bnReadItemCode(int32_t item, int32_t mode, int32_t* code, int32_t capacity, int32_t* length);
KV_EXPORT int32_t bnWriteItemCode(int32_t item, int32_t mode, const int32_t* code, int32_t length);
// How many texts bnicnd has compiled (for checks of the cache).
KV_EXPORT int32_t bnCompileCount(void);
KV_EXPORT void bnReadOnList(int32_t menu, int32_t* buffer, int32_t capacity, int32_t* count, int32_t* cursor);
KV_EXPORT void bnCheckItem(int32_t menu, int32_t item, int32_t flag);
// 0..n copied; -n (n the caption's length) when the buffer is shorter.
KV_EXPORT void bnDisplayCaption(char* buffer, int32_t size, int32_t* length);

// ---- by name (workers take text and length, wrappers a zero-terminated name) ----
KV_EXPORT int32_t bnSwitchOnByName(int32_t menu, const char* name, int32_t length);
KV_EXPORT int32_t bnPressByName(int32_t menu, const char* name, int32_t length);
KV_EXPORT int32_t bnActivateByName(int32_t menu, const char* name, int32_t length);
KV_EXPORT int32_t bnReleaseByName(int32_t menu, const char* name, int32_t length);
KV_EXPORT int32_t bnReleaseRunByName(int32_t menu, const char* name, int32_t length);
KV_EXPORT int32_t bnReleaseByNameEx(int32_t menu, const char* name, int32_t length);
KV_EXPORT int32_t bnRunItemsByName(int32_t menu, const char* name);
KV_EXPORT int32_t bnPressByNameZ(int32_t menu, const char* name);
KV_EXPORT int32_t bnActivateByNameZ(int32_t menu, const char* name);
KV_EXPORT int32_t bnReleaseByNameZ(int32_t menu, const char* name);
KV_EXPORT int32_t bnReleaseRunByNameZ(int32_t menu, const char* name);
KV_EXPORT int32_t bnReleaseByNameExZ(int32_t menu, const char* name);
KV_EXPORT int32_t bnActivateItem(int32_t menu, int32_t item);
KV_EXPORT int32_t bnActivateItemMode(int32_t menu, int32_t item, int32_t mode);
KV_EXPORT int32_t bnReleaseItemEx(int32_t menu, int32_t item);
KV_EXPORT int32_t bnReleaseItemMode(int32_t menu, int32_t item, int32_t mode);
// 9 when the group is outside 1-100 or empty.
KV_EXPORT int32_t bnReleaseGroup(int32_t group);

// ---- the menu program ----
// 0 finished; -1 ended by operation 23; 1; 2 "BNMENU" missing; push status *
// 1000 + 3; operation failure + 100000000.
KV_EXPORT int32_t BNACMD(void);
KV_EXPORT void bnNoOpHook(int32_t event, void* address);
KV_EXPORT void bnShareFace(int32_t item, int32_t which, int32_t other);
// Installs the menu-control services of the command language.
KV_EXPORT void bnInstallMenuControl(void);

KV_END_C
