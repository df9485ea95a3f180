// Helpers of the importers: the switch that keeps figures whose display
// cannot be built, the delete of imported records with the notices the
// displays need, the import float and an empty hook.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The keep switch (starts at 1): while 0, the display registration deletes
// new figures whose display lists could not be built.
KV_EXPORT void b0SetKeepFailed(int32_t value);
KV_EXPORT int32_t b0GetKeepFailed(int32_t* out);
// Deletes ids with everything they own and takes the deleted figures (and
// opening elements) out of the displays and the sheet views; mode 2 also
// takes the definition records and ids out of the windows' key indexes.
// 0; 1 (azerr 1) the delete fails or a collect record cannot be made.
KV_EXPORT int32_t b0DelWithNotice(int32_t mode, const int32_t* ids, int32_t n);
KV_EXPORT int32_t b0DelWithNotice1(const int32_t* ids, int32_t n);
KV_EXPORT int32_t b0DelWithNotice2(const int32_t* ids, int32_t n);
// Shows (show 1) or hides (0) the elements of parts in view window w
// (> 0), every view window (0) or those of the drawing (-2) or model kind
// (-3), as one undo step "部品要素レイヤー表示変更". 0; 1 (azerr 1) any
// other negative w or n < 1.
KV_EXPORT int32_t b0PartLayerShow(int32_t w, const int32_t* ids, int32_t n, int32_t show);
// Does nothing.
KV_EXPORT void b0ImportStub(int32_t a, int32_t b, int32_t c);
// The import float (starts at 0.0).
KV_EXPORT float b0ImportFloatGet(void);
KV_EXPORT void b0ImportFloatSet(float value);

KV_END_C
