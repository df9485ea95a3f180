// Dragging a floating button strip by its frame: the rubber band drawn in XOR
// on the desktop overlay while the strip is carried, in the orientation it
// would take on the dock side under the cursor, and the drop record the menu
// window's events read when the drag ends.
//
// Invariants
//  - One drag at a time; a band is erased before anything about it changes,
//    so the overlay is clean again after every drop.
//  - The drop record is cleared at the start of every drag message and
//    filled only by a drop of an active drag.
#include <cstring>

#include "forms/opening.h"
#include "internal.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "window/dock.h"
#include "window/xoroutline.h"
#include "state.h"

namespace kv::menus {
namespace {

constexpr int32_t kRow = 1, kColumn = 2;

using parts::Drag;

// The table entry whose sub-window has this frame; the last one found first.
int32_t entryOfFrame(Hwnd frame)
{
    if (frame == nullptr) return 0;
    auto framed = [frame](int32_t i) {
        const MenuWindowEntry* e = bnMenuWindowEntry(i);
        if (!e || e->menu == 0 || e->window == 0) return false;
        Hwnd h = nullptr;
        bxWindowHandle(e->window, &h);
        return h == frame;
    };
    if (menusState().drag.drag.frame == frame && framed(menusState().drag.drag.entry)) return menusState().drag.drag.entry;
    for (int32_t i = 1; i <= bnMenuWindowCount(); ++i)
        if (framed(i)) return i;
    return 0;
}

void sizeFor(int32_t orientation, int32_t count, bool docked, int32_t* width, int32_t* height)
{
    const int32_t grip = docked ? kStripGrip : 0;
    if (orientation == kColumn) {
        *width = kStripCellWidth;
        *height = kStripCellHeight * count + grip;
    } else {
        *width = kStripCellWidth * count + grip;
        *height = kStripCellHeight;
    }
}

void xorBand()
{
    ajwXorOutline(menusState().drag.drag.outline, 12, 3, 1, menusState().drag.drag.colours[0], menusState().drag.drag.colours[1]);
}

void setColour(int32_t which, uint32_t colorRef)
{
    menusState().drag.drag.colours[which][0] = static_cast<int32_t>(colorRef & 0xff);
    menusState().drag.drag.colours[which][1] = static_cast<int32_t>((colorRef >> 8) & 0xff);
    menusState().drag.drag.colours[which][2] = static_cast<int32_t>((colorRef >> 16) & 0xff);
}

void follow(int32_t x, int32_t y)
{
    if (menusState().drag.drag.drawn) xorBand();
    menusState().drag.drag.drawn = false;
    const int32_t side = ajwDockHitTest(x, y);
    setColour(0, side > 0 ? 0x0000ffu : 0u);
    const int32_t orientation = side == 3 || side == 4 ? kColumn : side == 1 || side == 2 ? kRow : menusState().drag.drag.own;
    const bool docked = side > 0;
    if (orientation == menusState().drag.drag.orientation) {
        int32_t& length = orientation == kColumn ? menusState().drag.drag.height : menusState().drag.drag.width;
        if (docked && menusState().drag.drag.side == 0) length += kStripGrip;
        if (!docked && menusState().drag.drag.side > 0) length -= kStripGrip;
    } else {
        sizeFor(orientation, menusState().drag.drag.count, docked, &menusState().drag.drag.width, &menusState().drag.drag.height);
    }
    // Carried crosswise, the band hangs from its middle; along its own
    // orientation on a top or bottom side, the grip comes before the grab point.
    if (orientation != menusState().drag.drag.own)
        menusState().drag.drag.offsetX = orientation == kRow ? menusState().drag.drag.width / 2 : kStripCellWidth / 2;
    else
        menusState().drag.drag.offsetX = menusState().drag.drag.grabX + (side == 1 || side == 2 ? kStripGrip : 0);
    menusState().drag.drag.orientation = orientation;
    menusState().drag.drag.side = side;
}

}  // namespace

void resetDragState()
{
    menusState().drag.drag = Drag{};
    std::memset(menusState().drag.drop, 0, sizeof menusState().drag.drop);
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnStripDrag(Hwnd frame, int32_t kind, int32_t x, int32_t y)
{
    menusState().drag.drop[0] = 0;
    if (menuDb() == 0) return 1;
    MenuDbScope scope;
    const int32_t entry = entryOfFrame(frame);
    const MenuWindowEntry* e = entry > 0 ? bnMenuWindowEntry(entry) : nullptr;
    if (!e || bnKind(e->menu) != 5 || nameOf(e->menu).empty()) return 1;
    if (kind == 1) {
        if (menusState().drag.drag.drawn) xorBand();
        menusState().drag.drag = Drag{};
        menusState().drag.drag.frame = frame;
        menusState().drag.drag.entry = entry;
        setColour(1, kvui::getSysColor(kvui::COLOR_WINDOW));
        int32_t mx = 0, my = 0, mw = 0, mh = 0;
        bnMenuExtent(e->menu, &mx, &my, &mw, &mh);
        menusState().drag.drag.grabX = menusState().drag.drag.offsetX = x - mx;
        menusState().drag.drag.grabY = y - my;
        menusState().drag.drag.count = static_cast<int32_t>(all(first(e->menu, kRelPages), kRelItems).size());
        menusState().drag.drag.own = menusState().drag.drag.orientation = bnOrientation(e->menu) > 1 ? kColumn : kRow;
        sizeFor(menusState().drag.drag.own, menusState().drag.drag.count, false, &menusState().drag.drag.width, &menusState().drag.drag.height);
        menusState().drag.drag.active = true;
        return 0;
    }
    if (kind != 0 && kind != 2) return 0;
    if (!menusState().drag.drag.active) {
        menusState().drag.drag = Drag{};
        return 1;
    }
    follow(x, y);
    const int32_t left = x - menusState().drag.drag.offsetX, top = y - menusState().drag.drag.grabY;
    if (kind == 2) {
        const int32_t band[12] = {1, 10, left, top, left + menusState().drag.drag.width, top, left + menusState().drag.drag.width,
                                  top + menusState().drag.drag.height, left, top + menusState().drag.drag.height, left, top};
        std::memcpy(menusState().drag.drag.outline, band, sizeof band);
        xorBand();
        menusState().drag.drag.drawn = true;
        return 0;
    }
    const int32_t drop[7] = {menusState().drag.drag.side + 1, x, y, left, top, menusState().drag.drag.width, menusState().drag.drag.height};
    std::memcpy(menusState().drag.drop, drop, sizeof drop);
    const Hwnd keep = menusState().drag.drag.frame;
    const int32_t keptEntry = menusState().drag.drag.entry;
    menusState().drag.drag = Drag{};
    menusState().drag.drag.frame = keep;
    menusState().drag.drag.entry = keptEntry;
    return 0;
}

KV_EXPORT void bnStripDropRecord(int32_t* record) { std::memcpy(record, menusState().drag.drop, sizeof menusState().drag.drop); }
KV_EXPORT void bnClearStripDrop(void) { menusState().drag.drop[0] = 0; }

}  // extern "C"
