// The figure settings and the shell into each other's tables: neither
// library links the other.
#include "figsetshell.h"

#include "figset/hatching.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "hlwaz/latebound.h"
#include "shell/services.h"

namespace klvstart {

namespace {

// The dialogs wait through the shell's point input.
int32_t waitPoint(int32_t* window, int32_t* event) { return shellServices().aqPoint(window, event); }

}  // namespace

void bindFigsetShell()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, apFigureSettingsSave, apFigureSettingsSave);
    KV_BIND(shell, apFigureSettingsLoad, apFigureSettingsLoad);
    KV_BIND(shell, apFreeHatches, apHatchTableFree);
    setShellServices(&shell);

    FigSetServices own = *apGetFigSetServices();
    KV_BIND(own, aqPoint, waitPoint);
    apSetFigSetServices(&own);
}

}  // namespace klvstart
