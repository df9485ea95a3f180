// Binds the tiling's border drag and free-window following, the hook the
// main frame's resize runs, the window-function panel with its sheet list,
// synonym deletion and the display side of a window's deletion, the view
// key-in loop AWMAIN with the shell's input, and the input loop's view
// commands 28 (the function panel) and 101 (a window picked).
#include "view99bind.h"

#include "shell/driver.h"
#include "shell/hooks.h"
#include "shell/services.h"
#include "view/awmain.h"
#include "view/funcpanel.h"
#include "view/services.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/tiling.h"

namespace klvstart {

namespace {

// The view commands the table had before 28 and 101 were added to them.
decltype(ViewServices::viewCommand) gViewCommand = nullptr;

void setInt(void* const* arguments, const int32_t* kinds, int32_t count, int32_t k, int32_t value)
{
    if (k >= count || !arguments || !kinds || !arguments[k]) return;
    switch (kinds[k]) {
    case 1: *static_cast<int32_t*>(arguments[k]) = value; break;
    case 2: *static_cast<float*>(arguments[k]) = static_cast<float>(value); break;
    case 3: *static_cast<double*>(arguments[k]) = value; break;
    default: break;
    }
}

int32_t viewCommand(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point,
                    void* const* arguments, const int32_t* kinds, int32_t count)
{
    if (number == 28) {
        // Without a window of its own: the strip's window, else the current one.
        const int32_t w = kv::view::exists(n) ? n : kv::view::exists(awMenuWin) ? awMenuWin : awCurWin;
        if (source && event && point && kv::view::exists(w)) {
            int32_t s = w;
            awFuncPanel(&s, event, point);
            *source = s;
        }
        return 0;
    }
    if (number == 101) {
        int32_t window = 0;
        const int32_t r = awPickWin(&window);
        setInt(arguments, kinds, count, 0, window);
        setInt(arguments, kinds, count, 1, r);
        return 0;
    }
    return gViewCommand ? gViewCommand(number, n, source, event, point, arguments, kinds, count) : 0;
}

// awNoJournal as the shell switches it around a restore: off keeps what it
// was, on gives that back.
int32_t gJournalHeld = 0;

}  // namespace

void bindView99()
{
    ViewServices view = awViewServices();
    view.tileResize = awDragTileEdge;
    view.retileOnRestore = awFollowResizedWin;
    view.masterResizeHook = [](int32_t event) { hook_MasterResize(event); };
    view.awDeleteSynonymWin = awDeleteSynonymWin;
    view.releaseWinDisplay = awReleaseWinDisplay;
    view.closeAfterHook = [](int32_t n) { hook_Window_Close_After(n); };
    view.menuInputMode = b1MenuMode;
    view.toggleMenuInputMode = b1ToggleMenuMode;
    view.keyinLine = [](const char* title, const char* prompt, char* buffer, int32_t capacity,
                        int32_t* length) -> int32_t {
        return keyin_read_line(title, prompt, "", 0, buffer, capacity, length);
    };
    view.inputEnded = []() -> int32_t { return b1InputEnded() ? 1 : 0; };
    if (view.viewCommand != viewCommand) gViewCommand = view.viewCommand;
    view.viewCommand = viewCommand;
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    shell.awMainFrameEvent = [](int32_t event) { awMainFrameResized(151, &event); };
    shell.awWindowJournal = [](int32_t on) {
        if (on == 0) {
            gJournalHeld = winJournalSuspend;
            winJournalSuspend = 1;
        } else {
            winJournalSuspend = gJournalHeld;
        }
    };
    setShellServices(&shell);
}

}  // namespace klvstart
