// AODSPM and AOTIME, read once.
#include "view/dispoptions.h"

#include "view/services.h"
#include "view/windowophooks.h"

namespace {
// Fills two global ints from window variables on the first read and leaves them alone until a
// reset zeroes both and allows another read.
bool gRead = false;
}

extern "C" {

int32_t AoDisplayMode = 0;
int32_t AoTimingOn = 0;

void aoReadDisplayOptions(void)
{
    if (gRead) return;
    // Set before the lookups, so a failed one is not retried.
    gRead = true;
    int32_t v = 0;
    if (kv::view::winStoreHooks().getIntVariable("AODSPM", &v) == 0) AoDisplayMode = v;
    v = 0;
    if (kv::view::winStoreHooks().getIntVariable("AOTIME", &v) == 0) AoTimingOn = v;
}

void aoDisplayOptionsReset(void)
{
    gRead = false;
    AoDisplayMode = 0;
    AoTimingOn = 0;
}

}
