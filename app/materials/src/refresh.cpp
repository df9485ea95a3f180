// Loading the colour maps at start-up, keeping the NORIXCOL map in the
// drawing, and redrawing what a changed colour shows in.
//
// Invariants
//  - The window database is current only inside the load and the caller's
//    database is current again on every path.
//  - A colour map member that is missing or damaged leaves its table (and
//    so its palette) as it was.
#include <array>
#include <cstring>

#include "edit/redraw.h"
#include "forms/pool.h"
#include "hlwa4/database.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/attrsets.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "materials/lightwin.h"
#include "materials/panelsvc.h"
#include "materials/tablesets.h"
#include "output/api.h"
#include "parts/api.h"
#include "view/repaint.h"

namespace kv::materials {
namespace {

bool anyViewWindow()
{
    for (int32_t n = 1; n <= 100; ++n)
        if (viewWindowExists(n)) return true;
    return false;
}

// A colour the views draw through its own list: the list compiled again
// in every view, then the views shown again.
void recompileEntry(int32_t e)
{
    markEntryPending(e);
    rebuildInAllViews();
    clearEntryPending(e);
    for (int32_t w = 1; w <= 100; ++w)
        if (viewWindowExists(w)) aoRepaint(w);
}

bool changed(const int32_t* before, int32_t e)
{
    const int32_t* now = norix() + 3 * e;
    return now[0] != before[3 * e] || now[1] != before[3 * e + 1] || now[2] != before[3 * e + 2];
}

}  // namespace

void storeNorixMap() { bcStoreColorMap("NORIXCOL"); }

void refreshAfterLoad(const int32_t* before)
{
    if (!anyViewWindow()) {
        bcMarkBackgroundMatches(1);
        bcMarkBackgroundMatches(0);
        return;
    }
    for (int32_t e = kUserFirst; e <= kUserLast; ++e)
        if (changed(before, e)) markEntryPending(e);
    rebuildInAllViews();
    for (int32_t e = kUserFirst; e <= kUserLast; ++e) clearEntryPending(e);
    if (changed(before, 0)) {
        bcMarkBackgroundMatches(1);
        recolourAllViews();
        bcMarkBackgroundMatches(0);
    }
    if (changed(before, 113)) b0RedrawDeferred();
    if (changed(before, 121))
        for (int32_t n = 1; n <= 100; ++n)
            if (viewWindowExists(n)) aoRepaint(n);
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

void bcLoadColourTables(void)
{
    const int32_t db = bxWindowDatabase();
    if (db != 0) {
        int32_t previous = 0;
        m_a2xvcb(db, &previous);
        bcGetTableSets();
        m_a2xvcb(previous, &previous);
    } else {
        m_aziout1("colour maps: no window database", 0);
    }
    bcPushPalettes();
    // The sets took their defaults before the maps were there.
    retakePanelColourEntry();
}

void bcSysColorRefresh(int32_t n)
{
    switch (n) {
    case 1:
        bcMarkBackgroundMatches(1);
        recolourAllViews();
        bcMarkBackgroundMatches(0);
        break;
    case 8:
        // The grid's own colour: its displays are built again in it, then
        // the window shown again so that the axes lie over the grid.
        for (int32_t w = 1; w <= 100; ++w)
            if (viewWindowExists(w)) {
                kv::output::api().awGridRedraw(w);
                aoRepaint(w);
            }
        break;
    case 5:
    case 6:
    case 7:
    case 9:
        for (int32_t w = 1; w <= 100; ++w)
            if (viewWindowExists(w)) aoRepaint(w);
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        // The window and door parts take these colours when their shapes
        // are made: the placements are drawn again.
        kv::parts::api().abRedrawOpenings(n == 13 ? 1 : 0);
        break;
    case 14: b0RedrawDeferred(); break;
    case 15:
        bcApplyLightFigureColor();
        recompileEntry(bcSysColorEntry(n));
        break;
    case 16: bcApplyRoomTextColor(); break;
    default: break;
    }
}

void bcSetCurrentColorEntry(int32_t n)
{
    int32_t rgb[3] = {};
    if (bcGetPaletteColors("NORIXCOL", n, 1, rgb) != 0) return;
    const int32_t set = bcCurrentAttrSet() == 1 ? 1 : 2;
    int64_t* slot = attrSlot(set, 74);
    if (!slot) return;
    int32_t form = 0;
    std::memcpy(&form, slot + 1, 4);
    int32_t words[4] = {form == 1 ? 1 : 0, n, 0, 0};
    if (form != 1) {
        const float f[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
        std::memcpy(&words[1], &f[0], 4);
        std::memcpy(&words[2], &f[1], 4);
        std::memcpy(&words[3], &f[2], 4);
    }
    const int32_t header[2] = {74, 2};
    std::memcpy(slot, header, sizeof header);
    std::memcpy(slot + 1, words, sizeof words);
}

}  // extern "C"
