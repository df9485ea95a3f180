// The start of the database access: its own routines behind the figure
// store's entries.
#include "db/start.h"

#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/services.h"
#include "hlwaz/latebound.h"

namespace kv::db {

void start()
{
    FigureServices figures = figureServices();
    KV_BIND(figures, deleteTree, b4DeleteTree);
    KV_BIND(figures, markedOwner, b4MarkedOwner);
    setFigureServices(&figures);
}

}  // namespace kv::db
