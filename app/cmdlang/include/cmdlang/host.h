// Services the command language takes from subsystems that sit above it:
// the catalogue message reporter and the guidance line. Each is a function
// pointer installed by its owner at start-up. (The built-ins run the
// library's own action levels themselves: levels.h.) Without a message
// reporter AZEMSG writes a diagnostic line and the text runs on.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

extern "C" {

struct ClHostServices {
    // AZEMSG: shows catalogue message number with value for the routine (NUL-terminated).
    void (*showError)(const char* routine, int32_t number, int32_t value);
    // The guidance line's tag area: text (NUL-terminated) from position on.
    void (*guideSetTag)(int32_t position, const char* text);
};

// Installs the services (copied); nullptr removes them all.
KV_EXPORT void acSetHostServices(const ClHostServices* services);
KV_EXPORT const ClHostServices* acHostServices(void);

}

#include <vector>

#include "hlwaz/latebound.h"

KV_LATE_TABLE_OF(ClHostServices);
