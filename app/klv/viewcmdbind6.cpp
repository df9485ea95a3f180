// Binds the view commands' display-limit boxes, clip regions and re-tiling:
// the window journal's undo and redo of them, the window deletion's clearing,
// the session's restore of saved boxes and the layout's refit.
#include "viewcmdbind6.h"

#include "shell/services.h"
#include "view/limits.h"
#include "view/services.h"
#include "view/tiling.h"

namespace klvstart {

void bindViewCommands6()
{
    ViewServices view = awViewServices();
    KV_BIND(view, awAddLimitBox, awAddLimitBox);
    KV_BIND(view, awdboxx, awdboxx);
    KV_BIND(view, getWinClip, [](int32_t n, int32_t* kind, int32_t* data) { awGetWinClip(n, kind, data); });
    KV_BIND(view, setWinClip, [](int32_t n, int32_t kind, const int32_t* data) { awSetWinClip(n, kind, data); });
    // The journal's re-tiling (kinds 7 and 8) and the layout's refit.
    KV_BIND(view, awRefitPanes, [] { awRetile(0, 0, 0, nullptr); });
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    // Saved boxes come back without a redraw: the window is being rebuilt.
    KV_BIND(shell, awAddLimitBox, [](int32_t, int32_t n, const int32_t* box) { awAddLimitBox(1, n, box); });
    setShellServices(&shell);
}

}  // namespace klvstart
