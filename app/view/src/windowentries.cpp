// The view windows' frames, creation, fitting and deletion, and the 表示
// menu's window entries, through the screen toolkit, the menus, the command
// language and the window layer; the windows' count and model points in the
// menus' and the figure store's tables.
//
// Invariants
//  - A view window's frame is sub-window 400 + n with its strip pane 1 and
//    drawing pane 2; the GL canvas is the drawing pane's only child.
//  - The 表示 menu's window entries are named by the window's label and
//    found by it again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cmdlang/varstore.h"
#include "db/services.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "view/checks.h"
#include "view/clones.h"
#include "view/create.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/function.h"
#include "view/hooks.h"
#include "view/journal.h"
#include "view/menuentries.h"
#include "view/movewin.h"
#include "view/projection.h"
#include "view/resize.h"
#include "view/services.h"
#include "view/start.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/viewrecord.h"
#include "view/winsettings.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::view {
namespace {

constexpr int32_t kFrameBase = 400;

// ---- frames: sub-window 400 + n -------------------------------------------------------

int32_t openFrame(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, kvui::Hwnd* frame, kvui::Hwnd* canvas)
{
    *frame = *canvas = nullptr;
    const int32_t sub = kFrameBase + n;
    // Without the command strips the frame has no pane 1.
    const int32_t band = awWinCaptionOff == 0 ? awWinCaptionHeight : 0;
    if (bxDefineWindow(sub, x, y, width, height) != 0 ||
        (band > 0 && bxDefinePane(sub, 1, 1, 0, 0, width, band) != 0) ||
        bxDefinePane(sub, 2, 1, 0, band, width, height - band) != 0)
        return 1;
    // A captioned child of the main frame's client area, resizable, with its
    // boxes; a clone's frame is a plain window of its own that is never shown.
    const bool offscreen = awGetOffscreenOutput() != 0;
    const int32_t styled =
        offscreen ? bxSetWindowStyle(sub, 3, 1, 0, 0, 0) : bxSetWindowStyle(sub, kKindMdi, 1, 1, 1, 1);
    if (styled != 0 || bxOpenWindow(sub) != 0) return 1;
    if (!offscreen) bxhdsp(sub);
    kvui::Hwnd pane = nullptr;
    bxWindowHandle(sub, frame);
    bxPaneHandle(sub, 2, &pane);
    if (!*frame || !pane) {
        bxCloseWindow(sub);
        return 1;
    }
    int32_t noBackBuffer = 0;
    myGetCanvasNoBackBuffer(&noBackBuffer);
    mySetCanvasNoBackBuffer(1);  // GL presents into the canvas itself
    // Drags in a view (scroll, zoom box) read its moves and releases while
    // the layer's switches for them are on.
    myCreateCanvas(pane, canvas, 0, 0, width, height - band, 3, 0, kFlagMoves | kFlagReleases);
    mySetCanvasNoBackBuffer(noBackBuffer);
    if (!*canvas) {
        bxCloseWindow(sub);
        *frame = nullptr;
        return 1;
    }
    kvui::showWindow(*canvas, kvui::SW_SHOWNORMAL);
    if (offscreen) kvui::showWindow(*frame, kvui::SW_HIDE);
    return 0;
}

void closeFrame(int32_t n, kvui::Hwnd) { bxCloseWindow(kFrameBase + n); }

void placeFrame(int32_t n, kvui::Hwnd frame, kvui::Hwnd canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                int32_t header)
{
    const int32_t sub = kFrameBase + n;
    if (header > 0) bxDefinePane(sub, 1, 1, 0, 0, width, header);
    bxDefinePane(sub, 2, 1, 0, header, width, height - header);
    if (frame) {
        // (x, y, width, height) is the frame's client area: the frame goes
        // round it as its present style (captioned or tiled) has it.
        kvui::Rect outer{x, y, x + width, y + height};
        kvui::adjustWindowRectEx(&outer, static_cast<uint32_t>(kvui::getWindowLong(frame, kvui::GWL_STYLE)), false,
                                 static_cast<uint32_t>(kvui::getWindowLong(frame, kvui::GWL_EXSTYLE)));
        kvui::moveWindow(frame, outer.left, outer.top, outer.width(), outer.height(), true);
    }
    kvui::Hwnd strip = nullptr, area = nullptr;
    bxPaneHandle(sub, 1, &strip);
    bxPaneHandle(sub, 2, &area);
    if (strip) {
        kvui::moveWindow(strip, 0, 0, width, header, true);
        // The strip is painted in its back buffer: one of the first width
        // would leave the rest of a wider strip unpainted.
        ajwResizeCanvasBuffer(strip, width, header);
    }
    if (area) kvui::moveWindow(area, 0, header, width, height - header, true);
    if (canvas) kvui::moveWindow(canvas, 0, 0, width, height - header, true);
}

// ---- the 表示 menu ---------------------------------------------------------------------------

const char kDisplay[] = "表示";

int32_t displayMenu()
{
    int32_t menu = 0;
    bnFindCommand(kDisplay, static_cast<int32_t>(sizeof kDisplay - 1), &menu);
    return menu;
}

int32_t menuAddWinItem(const char* label, const char* text, const char* command, int32_t checked)
{
    const int32_t menu = displayMenu();
    if (menu == 0) return 1;
    int32_t page = 0;
    bnFindPage(menu, 1, &page);
    int32_t item = 0, face = 0;
    if (page == 0 || bnAddNamedItem(page, label, static_cast<int32_t>(std::strlen(label)), &item) != 0 || item == 0)
        return 1;
    if (bncdpr(text, static_cast<int32_t>(std::strlen(text)), 1, 0, &face) == 0) {
        bnLinkItem(item, 0, face);
        bnLinkItem(item, 1, face);
    }
    bnSetItemData(item, 1, command, static_cast<int32_t>(std::strlen(command)));
    bnPaintItem(menu, item);
    bnCheckItem(menu, item, checked);
    return 0;
}

void menuRemoveWinItem(const char* label)
{
    const int32_t menu = displayMenu();
    const int32_t item = bnFirstItemNamed(menu, label);
    if (item == 0) return;
    bnDeleteMenuItem(menu, item);
    bnRemoveItem(menu, item);
}

void menuCheckWinItem(const char* label, int32_t checked)
{
    const int32_t menu = displayMenu();
    const int32_t item = bnFirstItemNamed(menu, label);
    if (item != 0) bnCheckItem(menu, item, checked);
}

void menuGreyArrange(int32_t grey)
{
    const int32_t menu = displayMenu();
    if (menu == 0) return;
    for (const char* name : {"重ねて表示", "上下に並べて表示", "左右に並べて表示", "アイコンの整列"})
        if (const int32_t item = bnFirstItemNamed(menu, name); item != 0) bnSetItemDisabled(menu, item, grey);
}

// The tool tips of a window's popup strip: one per button of its
// function's page of "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ" (at most 20), over the button's
// rectangle of pane 1, as far as the pane is wide.
void popupTips(int32_t n, int32_t add)
{
    if (!exists(n)) return;
    kvui::Hwnd pane = nullptr;
    int32_t width = 0, height = 0;
    if (kv::view::stripMenuHooks().stripPane(n, &pane, &width, &height) != 0) return;
    if (add == 0) {
        // Every tip a strip can have: they may have been added for the
        // page of the window's previous function.
        for (int32_t k = 0; k < 20; ++k) myDeleteTip(pane, k + 1);
        return;
    }
    const int32_t func = table().func[n - 1] % 1000;
    int32_t x = 0;
    for (int32_t k = 0; k < 20; ++k) {
        ViewStripButton button;
        if (kv::view::stripMenuHooks().stripButton(0, func, k, &button) != 0) break;
        if (x + button.width > width) break;
        const std::string tip = kv::view::stripButtonTip(button.item, button.text, button.textLength);
        myAddTipRect(pane, k + 1, x, 0, x + button.width, button.height, tip.c_str());
        x += button.width;
    }
}

// ---- the rest -----------------------------------------------------------------------------------

int32_t intVariable(const char* name, int32_t* value)
{
    void* address = nullptr;
    if (acVariableAddress(name, &address) != 0 || !address) return 1;
    std::memcpy(value, address, sizeof *value);
    return 0;
}

// One window's record for the window journal: 0, 1 too small, 2 none.
int32_t journalRecord(int32_t n, int64_t* words, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (n <= 0) return 2;
    const int32_t saved = azerr;
    const int32_t r = awWinViewRecord(n, words, capacity, count);
    azerr = saved;
    if (r != 0) return *count = 0, 1;
    return *count > 0 ? 0 : 2;
}

}  // namespace

void startWindowEntries()
{
    ViewServices view = awViewServices();
    KV_BIND(view, awSaveViewRecords, journalRecord);
    KV_BIND(view, closeWindow, awDeleteWin);
    KV_BIND(view, openWindowAs, [](int32_t n, int32_t func, const int32_t* placement, double scale) -> int32_t {
        const int32_t denominator = scale > 0 ? static_cast<int32_t>(std::lround(1.0 / scale)) : 100;
        return awCreateWinDefault(n, func, placement, std::max(denominator, 1));
    });
    KV_BIND(view, setupWin, awSetupGL);
    KV_BIND(view, sheetDrawScale, [](int32_t n) { return static_cast<int32_t>(std::lround(awSheetDrawScale(n))); });
    KV_BIND(view, placeSubView, [](int32_t s, int32_t n) { awPlaceSubView(s, n); });
    KV_BIND(view, fitView, [](int32_t n) { awFitView(n); });
    KV_BIND(view, zoomAt, [](int32_t n, double factor, int32_t x, int32_t y) { awZoomAt(n, factor, x, y); });
    KV_BIND(view, flushPending, [](int32_t n) {
        const int32_t saved = azerr;
        const int32_t r = awFlushPending(n) == 0 ? 1 : 0;
        azerr = saved;
        return r;
    });
    KV_BIND(view, resizeWinArea, awMoveWin);
    KV_BIND(view, resizeKeepsCentre, [](int32_t mode) { return awSetResizeMode(mode, nullptr); });
    // The strips and panes of view windows are the toolkit's sub-windows 401 on.
    KV_BIND(view, getIntVariable, intVariable);
    KV_BIND(view, openFrame, openFrame);
    KV_BIND(view, closeFrame, closeFrame);
    KV_BIND(view, placeFrame, placeFrame);
    KV_BIND(view, menuAddWinItem, menuAddWinItem);
    KV_BIND(view, menuRemoveWinItem, menuRemoveWinItem);
    KV_BIND(view, menuCheckWinItem, menuCheckWinItem);
    KV_BIND(view, menuGreyArrange, menuGreyArrange);
    KV_BIND(view, popupTips, popupTips);
    awSetViewServices(&view);

    FigureServices figures = kv::db::figureServices();
    KV_BIND(figures, winDbScope, awGetWinDbScope);
    KV_BIND(figures, modelToView, [](int32_t n, const double* in, double* out) {
        if (!exists(n)) return kv::fail(2);
        return awModelToView(table().viewFrameCs[n - 1], in, 1, n, out);
    });
    kv::db::setFigureServices(&figures);

    MenusServices menus = bnMenusServices();
    KV_BIND(menus, viewWindowCount, [] {
        int32_t count = 0;
        for (int32_t n = 1; n <= kWindows; ++n) count += exists(n) ? 1 : 0;
        return count;
    });
    bnSetMenusServices(&menus);
}

}  // namespace kv::view
