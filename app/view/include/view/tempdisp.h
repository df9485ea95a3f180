// Temporary display elements: figure records of the session's work database
// displayed like drawing elements under the temporary pseudo keys of every
// window's index. A temporary id is the record id with bit 31 set; it is
// also the element's display key and GL list number.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT void aoTempIdMark(int32_t id, int32_t* out);
KV_EXPORT void aoTempIdStrip(int32_t id, int32_t* out);

// 1 while a command's preview figures are shown: lists built meanwhile carry
// record flag 0x8 and are drawn with the depth test passing.
KV_EXPORT extern int32_t PreviewFlag;
KV_EXPORT void aoSetPreviewFlag(int32_t on);
KV_EXPORT int32_t aoGetPreviewFlag(void);

// The temporary pseudo keys: pair 0 = (1, -5), pair 1 = (-3, -4).
KV_EXPORT extern const int32_t TempKeyTable[4];
// For each id the key of the pair (of all four) whose display set holds it
// in the first window that has it, 0 when none does. Starts in the current
// window and goes on through the view windows until every id has its key.
// 0; 1 (azerr 1) no current window, or a window without the keys.
KV_EXPORT int32_t aoTempKeysOf(int32_t pair, const int32_t* ids, int32_t n, int32_t* keys);
KV_EXPORT int32_t aoTempKeysOf4(const int32_t* ids, int32_t n, int32_t* keys);

// The records of marked ids and all they own deleted in the session's work
// database (the current database kept); nothing while none is open.
KV_EXPORT void aoTempDrop(const int32_t* ids, int32_t n);
// Removes temporary elements filed under key 1 or -5 from every window and
// deletes their records; aodelp2 removes the display alone. An id no window
// holds still has its record deleted.
KV_EXPORT void aodelp(const int32_t* ids, int32_t n);
KV_EXPORT void aodelp2(const int32_t* ids, int32_t n);

// The seven fixed pseudo entries of w's index (-1, -5, -2, -3, -6, 1, -4)
// and w's own-lists flag. 0 or azerr.
KV_EXPORT int32_t aoIdxInitPseudo(int32_t w);
// 1 when w's temporary lists are compiled in w's own context.
KV_EXPORT int32_t aoOwnLists(int32_t w);

}  // extern "C"
