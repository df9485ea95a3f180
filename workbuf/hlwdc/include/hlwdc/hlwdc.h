// The one routine of hlwdc.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C
// Returns its argument unchanged.
KV_EXPORT int32_t m_dcStart(int32_t value);
KV_END_C
