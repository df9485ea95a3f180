// The drawing-file routines in the late-bound tables that reach them.
#include "db/services.h"
#include "shell/bgsave.h"
#include "shell/drawfiles.h"
#include "shell/namedroots.h"
#include "shell/recent.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "window/services.h"

void b1BindDrawingFiles()
{
    // 0 while the session's work database is closed.
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, sessionWorkDb, b1SessionWorkDb);
    kv::db::setFigureServices(&figures);

    WindowServices window = myWindowServices();
    KV_BIND(window, backupTick, b1BackupTick);
    mySetWindowServices(&window);

    b1BindNamedRoots();
}
