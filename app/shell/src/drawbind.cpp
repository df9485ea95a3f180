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
    s.b1NewDrawing = b1NewDrawing;
    s.b1OpenByName = b1OpenByName;
    s.B1FOSAV = B1FOSAV;
    s.b1SaveAsCmd = b1SaveAsCmd;
    s.b1FXCLS = b1FXCLS;
    s.b1OpenReadOnly = b1OpenReadOnly;
    s.b1AutoBackup = b1AutoBackup;
    s.b1OpenSessionWorkDb = [] {
        int32_t id = 0;
        return B1TMOP(&id);
    };
    s.b1CloseSessionWorkDb = b1CloseSessionWorkDb;
    s.b1CloseSaverHandles = b1ReleaseSaverHandles;
    s.b1DefaultAttributes = B1ZOKU;
    s.b1SettingsStart = b1OpenStartWindows;
    s.b1CloseMainSubWindow = b1CloseMainWindow;
    setShellServices(&s);

    // 0 while the session's work database is closed.
    FigureServices figures = kv::db::figureServices();
    figures.sessionWorkDb = b1SessionWorkDb;
    kv::db::setFigureServices(&figures);

    WindowServices window = myWindowServices();
    window.backupTick = b1BackupTick;
    mySetWindowServices(&window);

    b1BindNamedRoots();
    b1BindRecent();
}
