// The MPX import's option dialog: the layers of the file listed in
// sub-window 186 ("ＭＰＸ入力") to be marked for import ("○") or not ("×")
// and renamed, before anything is written to the drawing. Its input comes
// through the JWW dialog's (kv::jww::jwwDialogIo), which tests script.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"
#include "jww/mpxread.h"

#ifdef __cplusplus
inline constexpr int32_t kMpxDialogWindow = 186;
#endif

KV_BEGIN_C

// Works on the entries' import marks and names. 0 go on with the marked
// layers; -1 cancelled; -3 confirmed with no layer marked (message 3206);
// 1 the sub-window cannot be opened or shown (azerr 1). Names that repeat
// or that the layer service reserves are refused with a warning box and
// the dialog stays open.
KV_EXPORT int32_t bjmlhyo(const char* name, int32_t length, MpxLayerEntry* entries, int32_t count);

KV_END_C
