// The display options read once per run from the command language:
// AODSPM (display mode bits) and AOTIME (timing lines).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT extern int32_t AoDisplayMode;
KV_EXPORT extern int32_t AoTimingOn;
// Reads AODSPM and AOTIME on the first call of the run; later calls and
// later changes of the variables leave both as they are.
KV_EXPORT void aoReadDisplayOptions(void);
// Forgets the read so the next call reads again (tests).
KV_EXPORT void aoDisplayOptionsReset(void);

}
