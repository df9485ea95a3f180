// Binds the third share of model display into the shell's, the view core's,
// the edit inputs' and the layer commands' tables.
#include "disp67bind.h"

#include <cstdint>

#include "edit/windows.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "view/dispundo.h"
#include "view/services.h"
#include "view/winindex.h"

namespace klvstart {

void bindModelDisplay67()
{
    ShellServices shell = shellServices();
    shell.aoundo = [](int32_t direction, int32_t* words, int32_t n) { aoundo(direction, words, n); };
    shell.aleadt = aleadt;
    setShellServices(&shell);

    ViewServices view = awViewServices();
    view.aordw = [](int32_t n) { aordw(n); };
    view.registerCells = b0hgu2;
    view.isCommentFig = b1IsCommentFig;
    view.aosetB = [](int32_t n, int32_t more, const int32_t* box) { aosetB(n, more, box); };
    view.aosetBTwin = [](int32_t n) { aosetBTwin(n); };
    awSetViewServices(&view);
}

}  // namespace klvstart
