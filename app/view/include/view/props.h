// The window property store and titles: keyed texts per view window ("KINO"
// the window's name, "SCAL" its scale text, "NAME" a sheet's title) whose
// values, in the order of the shared key list, make the window's title and
// its entry of the 表示 menu.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Writes the value (length bytes, 0..4000) of key (4 bytes) for window n,
// registering the key on its first use. 0; 1 (azerr 1) no such window or a
// window without a store; 2 the key list is full (10 keys); 3 the property
// area failed; 4 more than 4000 bytes.
KV_EXPORT int32_t awPutWinProp(int32_t n, const char* key, const char* data, int32_t length);
// Reads the value of key for window n into out (capacity bytes), *length
// its bytes. 0; 1 (azerr 1) no such window, the window lacks the key or the
// value does not fit; 2 the key was never registered or n has no item.
KV_EXPORT int32_t awgvlp(int32_t n, const char* key, char* out, int32_t capacity, int32_t* length);
// The values of every key n holds, in key-list order, concatenated into out
// (capacity bytes). 0 (length 0 for a window without an item); 1 (azerr 1)
// out full (*length what fitted); 2 no such window or no store; 3 area error.
KV_EXPORT int32_t awGetWinProps(int32_t n, char* out, int32_t capacity, int32_t* length);
// Writes n's "SCAL" text from its display scale ("    1/100", "    2");
// nothing for sub-views, perspective windows and windows without a store.
// 0; 1 (azerr 1) when the write fails.
KV_EXPORT int32_t awSetScaleTitle(int32_t n);
// Sets n's frame caption (at most 79 bytes, cut on a character boundary)
// and its 表示 entry from its properties. 0 or the status of awGetWinProps.
KV_EXPORT int32_t awRefreshWinTitle(int32_t n);
KV_EXPORT int32_t awUpdateFrameTitle(int32_t n);
// Sets n's frame caption alone from its properties (its 表示 entry keeps
// its label). 0 or the status of awGetWinProps.
KV_EXPORT int32_t awSetFrameCaption(int32_t n);
// Relabels n's item of the 表示 menu with text and checks it when n is the
// current window; nothing when the menu or the item is missing.
KV_EXPORT void awUpdateWinMenuItem(int32_t n, const char* text, int32_t length);

// The key list (4-byte keys as words) for the layout save and restore:
// count written (at most capacity); replaced by at most 10 keys.
KV_EXPORT int32_t awGetPropKeys(int32_t* keys, int32_t capacity);
KV_EXPORT void awSetPropKeys(const int32_t* keys, int32_t count);
// n's item as the layout saves it: word 1 the list end m, then the list's
// m words; *count 0 when n has none. 0; 1 (azerr 1) capacity too small.
KV_EXPORT int32_t awGetWinPropItem(int32_t n, int32_t* words, int32_t capacity, int32_t* count);
// Puts back an item of that form (count words). 0; 1 (azerr 1) no such
// window; 2 a damaged item (nothing stored); 3 the area failed.
KV_EXPORT int32_t awSetWinPropItem(int32_t n, const int32_t* words, int32_t count);

}  // extern "C"
