// Binds the grid settings dialog and the input-settings panels: the view
// core's question box and auxiliary-line erasers, and B1TOOL's tools.
#include "viewcmdbind10.h"

#include "forms/events.h"
#include "forms/opening.h"
#include "input/guides.h"
#include "shell/services.h"
#include "view/griddialog.h"
#include "view/inputpanels.h"
#include "view/scaledialog.h"
#include "view/services.h"
#include "window/modal.h"

namespace klvstart {

namespace {

// The tools B1TOOL had before these were added to them.
decltype(ShellServices::runTool) gRunTool = nullptr;

int32_t runTool(int32_t sub, int32_t* event, int32_t* pick, int32_t count, void** addresses, const int32_t* kinds)
{
    int32_t source = 0;
    switch (sub) {
    case 214: return awsper(&source, event);
    case 219: return bwnspr(&source, event);
    case 224: return bwAuxLinePanel(&source, event);
    case 226: return bwCoordModePanel(&source, event);
    case 227: return bwSnapSoundPanel(&source, event);
    case 228: return bwProjectPanel(&source, event);
    default: return gRunTool ? gRunTool(sub, event, pick, count, addresses, kinds) : 0;
    }
}

// Kind k of automatic auxiliary lines to its eraser.
void clearAux(int32_t kind, int32_t slot)
{
    using Eraser = void (*)(int32_t, int32_t*, int32_t*);
    static constexpr Eraser erasers[8] = {aqGuideEraseRefs,     aqGuideEraseHV1,    aqGuideEraseHV2,
                                          aqGuideEraseTangents, aqGuideEraseLength, aqGuideEraseParallel,
                                          aqGuideEraseAngle,    aqGuideEraseDivide};
    if (kind >= 0 && kind < 8) erasers[kind](slot, nullptr, nullptr);
}

}  // namespace

void bindViewCommands10()
{
    ViewServices view = awViewServices();
    view.askBox = [](const char* text, int32_t length, int32_t icon, int32_t buttons) -> int32_t {
        int32_t answer = kNoBoxAnswer;
        myMessageBox(text, length, icon, buttons, 1, &answer);
        return answer;
    };
    view.aqClearAux = clearAux;
    view.editSetText = [](int32_t sub, int32_t pane, const char* text, int32_t length, int32_t limit) {
        bxSetFieldText(sub, pane, 1, text, length, limit);
    };
    view.editGetText = [](int32_t sub, int32_t pane, char* out, int32_t capacity, int32_t* length) -> int32_t {
        bxGetControlText(sub, pane, 1, out, capacity, length);
        return 0;
    };
    view.editSelect = [](int32_t sub, int32_t pane) { bxFocusControl(sub, pane, 1, 1); };
    view.editFocusPane = [](int32_t sub) -> int32_t {
        int32_t n = 0, p = 0, f = 0;
        bxFocusField(&n, &p, &f);
        return n == sub ? p : 0;
    };
    view.mouseEventPos = [](int32_t* sub, int32_t* x, int32_t* y) {
        int32_t pane = 0;
        bxEventPos(sub, &pane, x, y);
    };
    view.panelPosition = [](int32_t sub, int32_t* x, int32_t* y) {
        int32_t width = 0, height = 0;
        bxWindowRect(sub, x, y, &width, &height);
    };
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    if (shell.runTool != runTool) gRunTool = shell.runTool;
    shell.runTool = runTool;
    setShellServices(&shell);
}

}  // namespace klvstart
