// The menu, tool-bar and view-window button state that follows the history.
#include "shell/hooks.h"
#include "shell/services.h"
#include "shell/undo.h"

extern "C" void undo_menu_refresh(int32_t mode)
{
    int32_t canUndo = 0, canRedo = 0;
    undo_state(&canUndo, &canRedo);
    const ShellServices& s = shellServices();
    s.awSetToolButtonEnabled(8, canUndo != 0 ? 1 : 0);
    s.awSetToolButtonEnabled(7, canRedo != 0 ? 1 : 0);
    hook_Undo_Rec_Change(mode, canUndo, canRedo);
}
