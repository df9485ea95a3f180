// Opening, closing, toggling and refreshing the schedule window, with its
// menu item and tool-bar button following it.
#include "schedule/ckcomd.h"

#include <cstring>

#include "forms/defining.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/scripts.h"
#include "schedule/chart.h"
#include "schedule/paint.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "state.h"
#include "view/tiling.h"
#include "view/checks.h"

using kv::schedule::ModuleState;
using kv::schedule::state;

namespace {

// Moves one window between closed, free and docked. A negative kind means docked, and turning its
// sign frees the window. ckOpenWindow records the kind and, for a free window, its place;
// ckCloseWindow and ckLayoutWindow use both to bring a docked window back to that place. Opening
// does not paint, so the functions here call ckRefresh once ckOpenWindow has succeeded.
constexpr int32_t W202 = kCkWindow;
constexpr char kItem[] = "工程表";
// The length of kItem in bytes, two for each of its three characters; the two constants change
// together.
constexpr int32_t kItemBytes = 6;

struct Style {
    int32_t kind = 0, resizable = 0, frameStyle = 0, minimizeBox = 0, maximizeBox = 0;
};

Style style()
{
    Style s;
    bxWindowStyle(W202, &s.kind, &s.resizable, &s.frameStyle, &s.minimizeBox, &s.maximizeBox);
    return s;
}

int32_t openState()
{
    int32_t open = 0;
    bxWindowOpenState(W202, &open);
    return open;
}

// The display menu's item "工程表" checked (1) or not; only when exactly one is bound.
void checkItem(int32_t flag)
{
    char caption[64] = {};
    int32_t length = 0, menu = 0;
    bnDisplayCaption(caption, sizeof caption, &length);
    if (length <= 0) return;
    bnFindCommand(caption, length, &menu);
    if (menu == 0) return;
    int32_t ids[2] = {}, count = 0, more = 0;
    // Room for two ids is enough to tell a single match from several.
    bnFindItemsByName(menu, kItem, kItemBytes, ids, 2, &count, &more);
    if (count == 1 && more == 0) bnCheckItem(menu, ids[0], flag);
}

void pressButton(bool on)
{
    int32_t menu = 0;
    bnFindCommand("TOOLBAR", 7, &menu);
    if (menu == 0) return;
    if (on) bnSwitchOnByName(menu, kItem, kItemBytes);
    else bnReleaseByName(menu, kItem, kItemBytes);
}

bool viewWindowCurrent()
{
    int32_t keys[2] = {}, count = 0;
    awGetWinDbScope(0, keys, &count);
    return count > 0 && keys[0] > 0;
}

}  // namespace

KV_BEGIN_C

int32_t ckPlaying(void) { return state().playing; }

void ckSetPlaying(int32_t on) { state().playing = on != 0 ? 1 : 0; }

int32_t ckOpenWindow(void)
{
    if (ckLayoutWindow() != 0 || bxhdsp(W202) != 0) {
        azerr = 1;
        return 1;
    }
    checkItem(1);
    pressButton(true);
    ModuleState& st = state();
    const Style s = style();
    // Recorded only after the layout, which compares the new kind with the old openedKind to
    // choose the place.
    st.openedKind = s.kind;
    if (s.kind > 0) bxWindowRect(W202, &st.placeX, &st.placeY, &st.placeWidth, &st.placeHeight);
    return 0;
}

int32_t ckCloseWindow(void)
{
    // A play loop owns the window until it ends.
    if (state().playing != 0) return 1;
    ModuleState& st = state();
    const Style s = style();
    if (s.kind < 0 && openState() != 0) awCloseTileGap(W202);
    bxCloseWindow(W202);
    if (s.kind < 0) {
        bxSetWindowStyle(W202, -s.kind, 1, s.frameStyle, s.minimizeBox, s.maximizeBox);
        // The free place is put back only if this docked kind is the one last opened and a place
        // has been kept.
        if (s.kind == st.openedKind && st.placeWidth > 0) {
            bxDefineWindow(W202, st.placeX, st.placeY, st.placeWidth, st.placeHeight);
        }
    }
    checkItem(0);
    pressButton(false);
    return 0;
}

int32_t ckToggleWindow(void)
{
    // While playing is set the close is refused, so this returns 1 and the window stays open.
    if (openState() == 1) return ckCloseWindow();
    const Style s = style();
    // A docked window opens free, but with a view window current only when
    // its own resizable flag asks for it.
    if (s.kind < 0 && (!viewWindowCurrent() || s.resizable != 0))
        bxSetWindowStyle(W202, -s.kind, s.resizable, s.frameStyle, s.minimizeBox, s.maximizeBox);
    if (ckOpenWindow() != 0) return 1;
    ckRefresh();
    return 0;
}

int32_t ckRefresh(void)
{
    ckViewState& v = state().view;
    // Times and origin are brought up to date even when the window is closed; only the painting is
    // skipped.
    ckExtents();
    ckSetOrigin(v.scheduleStart);
    ckVisibleTimes();
    ckhset();
    if (openState() == 0) return 0;
    ckPaint();
    const ckSelectionState& sel = ckSelection();
    // Comes after the painting, which would otherwise cover the inverted rows.
    if (sel.kind != 0) ckInvertSelection(sel.kind, sel.rows, sel.ids, sel.count);
    return 0;
}

void ckRedockWindow(void)
{
    if (openState() == 0 || style().kind >= 0) return;
    // ckLayoutWindow makes room only for a closed window, so it has to be done here for an open
    // one.
    awMakeRoomForPanel(W202);
    if (ckOpenWindow() == 0) ckRefresh();
}

KV_END_C
