// Entries whose routines each owner keeps small: the view core's popups,
// limit box before a lift and overlay marks after a view change, the menus'
// release of the native menu and tool bar tables, and the renderer's mode
// word in the figure settings.
#include "tidybind5.h"

#include "figset/services.h"
#include "graphics/render.h"
#include "menus/native.h"
#include "shell/services.h"
#include "view/cursor.h"
#include "view/fitzoom.h"
#include "view/services.h"

namespace klvstart {

void bindTidy5()
{
    ViewServices view = awViewServices();
    awSetViewServices(&view);

    ShellServices shell = shellServices();
    KV_BIND(shell, bnFreeToolbars, bnFreeToolbars);
    setShellServices(&shell);

    FigSetServices figset = *apGetFigSetServices();
    KV_BIND(figset, ajRenderModeGet, ajRenderModeGet);
    KV_BIND(figset, ajRenderModeSet, ajRenderModeSet);
    apSetFigSetServices(&figset);
}

}  // namespace klvstart
