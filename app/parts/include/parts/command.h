// The parts command loop's shared settings.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C
// Stores the placement variant of the line, pitch and set member commands (1: arc orientation).
KV_EXPORT void abSetPlacementVariant(int32_t value);
KV_EXPORT int32_t abGetPlacementVariant(void);
KV_END_C

inline constexpr auto* abSetPlacementSlot = &abSetPlacementVariant;
