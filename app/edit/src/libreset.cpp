// The edit commands' one reset: their state, the remembered layer display,
// the selection list and the edit inputs' state, and the late-bound tables.
#include "edit/behaviour.h"
#include "edit/editcmd.h"
#include "edit/edithooks.h"
#include "edit/editinput.h"
#include "edit/inputhooks.h"
#include "edit/selection.h"
#include "edit/redraw.h"
#include "edit/refmaint.h"
#include "edit/services.h"
#include "paramwork.h"
#include "db/editstate.h"
#include "editstate.h"
#include "hlwaz/libreset.h"

namespace {
void resetEdit()
{
    kv::edit::state() = kv::edit::EditState{};
    PendingLayerShow.count = 0;
    kv::edit::resetBehaviour();
    b0SetEditServices(nullptr);
    kv::edit::resetEditHooks();
    kv::edit::setInputHooks(nullptr);
    kv::edit::setSelectionAllocator(nullptr);
    kv::edit::resetSelectionState();
    b0FreeSavedSelection();
    b0SelListInit();
    SelectionList.count = 0;
    kv::edit::resetEditInputState();
    kv::edit::setCommandHooks(nullptr);
    kv::edit::resetEditCommands();
    kv::edit::resetKeywordCommands();
    kv::edit::resetCreateCommand();
    b0MemoWinReset();
    // The figure under parameter edit and its analysis.
    kv::edit::paramWork() = kv::edit::ParamWork{};
}
}  // namespace

KV_LIBRARY_RESET(kvedit, 10, resetEdit)
