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

namespace kv::menus {
namespace {

constexpr int32_t kRow = 1, kColumn = 2;

struct Drag {
    Hwnd frame = nullptr;
    int32_t entry = 0;
    bool active = false;
    int32_t grabX = 0, grabY = 0;  // at the start; the band's own offset follows from it
    int32_t offsetX = 0;
    int32_t count = 0;
    int32_t width = 0, height = 0;
    int32_t own = kRow, orientation = kRow;
    int32_t side = 0;
    bool drawn = false;
    int32_t outline[12] = {};
    int32_t colours[2][3] = {};
};
Drag gDrag;
int32_t gDrop[7] = {};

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
    if (gDrag.frame == frame && framed(gDrag.entry)) return gDrag.entry;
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
    ajwXorOutline(gDrag.outline, 12, 3, 1, gDrag.colours[0], gDrag.colours[1]);
}

void setColour(int32_t which, uint32_t colorRef)
{
    gDrag.colours[which][0] = static_cast<int32_t>(colorRef & 0xff);
    gDrag.colours[which][1] = static_cast<int32_t>((colorRef >> 8) & 0xff);
    gDrag.colours[which][2] = static_cast<int32_t>((colorRef >> 16) & 0xff);
}

void follow(int32_t x, int32_t y)
{
    if (gDrag.drawn) xorBand();
    gDrag.drawn = false;
    const int32_t side = ajwDockHitTest(x, y);
    setColour(0, side > 0 ? 0x0000ffu : 0u);
    const int32_t orientation = side == 3 || side == 4 ? kColumn : side == 1 || side == 2 ? kRow : gDrag.own;
    const bool docked = side > 0;
    if (orientation == gDrag.orientation) {
        int32_t& length = orientation == kColumn ? gDrag.height : gDrag.width;
        if (docked && gDrag.side == 0) length += kStripGrip;
        if (!docked && gDrag.side > 0) length -= kStripGrip;
    } else {
        sizeFor(orientation, gDrag.count, docked, &gDrag.width, &gDrag.height);
    }
    // Carried crosswise, the band hangs from its middle; along its own
    // orientation on a top or bottom side, the grip comes before the grab point.
    if (orientation != gDrag.own)
        gDrag.offsetX = orientation == kRow ? gDrag.width / 2 : kStripCellWidth / 2;
    else
        gDrag.offsetX = gDrag.grabX + (side == 1 || side == 2 ? kStripGrip : 0);
    gDrag.orientation = orientation;
    gDrag.side = side;
}

}  // namespace

void resetDragState()
{
    gDrag = Drag{};
    std::memset(gDrop, 0, sizeof gDrop);
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnStripDrag(Hwnd frame, int32_t kind, int32_t x, int32_t y)
{
    gDrop[0] = 0;
    if (menuDb() == 0) return 1;
    MenuDbScope scope;
    const int32_t entry = entryOfFrame(frame);
    const MenuWindowEntry* e = entry > 0 ? bnMenuWindowEntry(entry) : nullptr;
    if (!e || bnKind(e->menu) != 5 || nameOf(e->menu).empty()) return 1;
    if (kind == 1) {
        if (gDrag.drawn) xorBand();
        gDrag = Drag{};
        gDrag.frame = frame;
        gDrag.entry = entry;
        setColour(1, kvui::getSysColor(kvui::COLOR_WINDOW));
        int32_t mx = 0, my = 0, mw = 0, mh = 0;
        bnMenuExtent(e->menu, &mx, &my, &mw, &mh);
        gDrag.grabX = gDrag.offsetX = x - mx;
        gDrag.grabY = y - my;
        gDrag.count = static_cast<int32_t>(all(first(e->menu, kRelPages), kRelItems).size());
        gDrag.own = gDrag.orientation = bnOrientation(e->menu) > 1 ? kColumn : kRow;
        sizeFor(gDrag.own, gDrag.count, false, &gDrag.width, &gDrag.height);
        gDrag.active = true;
        return 0;
    }
    if (kind != 0 && kind != 2) return 0;
    if (!gDrag.active) {
        gDrag = Drag{};
        return 1;
    }
    follow(x, y);
    const int32_t left = x - gDrag.offsetX, top = y - gDrag.grabY;
    if (kind == 2) {
        const int32_t band[12] = {1, 10, left, top, left + gDrag.width, top, left + gDrag.width,
                                  top + gDrag.height, left, top + gDrag.height, left, top};
        std::memcpy(gDrag.outline, band, sizeof band);
        xorBand();
        gDrag.drawn = true;
        return 0;
    }
    const int32_t drop[7] = {gDrag.side + 1, x, y, left, top, gDrag.width, gDrag.height};
    std::memcpy(gDrop, drop, sizeof drop);
    const Hwnd keep = gDrag.frame;
    const int32_t keptEntry = gDrag.entry;
    gDrag = Drag{};
    gDrag.frame = keep;
    gDrag.entry = keptEntry;
    return 0;
}

KV_EXPORT void bnStripDropRecord(int32_t* record) { std::memcpy(record, gDrop, sizeof gDrop); }
KV_EXPORT void bnClearStripDrop(void) { gDrop[0] = 0; }

}  // extern "C"
