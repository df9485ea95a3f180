// Deleting an element's display lists from a window, rebuilding its
// attribute list and displaying a group's members again, each journaled for
// the display undo (kinds 3, 12, 10, 13).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Deletes the lists of n elements of window w given by their 5-word index
// entries. Options: 1 also the attribute list; 2 keep the display set; 4
// quiet (no erase, the drawing class untouched). Lists shared by more than
// one window are erased but kept, with their display set. Journals kind 12
// [w, 1, key] for a group entry (flag 0x20), else kind 3 runs of equal flag
// 8. The window is presented at the end.
KV_EXPORT void aodell(int32_t w, const int32_t* entries, int32_t n, int32_t options);
// Compiles element's attribute list again in every window context that
// holds it (a shared list once) and journals kind 10. 0; 15 (azerr 15) a
// list cannot be compiled (9999 kept when the renderer ran out of memory);
// the lists rebuilt before a failure are journaled all the same.
KV_EXPORT int32_t aoRebuildAttrList(int32_t element);
KV_EXPORT int32_t aoRecompileLists(int32_t element);
// Displays the members of group (its relation-4 chain, display keys their
// first relation-5 records) again in the windows that show it: at once in
// every target, or target by target where one displays the group as a whole
// (flag 0x20: passes 2, 1 and 3 without journal, the group's list drawn and
// its box widened by the members', the rectangle presented, kind 13 [window,
// 1, group] journaled). 0; 1 (azerr 1) the work arrays cannot be had.
KV_EXPORT int32_t aoGroupRedisplay(int32_t group);
KV_EXPORT int32_t aoBuildDeferred(int32_t group);

}
