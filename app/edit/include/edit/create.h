// The element-creation command's layer helpers: ids of the n-th layer of
// each kind, and a layer's name by kind.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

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

KV_END_C
