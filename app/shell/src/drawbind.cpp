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
    ShellServices s = shellServices();
    KV_BIND(s, b1NewDrawing, b1NewDrawing);
    KV_BIND(s, b1OpenByName, b1OpenByName);
    KV_BIND(s, B1FOSAV, B1FOSAV);
    KV_BIND(s, b1SaveAsCmd, b1SaveAsCmd);
    KV_BIND(s, b1FXCLS, b1FXCLS);
    KV_BIND(s, b1OpenReadOnly, b1OpenReadOnly);
    KV_BIND(s, b1AutoBackup, b1AutoBackup);
    KV_BIND(s, b1OpenSessionWorkDb, [] {
        int32_t id = 0;
        return B1TMOP(&id);
    });
    KV_BIND(s, b1CloseSessionWorkDb, b1CloseSessionWorkDb);
    KV_BIND(s, b1CloseSaverHandles, b1ReleaseSaverHandles);
    KV_BIND(s, b1DefaultAttributes, B1ZOKU);
    KV_BIND(s, b1SettingsStart, b1OpenStartWindows);
    KV_BIND(s, b1CloseMainSubWindow, b1CloseMainWindow);
    setShellServices(&s);

    // 0 while the session's work database is closed.
    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, sessionWorkDb, b1SessionWorkDb);
    kv::db::setFigureServices(&figures);

    WindowServices window = myWindowServices();
    KV_BIND(window, backupTick, b1BackupTick);
    mySetWindowServices(&window);

    b1BindNamedRoots();
    b1BindRecent();
}
