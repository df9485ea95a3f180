// The element-creation command's layer helpers: ids of the n-th layer of
// each kind, and a layer's name by kind.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum { kApSourceElements = 10000 };

// The existing elements a new figure was made from: the generators fill it,
// the element-creation command deletes them after the pass (unless the
// keep-source setting is on) and empties it.
struct SourceKeyList {
    int32_t count;
    int32_t numbers[kApSourceElements];
};
KV_EXPORT extern struct SourceKeyList SourceElementList;

// The id of the n-th layer of kind 3 (model), 2 (drawing) or 1 (sheet); 0
// out of range.
KV_EXPORT int32_t b0ModelLayerId(int32_t n);
KV_EXPORT int32_t b0DrawingLayerId(int32_t n);
KV_EXPORT int32_t b0SheetLayerId(int32_t n);
// Older names.
KV_EXPORT int32_t b0DrawLayerIdN(int32_t n);
KV_EXPORT int32_t b0SheetLayerIdN(int32_t n);
// The name of a layer of the kind (0: the current kind): copied to name (at
// most capacity bytes, not terminated) with its length; *length 0 when the
// layer is not one of the kind's. 1 when the name was cut to capacity, else 0.
KV_EXPORT int32_t b0LayerNameOf(int32_t kind, int32_t layer, char* name, int32_t capacity, int32_t* length);

// The element-creation command: mode 1-6 (negative: one pass). The event
// cells are the point input's; 999 ends the input. 0 on a normal end, else
// azerr (6 a failed pass, 4 a display failure, 9 a full list, 10 no work
// buffer, 14 an unknown command, 23 a behaviour program not started).
KV_EXPORT int32_t B0PCRE(int32_t mode, int32_t* source, int32_t* code);
// One pass: the new element keys (at most capacity) into keys. 0, or 1 no
// result (rolled back), 2 storing failed, 3 no cell, 4 filing failed, 5
// windows of a new cell not prepared, 10 the input failed, 11 apip result 6.
KV_EXPORT int32_t b0pcre(int32_t mode, int32_t* keys, int32_t capacity, int32_t* count, int32_t* source,
                         int32_t* code);
// The keep-source setting: 1 keeps the elements a figure was made from.
KV_EXPORT int32_t b0KeepSource(void);
KV_EXPORT void b0SetKeepSource(int32_t on);

KV_END_C
