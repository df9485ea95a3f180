// Binds the view core and the shell into each other's tables: what one
// provides the other calls, and neither links the other.
#include "viewshell.h"

#include <cstring>

#include "hlwaz/latebound.h"
#include "shell/config.h"
#include "shell/displayfile.h"
#include "shell/dialogs.h"
#include "shell/driver.h"
#include "shell/hooks.h"
#include "shell/slots.h"
#include "input/services.h"
#include "shell/services.h"
#include "view/inputpanels.h"
#include "view/layout.h"
#include "view/limits.h"
#include "view/planeinput.h"
#include "view/gesture.h"
#include "view/rotate.h"
#include "view/services.h"
#include "view/sessionrec.h"
#include "view/sheetmenu.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/tiling.h"
#include "view/winslots.h"

namespace klvstart {

namespace {

// awNoJournal as the shell switches it around a restore: off keeps what it
// was, on gives that back.
int32_t gJournalHeld = 0;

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

// Whether an open drawing keeps window n as one of its two windows.
int32_t windowReserved(int32_t n)
{
    if (n <= 0) return 0;
    const DrawingSlotTable& t = b1SlotTable();
    for (const DrawingSlot& s : t.entries)
        if (s.db != 0 && (s.views[0] == n || s.views[1] == n)) return 1;
    return 0;
}

}  // namespace

void bindViewShell()
{
    // The shell's hooks around a resize and a window's close, its menu input
    // mode, key-in line and end of input for the view key-in loop AWMAIN.
    ViewServices view = awViewServices();
    KV_BIND(view, masterResizeHook, [](int32_t event) { hook_MasterResize(event); });
    KV_BIND(view, closeAfterHook, [](int32_t n) { hook_Window_Close_After(n); });
    KV_BIND(view, menuInputMode, b1MenuMode);
    KV_BIND(view, toggleMenuInputMode, b1ToggleMenuMode);
    KV_BIND(view, keyinLine,
            [](const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length) -> int32_t {
                return keyin_read_line(title, prompt, "", 0, buffer, capacity, length);
            });
    KV_BIND(view, inputEnded, []() -> int32_t { return b1InputEnded() ? 1 : 0; });
    KV_BIND(view, windowReserved, windowReserved);
    // The rotation speed in the display settings file; the window-change hook.
    KV_BIND(view, settingInt, settingInt);
    KV_BIND(view, setSettingInt, setSettingInt);
    KV_BIND(view, windowChangeHook,
            [](int32_t oldWin, int32_t newWin) { hook_CurrentWindow_Change_After(oldWin, newWin); });
    // The background's image file dialog and its configuration key.
    KV_BIND(view, imageFileDialog, [](const char* folder, char* path, int32_t capacity, int32_t* length) -> int32_t {
        return openFileDialogDefault(20, 0, folder, path, capacity, length);
    });
    KV_BIND(view, setConfigValue, [](const char* key, const char* value, int32_t length) -> int32_t {
        return b1SetConfigValue(key, static_cast<int32_t>(std::strlen(key)), value, length);
    });
    // The walk-through panel's file dialogs (kind 13) and configuration.
    KV_BIND(view, walkFileDialog,
            [](int32_t save, const char* folder, const char* initial, char* path, int32_t capacity,
               int32_t* length) -> int32_t {
                return save ? saveFileDialogDefault(13, 0, folder, initial, path, capacity, length)
                            : openFileDialogDefault(13, 0, folder, path, capacity, length);
            });
    KV_BIND(view, configValue, [](const char* key, char* out, int32_t capacity) -> int32_t {
        int32_t length = 0;
        if (capacity < 2 ||
            system_file_path(key, static_cast<int32_t>(std::strlen(key)), out, capacity - 1, &length) != 0 ||
            length <= 0)
            return 1;
        out[length] = '\0';
        return 0;
    });
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    // The key-in table and the temporary lines of the work-plane input.
    KV_BIND(shell, bwOpenCoordPanel, [] { bwKeyinTableOpen(); });
    KV_BIND(shell, bwGetTempLinePoints, bwGetTempLinePoints);
    // Saved boxes come back without a redraw: the window is being rebuilt.
    KV_BIND(shell, awAddLimitBox, [](int32_t, int32_t n, const int32_t* box) { awAddLimitBox(1, n, box); });
    KV_BIND(shell, awSetToolButtonEnabled,
            [](int32_t button, int32_t enabled) { awSetToolButtonEnabled(button, enabled); });
    // Before a save the sheets' entries go and their windows close.
    KV_BIND(shell, awSheetsBeforeSave, awDropSheetEntries);
    // Window numbers and the main area.
    KV_BIND(shell, awgwid, awgwid);
    KV_BIND(shell, awUpdateClientRect, awUpdateClientRect);
    KV_BIND(shell, awMainArea, [](int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
        int32_t r[4];
        awGetDrawArea(r);
        *left = r[0];
        *top = r[3];
        *right = r[2];
        *bottom = r[1];
    });
    // The tiling's refit and the main frame's resize; the window journal
    // held around a restore.
    KV_BIND(shell, awRefitLayout, []() -> int32_t {
        int32_t window = 0, event = -1;
        awRefitFrameToLayout(&window, &event);
        return event;
    });
    KV_BIND(shell, awMainFrameEvent, [](int32_t event) { awMainFrameResized(151, &event); });
    KV_BIND(shell, awWindowJournal, [](int32_t on) {
        if (on == 0) {
            gJournalHeld = winJournalSuspend;
            winJournalSuspend = 1;
        } else {
            winJournalSuspend = gJournalHeld;
        }
    });
    KV_BIND(shell, bwGetInputOption, [](int32_t option) {
        int32_t value = 0;
        bwGetInputOption(option, &value);
        return value;
    });
    setShellServices(&shell);

    InputServices input = aqInputServices();
    KV_BIND(input, bwGetInputOption, shellServices().bwGetInputOption);
    // The guide-track switch stays unbound: figure input turns it on for its
    // points, and the guide panel it opens then takes the view clicks.
    aqSetInputServices(&input);
}

}  // namespace klvstart
