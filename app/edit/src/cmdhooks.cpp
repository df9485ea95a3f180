// The real calls behind the edit, delete and keyword commands' hooks.
#include "edit/editcmd.h"

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "edit/editinput.h"
#include "edit/selection.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "hlwaz/diag.h"
#include "hlwaz/latebound.h"
#include "input/driver.h"
#include "menus/menuwin.h"
#include "menus/services.h"
#include "shell/driver.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::edit {
namespace {

// Fills the table of calls through which the edit commands reach input, messages, menus and the
// program stack, and hands it out. realHooks builds the table from plain functions and small
// adapters, and realEditInput is its entry for element input, choosing the routine by kind.
// Commands read the table through commandHooks, and setCommandHooks installs another one into the
// same object, with the real table kept beside it.
int32_t realEditInput(int32_t kind, int32_t mode, int32_t hint, int32_t* window, int32_t* event, double* point,
                      double* parameters, const int32_t* numbers, int32_t count, int32_t* picked, int32_t capacity,
                      int32_t* pickedCount)
{
    switch (kind) {
    case 0:
        // Kind 0 has a routine for mode 1 and another for the remaining modes, so mode itself is
        // not passed on. The scalars go by address of this function's own copies: what a routine
        // writes to hint, count or capacity does not reach the caller.
        return mode == 1 ? b0inpa(&hint, window, event, point, parameters, numbers, &count, picked, &capacity,
                                  pickedCount)
                         : b0inpb(&hint, window, event, point, parameters, numbers, &count, picked, &capacity,
                                  pickedCount);
    case 2: return b0inp2(&mode, &hint, window, event, point, parameters, numbers, &count, picked, &capacity, pickedCount);
    case 3: return b0inp3(&mode, &hint, window, event, point, parameters, numbers, &count, picked, &capacity, pickedCount);
    case 4: return b0inp4(&mode, &hint, window, event, point, parameters, numbers, &count, picked, &capacity, pickedCount);
    default:
        // Kind 1 lands here together with any kind that has no case of its own.
        return b0inp1(&mode, &hint, window, event, point, parameters, numbers, &count, picked, &capacity, pickedCount);
    }
}

CommandHooks realHooks()
{
    // Value-initialised, so a pointer member that is not set below is null instead of
    // indeterminate.
    CommandHooks h{};
    h.findProgram = ::findProgram;
    h.pushProgram = ::pushProgram;
    h.pullProgram = ::pullProgram;
    h.nextCommand = ::nextCommand;
    h.queueText = ::acQueueCommandText;
    // The service table is asked at each call, not when the hooks are built during static
    // initialisation.
    h.menuInputMode = [] { return bnMenusServices().inputMode(); };
    h.keyinLine = [](const char* title, const char* prompt, char* buffer, int32_t capacity, int32_t* length) {
        return keyin_read_line(title, prompt, "", 0, buffer, capacity, length);
    };
    h.aqPoint = ::aqPoint;
    h.aqPointSnap = ::aqPointSnap;
    h.showError = [](const char* routine, int32_t number, int32_t value) { azmShowError(routine, number, value); };
    h.guideSet = ::azmGuideSet;
    h.guideClear = ::azmGuideClear;
    h.fatalStop = ::m_azext3;
    h.question = [](int32_t number, int32_t icon, int32_t buttons, int32_t defaultButton) {
        int32_t answer = 0;
        messageBoxByNumber(number, icon, buttons, defaultButton, &answer);
        return answer;
    };
    // The box's answer is dropped, since the hook has no way to return it.
    h.errorBox = [](const char* text) {
        int32_t answer = 0;
        myMessageBox(text, -1, 4, 1, 1, &answer);
    };
    h.editInput = realEditInput;
    h.pickLoop = ::b0PickLoop;
    h.popupMenu = [](int32_t menu) { return bnPopupMenu(menu, 0); };
    h.beep = [](int32_t hertz, int32_t ms) { ajwBeep(hertz, ms); };
    return h;
}

// Must stay above gHooks: objects in one source file are initialised in order of declaration, and
// gHooks copies this one.
const CommandHooks kReal = realHooks();
CommandHooks gHooks = kReal;

}  // namespace

// Returns a reference to the live table, and B0PCRE keeps it for its whole loop, so a change to
// gHooks reaches a command already running.
const CommandHooks& commandHooks() { return gHooks; }

void setCommandHooks(const CommandHooks* hooks) { lateInstall(gHooks, hooks, kReal); }

}  // namespace kv::edit
