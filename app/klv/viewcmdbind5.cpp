// Binds the view commands' window share: free window numbers, closing and
// copying windows, the strips' icons and panels, the picture rectangle and
// drawing area, and the partner outline drag.
#include "viewcmdbind5.h"

#include "db/coordsys.h"
#include "forms/opening.h"
#include "menus/services.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "view/layout.h"
#include "view/services.h"
#include "view/strip2.h"
#include "view/winslots.h"
#include "window/winops.h"

namespace klvstart {
namespace {

// Whether an open drawing keeps window n as one of its two windows.
int32_t windowReserved(int32_t n)
{
    if (n <= 0) return 0;
    const DrawingSlotTable& t = b1SlotTable();
    for (const DrawingSlot& s : t.entries)
        if (s.db != 0 && (s.views[0] == n || s.views[1] == n)) return 1;
    return 0;
}

// The icon under a screen position of window n's strip.
int32_t stripButtonAt(int32_t n, int32_t x, int32_t y, int32_t* button)
{
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(400 + n, 1, &pane);
    int32_t p[2] = {x, y};
    if (pane) ajwScreenToClient(pane, p, 1, p);
    return awStripItemAt(n, p[0], p[1], button);
}

}  // namespace

void bindViewCommands5()
{
    ViewServices view = awViewServices();
    KV_BIND(view, copyWinSettings, awCopyWinSettings);
    KV_BIND(view, deleteWindow, awwwdd);
    KV_BIND(view, stripButtonAt, stripButtonAt);
    KV_BIND(view, popupMenu, awPopupMenu);
    KV_BIND(view, markStripButton, awPressStripItem);
    KV_BIND(view, prepareWinMenu, [](int32_t n) { awSelectStripMenu(n); });
    KV_BIND(view, updateClientRect, awUpdateClientRect);
    KV_BIND(view, drawingOpen, []() -> int32_t { return a7CurrentCoordSystem() != 0 ? 1 : 0; });
    KV_BIND(view, windowReserved, windowReserved);
    awSetViewServices(&view);

    MenusServices menus = bnMenusServices();
    KV_BIND(menus, updateClientRect, awUpdateClientRect);
    bnSetMenusServices(&menus);

    ShellServices shell = shellServices();
    KV_BIND(shell, awgwid, awgwid);
    KV_BIND(shell, awUpdateClientRect, awUpdateClientRect);
    KV_BIND(shell, awMainArea, [](int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
        int32_t r[4];
        awGetDrawArea(r);
        *left = r[0];
        *top = r[3];
        *right = r[2];
        *bottom = r[1];
    });
    setShellServices(&shell);
}

}  // namespace klvstart
