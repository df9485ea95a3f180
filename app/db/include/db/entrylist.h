// Entry-list records: data words holding entries [id][byte length L][L bytes
// padded to whole words], listed in batches.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The ids of the entries of record rec, reading its data words from word
// start (1 when 0) and beginning at word offset *position; at most room ids.
// A full batch leaves *position at the next entry; the end sets it to 0; a
// record without data words leaves it. An entry whose length runs past the
// record ends the list. Returns 0.
KV_EXPORT int32_t argzil(int32_t rec, int32_t start, int32_t* ids, int32_t room, int32_t* n, int32_t* position);
// argzil from word 1.
KV_EXPORT int32_t argzilNext(int32_t rec, int32_t* ids, int32_t room, int32_t* n, int32_t* position);
// argzil from word 1 with a position of its own, kept between calls.
KV_EXPORT int32_t argzilOnce(int32_t rec, int32_t* ids, int32_t room, int32_t* n);

KV_END_C
