// The editors of attribute values by type, each modal: it owns the input
// until it returns and leaves no window open. Values are written into
// every record given at once; the caller brackets an editor with one undo
// step and aborts the step unless it answers 0.
//
// Shared arguments: the caller's event window and code (left there when
// the user turned to another window), the point-pick buffers the editor
// waits with (*count 0 whenever it returns), the item (negative: a new
// value is asked for even when the entry has one), the 1-based occurrence
// (0: no entry yet, a new one is appended) and the records.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Edits one number in sub-window 4 titled title: value is an int32_t
// (types 1, 22), a float (2) or a double (3), shown and replaced in place.
// 0 a new value was entered; 1 cancelled (an empty text included); 5 the
// user acted on another window (the event left in *window, *event); -1
// the type is not a number's or the window cannot be used (azerr -1).
KV_EXPORT int32_t ARMDBL(const char* title, int32_t* window, int32_t* event, double* point, int32_t* keys,
                         int32_t capacity, int32_t* count, int32_t type, void* value);
// The number of the item's entry through ARMDBL, stored on every record: 4
// bytes (types 1, 2, 22) or 8 (type 3). ARMDBL's status; -1 another type.
KV_EXPORT int32_t arEditNumber(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                               int32_t* count, int32_t item, int32_t occurrence, const int32_t* records,
                               int32_t recordCount);

KV_END_C
