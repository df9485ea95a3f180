// Display services for commands outside the display: listings of what the
// display box buffer holds, the count of a window's lists, the sheet depth
// of an element and the attribute list of the element being built.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The first nWords words of key's kept records without the hidden mark
// (0x80) from *cursor on (0 starts), at most max records into dst; *count
// the records copied, *cursor where to go on (0 when all were delivered).
// A key the directory lacks: 0 and cursor 0.
KV_EXPORT void aoBufRecords(int32_t key, int32_t nWords, int32_t* dst, int32_t max, int32_t* count,
                            int32_t* cursor);
// aoBufRecords with one word: the display keys.
KV_EXPORT void aoBufKeys(int32_t key, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);
// The keys of the directory's entries, pseudo keys (-99..1) left out:
// filter 3 every entry, 1 flags 0x1 and 0x2 with records kept, 2 flag 0x2
// with records kept, others every entry with records kept. Resumable as
// aoBufRecords.
KV_EXPORT void aoBufEntryKeys(int32_t filter, int32_t* dst, int32_t max, int32_t* count, int32_t* cursor);
// The display records of w's entries with flags 0x1 and 0x2.
KV_EXPORT int32_t aoCountLists(int32_t w);
// Writes depth into prefix word 8 of elem and redraws it in the window that
// shows the sheet view holding it. 0; 2 (azerr 2) no sheet view leads to it.
KV_EXPORT int32_t aoSetSheetDepth(int32_t elem, float depth);
// Prefix word 8 of rec only.
KV_EXPORT void aoSetDepthWord(int32_t rec, float depth);
// Compiles the attribute list of the element the display target list
// prepares, when its first target's set has no references. 0; 15 (azerr
// 15) a GL step failed (9999 left as it came).
KV_EXPORT int32_t aoCompileTargetAttrs(void);

}  // extern "C"
