// The set operation's choices kept between uses, and the library's one
// reset, which puts every global of the Boolean operations back.
#include "booleans/commands.h"
#include "booleans/driver.h"
#include "booleans/engines.h"
#include "hlwaz/libreset.h"

extern "C" {
KV_EXPORT int32_t avDeleteFirst = 1;
KV_EXPORT int32_t avDeleteOthers = 1;
KV_EXPORT int32_t avModeWindow = 0;

KV_EXPORT void avSetModeWindow(int32_t window) { avModeWindow = window; }
}

namespace {
void resetBooleans()
{
    avDeleteFirst = 1;
    avDeleteOthers = 1;
    avModeWindow = 0;
    avCurrentOp = 0;
    avSeparateSwitch = 0;
    avUndecidedFlag = 0;
    avSetEngines(nullptr);
    avSetCutInput(nullptr);
    avSetModeInput(nullptr);
}
}  // namespace

KV_LIBRARY_RESET(kvbooleans, 11, resetBooleans)
