// Element display requests and the base figure group (key -2 of every
// window's element index): elements brought onto the screen, the group's
// lists removed, built and redrawn, and its STEM groups.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Elements new to a window get lists; elements shown already are taken off
// and drawn again. The last non-zero status of its steps, else 0.
KV_EXPORT int32_t aoDisp(const int32_t* elements, int32_t n);
// Removes group key's lists from the base group of w (0 every window):
// mode 1 or more only reads its record, 0 or below deletes it; mode 2
// journals nothing; mode -1 keeps the member records (word 8 = key).
KV_EXPORT void aobdel(int32_t w, int32_t key, int32_t rec, int32_t mode);
KV_EXPORT void aoBaseDel(int32_t key, int32_t mode);
// Builds the base group's display of group (0: the current window's STEM
// groups) for the targets of w (0 every window) through the group display.
// 0, or the status of the target preparation or of the group display.
KV_EXPORT int32_t aobdsp(int32_t w, int32_t key, int32_t group, int32_t arg, int32_t mode);
KV_EXPORT void aoBaseRedrawWin(int32_t w, int32_t group);
KV_EXPORT void aoBaseRedraw(int32_t group);
// 1 when element's class (relation 15) is named "STEM" and more.
KV_EXPORT int32_t aoIsStemGroup(int32_t element);
// The STEM groups of w's base group in batches: *n kept ids; *more the
// continuation (0 to start, 0 again when the listing ended).
KV_EXPORT void aoStemMembers(int32_t w, int32_t* ids, int32_t capacity, int32_t* n, int32_t* more);

}
