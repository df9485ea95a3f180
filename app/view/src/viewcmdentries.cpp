// The view commands' entries the view core answers itself: titles from the
// window property store, work planes with their grids and axes, overlay
// clipping and the axis tripod, the history, redraw and scrolling, and the
// sheets' window of a view slot in the figure store's table.
#include "internal.h"

#include <algorithm>
#include <vector>

#include "db/coordsys.h"
#include "db/services.h"
#include "hlwaz/status.h"
#include "view/history.h"
#include "view/outline.h"
#include "view/placement.h"
#include "view/props.h"
#include "view/scroll.h"
#include "view/viewmemory.h"
#include "view/winsettings.h"
#include "view/services.h"
#include "view/sheetbind.h"
#include "view/viewcmd.h"
#include "view/workplane.h"

namespace kv::view {

void startViewCommandEntries()
{
    ViewServices view = awViewServices();
    KV_BIND(view, setScaleTitle, [](int32_t n) { awSetScaleTitle(n); });
    KV_BIND(view, awPutWinProp, awPutWinProp);
    KV_BIND(view, commonWorkPlane, awGetCommonPlane);
    KV_BIND(view, setCommonWorkPlane, awSetCommonPlane);
    KV_BIND(view, axisMarkStream, awBuildTripod);
    // The view history, the refresh after a view change and the redraw.
    KV_BIND(view, resetWinDisplay, awResetWinDisplay);
    KV_BIND(view, awRepaintCmd, [](int32_t n) { awRedrawWinCmd(n); });
    KV_BIND(view, viewCommand, awViewCommand);
    // Scrolling.
    KV_BIND(view, autoScroll, [](int32_t* source, int32_t* event, double* point) {
        int32_t used = 0;
        awascl(source, event, point, &used);
    });
    awSetViewServices(&view);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, sheetWindow, awFindViewSlot);
    kv::db::setFigureServices(&figures);
}

}  // namespace kv::view
