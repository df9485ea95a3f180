// The edit commands' one reset: their state, the remembered layer display
// and the late-bound table.
#include "edit/behaviour.h"
#include "edit/redraw.h"
#include "edit/services.h"
#include "editstate.h"
#include "hlwaz/libreset.h"

namespace {
void resetEdit()
{
    kv::edit::state() = kv::edit::EditState{};
    PendingLayerShow.count = 0;
    kv::edit::resetBehaviour();
    b0SetEditServices(nullptr);
}
}  // namespace

KV_LIBRARY_RESET(kvedit, 10, resetEdit)
