// Binds the sheet commands: the sheet command routine CWMAIN for the main
// driver's command 807 and the sheet list for the view commands. The
// parts-library slots of the frame database and the view and mask routines
// stay on their defaults until their subsystems land.
#include "layers107bind.h"

#include "layers/sheetcommands.h"
#include "shell/services.h"
#include "view/services.h"

namespace klvstart {

void bindSheetCommands()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, CWMAIN, [](int32_t* window, int32_t* event) { return CWMAIN(window, event); });
    setShellServices(&shell);

    ViewServices view = awViewServices();
    KV_BIND(view, cwSheetListWindow, cwSheetListWindow);
    awSetViewServices(&view);
}

}  // namespace klvstart
