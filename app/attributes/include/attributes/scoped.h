// An element's figure read as it applies under a selection scope: a
// window's scope keys, or keys the caller gives; a motion element (code
// 103) in its display form while the scope lies within its range.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// keys: count of them (0-2) become the scope of every open view window and
// the selection keys while the figure is read; count -1 takes the first
// open window's scope. The window scopes and selection keys are given back.
// A figure out of its range is read directly with the high half of word 24
// (0-based 23) cleared. 0; 1 the stream did not fit (the reader's azerr 1);
// another read failure azerr + 2000, of the display form azerr + 3000.
KV_EXPORT int32_t b0ReadFigScoped(int32_t element, const int32_t* keys, int32_t count, double* out, int32_t capacity,
                                  int32_t* length);
// The same with one key value passed by value (count 0 or 1, or -1).
KV_EXPORT int32_t b0ReadFigScopedKey(int32_t element, int32_t key, int32_t count, double* out, int32_t capacity,
                                     int32_t* length);

KV_END_C
