// The start of the database access: its own routines behind the figure
// store's entries.
#include "db/start.h"

#include <cstring>

#include "cmdlang/levels.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/services.h"
#include "hlwaz/latebound.h"

namespace kv::db {

namespace {

void queueCommand(const char* text)
{
    if (text) acQueueCommandText(text, static_cast<int32_t>(std::strlen(text)));
}

}  // namespace

void start()
{
    FigureServices figures = figureServices();
    KV_BIND(figures, deleteTree, b4DeleteTree);
    KV_BIND(figures, markedOwner, b4MarkedOwner);
    KV_BIND(figures, queueCommand, queueCommand);
    setFigureServices(&figures);
}

}  // namespace kv::db
