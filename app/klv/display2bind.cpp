// Binds the removal and repaint services of model display: temporary
// elements taken down, hidden lists dropped, the drag flag, the damage
// repaint, the highlight, the class test and the hidden marks of records.
#include "display2bind.h"

#include <cstdint>

#include "shell/services.h"
#include "view/dispswitch.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/erase.h"
#include "view/partial.h"
#include "view/removal.h"
#include "view/services.h"

namespace klvstart {

namespace {

// The window's damage boxes repainted from its lists; 1 when it needs a
// whole repaint instead.
int32_t repaintDamage(int32_t w)
{
    const float* boxes = nullptr;
    const int32_t words = awDamageState(w, &boxes);
    if (words <= 0 || !boxes) return 1;
    return aopstb(w, boxes, words, nullptr, 0);
}

}  // namespace

void bindModelDisplay2()
{
    ViewServices view = awViewServices();
    // Temporary symbols live in the temporary pseudo entries of every window.
    view.tempDelete = [](const int32_t*, const int32_t* ids, int32_t count) { aoDelTempAll(ids, count); };
    view.dropHiddenLists = aoDropHiddenLists;
    view.setDragFlag = aoSetDragFlag;
    view.aohlsw = aohlsw;
    view.aopstb = repaintDamage;
    view.aoClassShown = aoClassShown;
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    shell.aoSetDragFlag = aoSetDragFlag;
    shell.aoIdxMark = [](int32_t window, const int32_t* entry, int32_t key, int32_t mark) {
        aoMarkDispRec(window, entry[0], entry[4], key, mark);
    };
    setShellServices(&shell);
}

}  // namespace klvstart
