// The overlay graphics and snap figures of the model display in the shell's
// table: the start-up load, the release and the overlay entries, which the
// shell reaches without linking the view core.
#include "displayoverlay.h"

#include <cstdint>

#include "hlwaz/latebound.h"
#include "shell/services.h"
#include "view/dispoverlay.h"
#include "view/listbuild.h"
#include "view/snapfig.h"
#include "view/tempdisp.h"

namespace klvstart {

void bindDisplayOverlay()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, aoiset, aoiset);
    KV_BIND(shell, aoFreeSnapFigures, [] {
        aoisetFree();
        aoOverlayFree();
    });
    KV_BIND(shell, aoOverlayAdd, aoOverlayAdd);
    KV_BIND(shell, aoOverlayAddWin, aoOverlayAddWin);
    KV_BIND(shell, aoOverlayErase, aoOverlayErase);
    KV_BIND(shell, aosdmd, [](int32_t mode) { aosdmd(mode); });
    KV_BIND(shell, aoSetPreviewFlag, aoSetPreviewFlag);
    setShellServices(&shell);
}

}  // namespace klvstart
