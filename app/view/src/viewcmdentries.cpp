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
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, sheetWindow, awFindViewSlot);
    kv::db::setFigureServices(&figures);
}

}  // namespace kv::view
