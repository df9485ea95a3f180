// Binds the tiling's border drag and free-window following, the hook the
// main frame's resize runs, the window-function panel with its sheet list,
// synonym deletion and the display side of a window's deletion, the view
// key-in loop AWMAIN with the shell's input.
#include "view99bind.h"

#include <algorithm>
#include <cstring>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/painting.h"
#include "input/coordbar.h"
#include "input/coordkeyin.h"
#include "input/guides.h"
#include "input/snapsearch.h"
#include "shell/driver.h"
#include "shell/hooks.h"
#include "shell/services.h"
#include "view/awmain.h"
#include "view/funcpanel.h"
#include "view/inputsettings.h"
#include "view/sessionrec.h"
#include "view/services.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/tiling.h"

namespace klvstart {

namespace {

// awNoJournal as the shell switches it around a restore: off keeps what it
// was, on gives that back.
int32_t gJournalHeld = 0;

// The point input's erasers of the seven input aids (registry kinds 1..7).
void removeInputAid(int32_t kind, int32_t slot)
{
    using Eraser = void (*)(int32_t, int32_t*, int32_t*);
    static constexpr Eraser kErasers[7] = {aqGuideEraseHV1,    aqGuideEraseHV2,      aqGuideEraseTangents,
                                           aqGuideEraseLength, aqGuideEraseParallel, aqGuideEraseAngle,
                                           aqGuideEraseDivide};
    if (kind < 0 || kind >= 7 || slot < 0 || slot > 1) return;
    int32_t keys[kGuideCapacity] = {}, count = 0;
    kErasers[kind](slot + 1, keys, &count);
}

// The coordinate toolbar's mode cell (0), axis labels (1..3) and values (4..6).
void coordToolbarCell(int32_t cell, const char* text, int32_t length)
{
    const int32_t w = aqCoordToolbarWindow();
    if (cell == 0) {
        aqCoordKeyIn().toolbarRelative = bwCoordRelative != 0 ? 1 : 0;
        bxCellTextBoxed(w, 1, CoordBarField::Relative, 1, 1, 1, text, length, 1, 4, 3, 1);
    } else if (cell >= 1 && cell <= 3) {
        bxCellText(w, 1, CoordBarField::Label, cell, 1, 1, text, length, 1);
    } else if (cell >= 4 && cell <= 6) {
        bxSetFieldText(w, cell - 2, 1, text, length, std::max(length, 10));
    }
}

}  // namespace

void bindView99()
{
    ViewServices view = awViewServices();
    KV_BIND(view, masterResizeHook, [](int32_t event) { hook_MasterResize(event); });
    KV_BIND(view, awDeleteSynonymWin, awDeleteSynonymWin);
    KV_BIND(view, releaseWinDisplay, awReleaseWinDisplay);
    KV_BIND(view, closeAfterHook, [](int32_t n) { hook_Window_Close_After(n); });
    KV_BIND(view, menuInputMode, b1MenuMode);
    KV_BIND(view, toggleMenuInputMode, b1ToggleMenuMode);
    KV_BIND(view, keyinLine,
            [](const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length) -> int32_t {
                return keyin_read_line(title, prompt, "", 0, buffer, capacity, length);
            });
    KV_BIND(view, inputEnded, []() -> int32_t { return b1InputEnded() ? 1 : 0; });
    // Point input: the six snap-kind switches, the input aids and the toolbar's cells.
    KV_BIND(view, inputSwitches, [](const int32_t* six) { std::copy(six, six + 6, SnapSettings); });
    KV_BIND(view, removeInputAid, removeInputAid);
    KV_BIND(view, inputAidFlags, [](int32_t* flags) {
        const GuideRefSlots& slots = aqGuideRefSlots();
        flags[0] = slots.key[0] != 0 ? 1 : 0;
        flags[1] = slots.key[1] != 0 ? 1 : 0;
    });
    KV_BIND(view, clearInputAidFlags, [] { aqGuideRefSlots() = GuideRefSlots{}; });
    KV_BIND(view, coordToolbarCell, coordToolbarCell);
    awSetViewServices(&view);

    ShellServices shell = shellServices();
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
    setShellServices(&shell);
}

}  // namespace klvstart
