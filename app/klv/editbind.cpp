// Binds the edit commands: their change notices, redraw switch and
// remembered layer display in the others' tables.
#include "editbind.h"

#include "db/services.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/services.h"
#include "layers/services.h"
#include "shell/services.h"
#include "view/services.h"

namespace klvstart {

void bindEdit()
{
    ShellServices s = shellServices();
    s.b0ceDeleted = b0ceDeleted;
    s.b0LayerCellsRefresh = b0LayerCellsRefresh;
    s.b0SetPendingName = b0SetPendingName;
    s.b0RedrawDeferred = b0RedrawDeferred;
    s.b0RedrawSuspended = b0RedrawSuspended;
    s.b0SetRedrawSuspend = b0SetRedrawSuspend;
    setShellServices(&s);

    FigureServices f = kv::db::figureServices();
    f.redrawDeferred = b0RedrawDeferred;
    f.pendingShowClear = b0PendingShowClear;
    f.elementCreated = [](int32_t element) {
        b0ceCreated(&element, 1);
        b0LayerCellsRefresh();
    };
    kv::db::setFigureServices(&f);

    ViewServices v = awViewServices();
    v.setRedrawSuspend = [](int32_t value) {
        const int32_t previous = b0RedrawSuspended();
        b0SetRedrawSuspend(value);
        return previous;
    };
    awSetViewServices(&v);

    LayerServices l = b0LayerServices();
    l.b0GetRedrawSuspend = b0RedrawSuspended;
    l.b0RedrawDeferred = b0RedrawDeferred;
    l.b0LayerCellsRefresh = b0LayerCellsRefresh;
    l.b0ceCreated = b0ceCreated;
    b0SetLayerServices(&l);
}

}  // namespace klvstart
