// The window layer's drops, help pages, About box and tool bar, and the
// drawing slots the figure store asks for, in the shell's and the figure
// store's tables.
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "db/services.h"
#include "hlwaz/latebound.h"
#include "menus/native.h"
#include "menus/services.h"
#include "shell/namedroots.h"
#include "shell/screenblocks.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/start.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::shell {

namespace {

// A name longer than the buffer is refused whole: a cut path names another file.
int32_t droppedFile(int32_t n, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (!buffer || capacity < 2 || n < 0 || n >= myDropFileCount()) return 0;
    int32_t full = 0;
    myDropFileName(n, buffer, capacity, &full);
    if (full > 0 && full < capacity) *length = full;
    return 0;
}

}  // namespace

void startWindowEntries()
{
    ShellServices shell = shellServices();
    // The window environment saved into a drawing keeps the windows' element indexes.
    KV_BIND(shell, b1hszv, [](int32_t, int32_t record) { return b1hszv(record); });
    // Commands 804 and 805: the help pages and the About box. Without the
    // pages the shell says so itself (in its trace too), once.
    KV_BIND(shell, openHelp, [] {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(kHelpIndex, ec)) return int32_t{1};
        myShowHelp();
        return int32_t{0};
    });
    KV_BIND(shell, versionDialog, myShowAbout);
    // Files dropped on the main window (a test script puts its own drops here).
    KV_BIND(shell, droppedFileCount, myDropFileCount);
    KV_BIND(shell, droppedFile, droppedFile);
    KV_BIND(shell, droppedFilesFree, myFreeDropFiles);
    setShellServices(&shell);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, currentDrawingSlot, b1CurrentSlot);
    KV_BIND(figures, slotDatabase, b1SlotDbId);
    kv::db::setFigureServices(&figures);

    // The relation table tool starts from an empty root.
    MenusServices menus = bnMenusServices();
    KV_BIND(menus, rootList, b1RootListStub);
    bnSetMenusServices(&menus);
}

}  // namespace kv::shell
