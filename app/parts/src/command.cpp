// The settings the parts commands share with the main driver.
#include "parts/command.h"

#include "hlwaz/libreset.h"

namespace {
int32_t gPlacementVariant = 0;
void resetCommand() { gPlacementVariant = 0; }
}  // namespace

KV_LIBRARY_RESET(kvparts_command, 10, resetCommand)

extern "C" {
void abSetPlacementVariant(int32_t value) { gPlacementVariant = value; }
int32_t abGetPlacementVariant(void) { return gPlacementVariant; }
}
