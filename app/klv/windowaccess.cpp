// Built routines whose table entries were still on their defaults: the
// command language's action levels, the view core's windows and panels as
// the database access and the figure store ask for them, the database
// layer's set-up around the message catalogue, the window layer's frame
// metrics and tool bar, and the curve display of surfaces.
#include "windowaccess.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <cstring>
#include <vector>

#include "cmdlang/host.h"
#include "cmdlang/levels.h"
#include "cmdlang/varstore.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/options.h"
#include "db/relations.h"
#include "db/services.h"
#include "db/setcopy.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/scrolling.h"
#include "forms/services.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/render.h"
#include "graphics/services.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "view/movepanel.h"
#include "shell/driver.h"
#include "shell/namedroots.h"
#include "shell/screenblocks.h"
#include "parts/maintain.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "view/drawmode.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/services.h"
#include "view/viewkind.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/wrappers.h"
#include "window/winops.h"

namespace klvstart {

using kv::view::movePanelEventCell;
namespace {

// ---- view windows as the database access walks them ----

// Every window the filter lets through (awEnumWins bits), in the core's order.
std::vector<int32_t> windows(int32_t filter)
{
    std::vector<int32_t> all;
    int32_t batch[16], count = 0, cursor = 0;
    // 100 windows in 4 groups and 5 classes at most: the walk cannot run on.
    for (int round = 0; round < 200; ++round) {
        awEnumWins(filter, batch, 16, &count, &cursor);
        all.insert(all.end(), batch, batch + std::max(0, std::min(count, 16)));
        if (cursor == 0) break;
    }
    return all;
}

int32_t windowAfter(const std::vector<int32_t>& list, int32_t after)
{
    if (after == 0) return list.empty() ? 0 : list.front();
    for (size_t k = 0; k + 1 < list.size(); ++k)
        if (list[k] == after) return list[k + 1];
    return 0;
}

// The current drawing's windows of the current kind.
int32_t nextViewWindow(int32_t after) { return windowAfter(windows(0), after); }

// Every open window of every drawing and kind.
int32_t openViewWindow(int32_t after, int32_t* kind)
{
    const int32_t w = windowAfter(windows(1 | 4), after);
    if (kind) {
        *kind = 0;
        if (w != 0) awGetWinKind(w, kind);
    }
    return w;
}

int32_t windowIs3D(int32_t window) { return window > 0 && awGetDimension(window) == 3 ? 1 : 0; }

// View option k is word k of the window's nine (word 5: the surface mode).
int32_t windowViewOption(int32_t window, int32_t option)
{
    if (window <= 0 || option < 0 || option > 8) return 0;
    int32_t options[9] = {};
    awGetViewOptions(window, options);
    return options[option] != 0 ? 1 : 0;
}

int32_t drawMode(int32_t window)
{
    int32_t mode = 0;
    awGetDrawMode(window, &mode);
    return mode;
}

int32_t currentViewWindow()
{
    int32_t window = 0;
    awGetCurWin(&window);
    return window;
}

// ---- menus and messages ----

// The items listed under a command's first child of kind 1 leave the native
// menus and the menu records (one entry per sheet under the sheet commands).
void clearCommandItems(const char* name)
{
    if (!name) return;
    const int32_t saved = azerr;
    int32_t menu = 0, page = 0;
    bnFindCommand(name, static_cast<int32_t>(std::strlen(name)), &menu);
    if (menu != 0) bnFindPage(menu, 1, &page);
    if (page != 0) {
        // Listed first: the records go while their list is walked otherwise.
        std::vector<int32_t> items;
        int32_t batch[16], count = 0, cursor = 0;
        for (int round = 0; round < 10000; ++round) {
            bnSearchItems(page, batch, 16, &count, &cursor);
            items.insert(items.end(), batch, batch + std::max(0, std::min(count, 16)));
            if (cursor == 0 || count <= 0) break;
        }
        for (const int32_t item : items) {
            bnDeleteMenuItem(menu, item);
            bnRemoveItem(menu, item);
        }
    }
    azerr = saved;
}

// 1 when the command's item was found and its script queued for the menu program.
int32_t runMenuItem(const char* command, const char* itemName)
{
    if (!command || !itemName) return 0;
    const int32_t saved = azerr;
    int32_t menu = 0, item = 0, count = 0, more = 0;
    bnFindCommand(command, static_cast<int32_t>(std::strlen(command)), &menu);
    if (menu != 0) {
        bnFindItemsByName(menu, itemName, static_cast<int32_t>(std::strlen(itemName)), &item, 1, &count, &more);
        if (more) {
            // End the search so that the next one starts afresh.
            int32_t rest = 0, n = 0;
            more = 0;
            bnFindItemsByName(0, "", 0, &rest, 1, &n, &more);
        }
    }
    const int32_t ran = count > 0 && item != 0 && bnicnd(item, 1) == 0 ? 1 : 0;
    azerr = saved;
    return ran;
}

void queueCommand(const char* text)
{
    if (text) acQueueCommandText(text, static_cast<int32_t>(std::strlen(text)));
}

void showMessage(int32_t number, const char* routine, int32_t value) { azmShowError(routine, number, value); }

// ---- what the view core reads of figures and frames ----

// 1 asks the caller for a larger buffer: a composite cut short or a full one.
int32_t readFigure(int32_t key, double* buffer, int32_t capacity, int32_t* words)
{
    int32_t cursor = 0;
    const int32_t saved = azerr;
    int32_t r = a7ReadFigure(key, buffer, capacity, words, &cursor);
    if (r == 0 && cursor != 0) {
        // Read to the end so that the reader's attribute state is whole again.
        std::vector<double> rest(static_cast<size_t>(std::max(capacity, 64)));
        int32_t n = 0;
        for (int round = 0; round < 100000 && cursor != 0; ++round)
            if (a7ReadFigure(key, rest.data(), static_cast<int32_t>(rest.size()), &n, &cursor) != 0) break;
        *words = 0;
        r = 1;
    } else if (r == 2) {
        *words = 0;
        r = 1;
    }
    azerr = saved;
    return r;
}

// toWork 1: from the system of the window's frame into the document's work frame.
void workFramePoints(int32_t window, double* points, int32_t count, int32_t toWork)
{
    if (!points || count <= 0) return;
    int32_t cs = 0, work = 0;
    double frame[12], target[3], distance = 0, depth[2];
    const int32_t saved = azerr;
    if (awGetViewFrameCs(window, &cs, frame, target, &distance, depth) == 0) {
        a7GetWorkFrame(&work);
        if (toWork) a7PointsBetween(cs, points, count, work, points);
        else a7PointsBetween(work, points, count, cs, points);
    }
    azerr = saved;
}

// ---- the window layer's drops, clipboard, cursor and screen ----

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

int32_t clipboardCopy(void* bytes, int64_t room, int32_t width, int32_t height)
{
    if (!bytes || room <= 0 || width <= 0 || height <= 0) return 1;
    const int32_t capacity = static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX));
    return ajwPasteBitmap(width, height, bytes, capacity);
}

// The wait cursor over whatever shape was up before it; nested calls keep the first.
void waitCursor(int32_t on)
{
    static int32_t depth = 0, before = 0;
    if (on) {
        if (depth++ == 0) {
            myGetCursorShape(&before);
            mySetCursorShape(1);
        }
    } else if (depth > 0 && --depth == 0) {
        mySetCursorShape(before);
    }
}

double pixelMillimetres()
{
    double x = 0, y = 0;
    myPixelSize(&x, &y);
    return x > 0 ? x : 25.4 / 96.0;
}

// The engine's steps of an array record, once the renderer has found it whole.
int32_t arraySteps(const void* array, double* offset, double* columnStep, double* rowStep)
{
    if (const int32_t st = ajArraySteps(array, offset, columnStep, rowStep)) return st;
    std::fill(offset, offset + 3, 0.0);
    std::fill(columnStep, columnStep + 3, 0.0);
    std::fill(rowStep, rowStep + 3, 0.0);
    agArraySteps(static_cast<const double*>(array), offset, columnStep, rowStep);
    return 0;
}

int32_t panelKeyIn(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const char* text,
                   int32_t length, char* out, int32_t capacity, int32_t* outLength, int32_t* source, int32_t* event)
{
    return bxKeyInCell(sub, pane, field, row, column, text, length, out, capacity, outLength, source, event);
}

}  // namespace

void bindWindowAccess()
{
    ClHostServices host{};
    if (const ClHostServices* current = acHostServices()) host = *current;
    KV_BIND(host, runCommandFile, acRunCommandFile);
    KV_BIND(host, leaveLevel, acLeaveLevel);
    KV_BIND(host, swapCommandValue, acSwapCommandValue);
    KV_BIND(host, setLevelOwner, acSetLevelOwner);
    acSetHostServices(&host);

    // The window layer reads the command language's variables, neither
    // linking the other.
    WindowServices window = myWindowServices();
    KV_BIND(window, variableAddress, [](const char* name) -> int32_t* {
        void* address = nullptr;
        return acVariableAddress(name, &address) == 0 ? static_cast<int32_t*>(address) : nullptr;
    });
    mySetWindowServices(&window);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, currentDrawingSlot, b1CurrentSlot);
    KV_BIND(figures, slotDatabase, b1SlotDbId);
    KV_BIND(figures, nextViewWindow, nextViewWindow);
    KV_BIND(figures, openViewWindow, openViewWindow);
    KV_BIND(figures, windowIs3D, windowIs3D);
    KV_BIND(figures, windowViewOption, windowViewOption);
    KV_BIND(figures, redrawWindow, awRedrawWin);
    KV_BIND(figures, currentViewWindow, currentViewWindow);
    KV_BIND(figures, isPartnerMaster, [](int32_t window) { return window != 0 && window == partnerMaster ? 1 : 0; });
    KV_BIND(figures, drawMode, drawMode);
    KV_BIND(figures, setDrawMode, [](int32_t window, int32_t mode) { awSetDrawMode(window, mode); });
    KV_BIND(figures, clearCommandItems, clearCommandItems);
    KV_BIND(figures, runMenuItem, runMenuItem);
    KV_BIND(figures, queueCommand, queueCommand);
    KV_BIND(figures, showMessage, showMessage);
    KV_BIND(figures, clipboardBitmap, ajwClipboardBitmapInfo);
    KV_BIND(figures, clipboardCopy, clipboardCopy);
    KV_BIND(figures, waitCursor, waitCursor);
    KV_BIND(figures, pixelMillimetres, pixelMillimetres);
    kv::db::setFigureServices(&figures);

    // The message catalogue is a database of its own, set up as every other.
    FormsServices forms = bxFormsServices();
    KV_BIND(forms, dbInit, [] { b4DbInit(); });
    KV_BIND(forms, dbTerm, [] { b4DbTerm(); });
    bxSetFormsServices(&forms);

    // Floating menus stored for one frame height move with the main window's.
    MenusServices menus = bnMenusServices();
    KV_BIND(menus, frameMetrics, [](int32_t* caption, int32_t* menuBar, int32_t* frame) {
        ajwFrameMetrics(caption, menuBar, nullptr, frame);
    });
    // The relation table tool starts from an empty root.
    KV_BIND(menus, rootList, b1RootListStub);
    bnSetMenusServices(&menus);

    ShellServices shell = shellServices();
    KV_BIND(shell, ajwShowToolBar, [](int32_t side) {
        if (kvui::Hwnd bar = bnToolBarWindow()) ajwShowToolBar(bar, side);
    });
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
    // A save under a new database id hands the drawing's option and set
    // copies to the new id: neither lost nor read again.
    KV_BIND(shell, b1ReplaceDbIds, [](int32_t oldDb, int32_t newDb) {
        b4OptRekey(oldDb, newDb);
        b5RekeyDb(oldDb, newDb);
        abReplaceDbId(oldDb, newDb);
    });
    // Files dropped on the main window (a test script puts its own drops here).
    KV_BIND(shell, droppedFileCount, myDropFileCount);
    KV_BIND(shell, droppedFile, droppedFile);
    KV_BIND(shell, droppedFilesFree, myFreeDropFiles);
    setShellServices(&shell);

    // The rotation table, the plane panel and the move dialog.
    ViewServices view = awViewServices();
    KV_BIND(view, panelEventCell, movePanelEventCell);
    KV_BIND(view, panelScrollEvent, bxScrollEvent);
    KV_BIND(view, panelApplyScroll, bxApplyScroll);
    KV_BIND(view, panelKeyIn, panelKeyIn);
    KV_BIND(view, readFigure, readFigure);
    KV_BIND(view, workFramePoints, workFramePoints);
    // Command 107: cascade, tile either way, arrange icons.
    KV_BIND(view, arrangeFrames, ajwArrangeMdi);
    // A gesture's popup opens at the gesture's point and goes back with it.
    // Redrawing stops for a wheel turn waiting in the queue.
    KV_BIND(view, wheelPending, [] {
        int32_t waiting = 0;
        ajMouseWheelPending(&waiting);
        return waiting;
    });
    awSetViewServices(&view);

    // Marks of 3D lines lie in the plane of the work-plane normal.
    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, agMarkPlaneNormal, [] { return static_cast<const double*>(agMarkPlaneNormal); });
    KV_BIND(graphics, agArraySteps, arraySteps);
    setGraphicsServices(&graphics);
}

}  // namespace klvstart
