// The renderer's words of a print pass: the display style the GL helpers
// and the stream player draw by during the print preparation, and the pass
// flag of the pass being compiled (1 the single or edge pass, 2 a pass of
// display style 1 or 3, 0 otherwise). Both start at 0; nothing in the
// renderer reads them yet (README, Limits).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT int32_t ajGetDisplayStyle(void);
KV_EXPORT void ajSetDisplayStyle(int32_t value);
KV_EXPORT int32_t aoGetPrintPassFlag(void);
KV_EXPORT void aoSetPrintPassFlag(int32_t value);
}
