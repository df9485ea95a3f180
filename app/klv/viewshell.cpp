// Binds the view core and the shell into each other's tables: what one
// provides the other calls, and neither links the other.
#include "viewshell.h"

#include <cstring>

#include "hlwaz/latebound.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/driver.h"
#include "shell/hooks.h"
#include "input/services.h"
#include "shell/services.h"
#include "view/inputpanels.h"
#include "view/limits.h"
#include "view/planeinput.h"
#include "view/services.h"
#include "view/sessionrec.h"
#include "view/table.h"
#include "view/tiling.h"

namespace klvstart {

namespace {

// awNoJournal as the shell switches it around a restore: off keeps what it
// was, on gives that back.
int32_t gJournalHeld = 0;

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
