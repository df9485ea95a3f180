// Binds the view commands' display-limit boxes and clip regions: the
// window journal's undo and redo of them, the window deletion's clearing
// and the session's restore of saved boxes.
#include "viewcmdbind6.h"

#include "shell/services.h"
#include "view/limits.h"
#include "view/services.h"

namespace klvstart {

void bindViewCommands6()
{
    ViewServices view = awViewServices();
    view.awAddLimitBox = awAddLimitBox;
    view.awdboxx = awdboxx;
    view.getWinClip = [](int32_t n, int32_t* kind, int32_t* data) { awGetWinClip(n, kind, data); };
    view.setWinClip = [](int32_t n, int32_t kind, const int32_t* data) { awSetWinClip(n, kind, data); };
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    // Saved boxes come back without a redraw: the window is being rebuilt.
    shell.awAddLimitBox = [](int32_t, int32_t n, const int32_t* box) { awAddLimitBox(1, n, box); };
    setShellServices(&shell);
}

}  // namespace klvstart
