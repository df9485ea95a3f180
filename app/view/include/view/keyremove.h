// Elements taken out of a window's element index: their entries, the
// display sets no window uses any more, and the kind-5 journal record that
// undo replays.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Removes the index entries of n keys (items[0], items[stride], ...) from
// window w, releasing their overrides; a shared display set loses one user
// and, at none, leaves the root window's index too and is freed. Journals
// kind 5 (w, then 4 words per entry read). A negative w does nothing.
KV_EXPORT void aledst0(int32_t w, const int32_t* items, int32_t n, int32_t stride);
KV_EXPORT void aoDelKeys2(int32_t w, const int32_t* items, int32_t n);
KV_EXPORT void aoDelKeys5(int32_t w, const int32_t* items, int32_t n);
// Stride 1 in every view window of the current database (w 0), else in w.
KV_EXPORT void aoDelKeysAllWins(int32_t w, const int32_t* keys, int32_t n);
// Deletes every entry of a key set (its block stays) and drops the box
// cache; sets below 1 are ignored.
KV_EXPORT void alkadt(int32_t ks);
// Replays a kind-5 record (w, then 4 words per entry): the entries come
// back with their override slots cleared and *kind becomes 4; a kind-4
// record (w, then 4 words per entry) removes them again and becomes 5.
// 0; 2 (azerr 2) a damaged record; else the registration's status.
KV_EXPORT int32_t aoDelKeysReplay(int32_t* kind, const int32_t* payload, int32_t n);

}
