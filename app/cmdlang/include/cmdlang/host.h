// Services the command language takes from subsystems that sit above it:
// the action levels of queued command text, the catalogue message reporter
// and the guidance line. Each is a function pointer installed by its owner at start-up.
// The level services default to the library's own action levels (levels.h);
// without a message reporter AZEMSG writes a diagnostic line and the text runs on.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

extern "C" {

struct ClHostServices {
    // RUN: queues the lines of a command file as a new action level; 0 or a status.
    int32_t (*runCommandFile)(const char* name, int32_t length);
    // ACDEC: leaves the current action level; 0 or a status.
    int32_t (*leaveLevel)(void);
    // ACCXMD: the command value becomes value; *previous receives the old one.
    int32_t (*swapCommandValue)(int32_t value, int32_t* previous);
    // ACLVLC: the named program (8 bytes, blank-padded) owns the current level.
    void (*setLevelOwner)(const char* name8);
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
