// Binds the tiling's border drag and free-window following, the hook the
// main frame's resize runs and the window-function panel's sheet list.
#include "view99bind.h"

#include <cstdio>

#include "shell/hooks.h"
#include "view/services.h"
#include "view/tiling.h"

namespace klvstart {

void bindView99()
{
    ViewServices view = awViewServices();
    view.tileResize = awDragTileEdge;
    view.retileOnRestore = awFollowResizedWin;
    view.masterResizeHook = [](int32_t event) { hook_MasterResize(event); };
    awSetViewServices(&view);
}

}  // namespace klvstart
