// The figure settings and the shell into each other's tables: neither
// library links the other.
#include "figsetshell.h"

#include "figset/dialogs.h"
#include "figset/hatching.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "hlwaz/latebound.h"
#include "shell/services.h"
#include "shell/toolrows.h"

namespace klvstart {

namespace {

// The figure settings' tools: the sweep pick switch, the fitting text
// options and the line-end marker settings.
int32_t settingsTool(int32_t sub, int32_t* event, int32_t* pick, int32_t, void**, const int32_t*)
{
    switch (sub) {
    case 117: return apOnOffSwitch(pick, event);
    case 118: return apmcop();
    case 234: return aphpra(pick, event);
    default: return 0;
    }
}

}  // namespace

void bindFigsetShell()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, apFigureSettingsSave, apFigureSettingsSave);
    KV_BIND(shell, apFigureSettingsLoad, apFigureSettingsLoad);
    KV_BIND(shell, apFreeHatches, apHatchTableFree);
    setShellServices(&shell);

    for (const int32_t sub : {117, 118, 234}) kv::shell::registerTool(sub, settingsTool);
}

}  // namespace klvstart
