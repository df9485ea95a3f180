// Binds view-command routines the view core, the model display and the
// shell call through their tables.
#include "viewcmdbind13.h"

#include <cstring>

#include "graphics/curves.h"
#include "shell/displayfile.h"
#include "shell/hooks.h"
#include "shell/services.h"
#include "view/elembox.h"
#include "view/gesture.h"
#include "view/placement.h"
#include "view/rotate.h"
#include "view/sheetmenu.h"
#include "view/services.h"
#include "view/strip2.h"
#include "forms/opening.h"
#include "view/winsettings.h"
#include "window/frames.h"
#include "window/winops.h"

namespace klvstart {
namespace {

// The display settings file keeps the rotation display's speed; the file is
// read at start-up into the speed itself, so reading gives that value.
constexpr char kRoundSpeed[] = "ROUNDSPEED";

int32_t settingInt(const char* key, int32_t* value)
{
    if (!key || !value || std::strcmp(key, kRoundSpeed) != 0) return 1;
    *value = rotateSpeed;
    return 0;
}

void setSettingInt(const char* key, int32_t value)
{
    if (!key || std::strcmp(key, kRoundSpeed) != 0) return;
    rotateSpeed = value;
    b1SaveDisplaySettings(kDisplayRoundSpeed);
}

}  // namespace

void bindViewCommands13()
{
    ViewServices view = awViewServices();
    KV_BIND(view, scrollPixels, awScrollPixels);
    KV_BIND(view, rotationRunning, [] { return rotateRunning; });
    KV_BIND(view, settingInt, settingInt);
    KV_BIND(view, setSettingInt, setSettingInt);
    KV_BIND(view, windowChangeHook,
            [](int32_t oldWin, int32_t newWin) { hook_CurrentWindow_Change_After(oldWin, newWin); });
    // View frames are MDI children while the main frame has a client.
    KV_BIND(view, mainIsMdi, []() -> int32_t { return myMainRefs().mdiClient != nullptr ? 1 : 0; });
    KV_BIND(view, maximiseFrame, [](kvui::Hwnd frame, int32_t on) {
        if (awWinFillFrame != 0) ajwShowMaximized(frame, on);
        else ajwMaximizeMdi(frame, on);
    });
    KV_BIND(view, partViewBox, [](int32_t part, double* box) { return aqStoredBox(0, part, box); });
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    KV_BIND(shell, awSetToolButtonEnabled,
            [](int32_t button, int32_t enabled) { awSetToolButtonEnabled(button, enabled); });
    // Before a save the sheets' entries go and their windows close.
    KV_BIND(shell, awSheetsBeforeSave, awDropSheetEntries);
    setShellServices(&shell);
}

}  // namespace klvstart
