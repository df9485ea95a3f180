// The rendering dialog of a view window (sub-window 38) and the global
// rendering values (sub-window 48), with the move of a window's displays
// between the two display owners of its drawing slot.
//
// Invariants
//  - The check boxes apply only at OK; a number applies when accepted.
//  - Every way out closes the sub-window it opened and gives back viewBusy;
//    a re-display that cannot have its work buffer puts back the window's
//    kind, draw mode and cursor.
#include "forms/messages.h"
#include "view/rendersettings.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "../internal.h"
#include "drawgen/api.h"
#include "forms/cells.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "view/hlremove.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/projection.h"
#include "view/reader.h"
#include "view/register.h"
#include "view/repaint.h"
#include "view/strip2.h"
#include "view/subview.h"
#include "view/targets.h"
#include "view/toolkithooks.h"
#include "view/winindex.h"
#include "view/winslots.h"
#include "window/events.h"
#include "window/glstate.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::view {
namespace {

// Runs two modal input loops, one for a window's rendering switches and one for the global
// rendering values, and carries out what they change. The window dialog keeps its check boxes in
// local variables and, once accepted, writes them to the shared window tables, passes them to the
// attached windows, moves the displays if the window's kind changed, and repaints. The global
// dialog stores each accepted number at once and redraws the kind-4 windows after it. Both loops
// share the number entry and the pitch value, and hand an event of another window back to the
// caller.
constexpr int32_t kDialog = 38, kGlobals = 48;
constexpr int32_t kNumberBytes = 10;
constexpr int32_t kGroupFlag = 0x2;

// The count from the conversion is clamped to 0..10 before the string is built, so an odd count
// can neither go negative nor run past the buffer. The same text fills the cell and is the default
// of the entry, so the two agree.
std::string shown(double v)
{
    char text[64] = {};
    int32_t count = 0;
    m_aaftoa(v, kNumberBytes, 1, text, &count);
    return std::string(text, static_cast<size_t>(std::clamp(count, 0, kNumberBytes)));
}

void drawNumber(int32_t sub, int32_t pane, int32_t field, double v)
{
    const std::string text = shown(v);
    bxCellTextBoxed(sub, pane, field, 1, 1, 0, text.data(), static_cast<int32_t>(text.size()), 1, 3, 4, 1);
}

// The number entry of cell (1, 1) of a field: true with *value taken, false
// when the entry was cancelled (the old value shown again). Text that is no
// number and values not above 0 are refused and asked again.
bool numberEntry(int32_t sub, int32_t pane, int32_t field, double* value, const char* routine)
{
    // The value stays untouched until an entry is accepted, so after a refusal the next round
    // offers the old number again, not the refused text.
    for (;;) {
        const std::string now = shown(*value);
        char text[kNumberBytes + 2] = {};
        int32_t length = 0, source = 0, event = 0;
        if (S().panelKeyIn(sub, pane, field, 1, 1, now.data(), static_cast<int32_t>(now.size()), text,
                           kNumberBytes + 1, &length, &source, &event) != 0) {
            drawNumber(sub, pane, field, *value);
            return false;
        }
        // The buffer has 12 bytes and the call is given 11 of them, but only the first 10 are
        // parsed.
        length = std::clamp(length, 0, kNumberBytes);
        double typed = 0;
        const int32_t status = m_aaatof(text, length, &typed);
        // Text that converts to an infinite or undefined number comes back with status 0, so it is
        // reported with 1 instead. A typed 0 or -5 passes this test and gets message 4001 in the
        // next branch.
        if (status != 0 || !std::isfinite(typed)) {
            azmShowError(routine, 32, status != 0 ? status : 1);
        } else if (!(typed > 0)) {
            azmShowError(routine, 4001, 1);
        } else {
            *value = typed;
            drawNumber(sub, pane, field, *value);
            return true;
        }
        // A script that has run out types nothing more.
        if (S().inputEnded() != 0) {
            drawNumber(sub, pane, field, *value);
            return false;
        }
    }
}

// The members of a group entry's display set, as display keys.
std::vector<int32_t> membersOf(KeySetNo set)
{
    std::vector<int32_t> members;
    int32_t n = 0;
    // The count sizes the buffer before the listing starts; an empty set returns an empty vector
    // without listing.
    aoIdxNext(set, &n);
    if (n <= 0) return members;
    members.resize(static_cast<size_t>(n));
    int32_t got = 0, cursor = 0, used = 0;
    // The listing comes in pages, each written behind the last one. The loop also ends on an empty
    // page or a full buffer, so a cursor that stays non-zero cannot keep it running.
    do {
        aoIdxListAll(set, members.data() + used, n - used, &got, &cursor);
        used += std::clamp(got, 0, n - used);
    } while (cursor != 0 && got > 0 && used < n);
    members.resize(static_cast<size_t>(used));
    // The sign is dropped here, so the caller's test for a key above 0 rejects only the key 0.
    for (int32_t& m : members) m = std::abs(m);
    return members;
}

// The view settings of n taken over by the windows attached to it.
void followAttached(int32_t n)
{
    int32_t list[kWindows], count = 0, cursor = 0;
    do {
        awEnumSubViews(n, list, 1, &count, &cursor);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t m = list[k];
            if (!exists(m)) continue;
            // A window with a sub-view state is placed anew from its parent; the others just copy
            // the settings.
            if (T().subViewState[m - 1] != 0) awPlaceSubView(n, m);
            else awCopyWinSettings(n, m);
        }
    } while (cursor != 0 && count > 0);
}

// The spot-light windows of the current drawing drawn again: the lists the
// slot's second display owner shares, then every kind-4 window.
void redrawSpotWindows()
{
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    const int32_t owner = S().slotRootWindow(1);
    if (owner != 0 && exists(owner)) aordwTwin(owner);
    int32_t list[kWindows], count = 0, next = 0;
    do {
        awEnumWins8(list, 1, &count, &next);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t w = list[k];
            if (!exists(w) || T().kind[w - 1] != 4) continue;
            int32_t mode = 0;
            awGetDrawMode(w, &mode);
            // Only windows in draw mode 0 are drawn here, raised to mode 1 for the redraw and put
            // back after it. Kind-4 windows in another mode just get their serial advanced.
            if (mode == 0) {
                awSetDrawMode(w, 1);
                aordwTwin(w);
                awSetDrawMode(w, 0);
            }
            ++T().viewSerial[w - 1];
        }
    } while (next != 0 && count > 0);
    mySetCursorShape(cursor);
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

// The pitch has no storage of its own: both functions pass through to the one render parameter, so
// a change made through either name is seen by the other.
double ajwGetSpotPitch(void) { return ajwGetRenderParam(); }
void ajwSetSpotPitch(double value) { ajwSetRenderParam(value); }

// Takes the window's displays out under the old kind and enters them again under the new one. The
// kind in the window table is switched back and forth meanwhile, because the index calls get only
// the window number. Returns 0 with the new kind set, or fails with the old kind still set when
// the list cannot be allocated.
int32_t awMoveWinDisplays(int32_t n, int32_t oldKind, int32_t newKind)
{
    if (!exists(n)) return 0;
    // This is a reference into the window table, so each assignment below takes effect for the
    // calls that follow it.
    int32_t& kind = T().kind[n - 1];
    kind = oldKind;
    const int32_t entries = aoIdxEntryCount(n);
    if (aoIdxWinSet(n) == 0 || entries <= 0) {
        kind = newKind;
        return 0;
    }
    std::vector<int32_t> list;
    try {
        // Each entry takes five numbers, and one more row is kept for the special entry: 3 entries
        // give 20 numbers, which is 4 rows.
        list.assign(5 * static_cast<size_t>(entries) + 5, 0);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    int32_t used = 0;
    int32_t special[5] = {}, found = 0;
    // The entry with key -2 is looked up by itself and takes row 0, so it is handled before the
    // listed ones.
    aoIdxLookup(n, -2, special, &found);
    if (found == 1) {
        std::copy(special, special + 5, list.begin());
        used = 1;
    }
    const int32_t capacity = entries + 1;
    int32_t got = 0, cursor = 0;
    do {
        alesstB(n, list.data() + 5 * used, capacity - used, &got, &cursor);
        used += std::clamp(got, 0, capacity - used);
    } while (cursor != 0 && got > 0 && used < capacity);

    // The whole list goes to the delete call while the old kind is still set, before any entry is
    // built under the new kind.
    aodell2(n, list.data(), used);
    for (int32_t k = 0; k < used; ++k) {
        int32_t* e = list.data() + 5 * k;
        const bool group = e[0] > 1 && (e[2] & kGroupFlag) != 0;
        std::vector<int32_t> members, owners;
        // The members of a group and their owners are collected before the old entry is given up,
        // since the set number in e[4] is not used after that.
        if (group) {
            members = membersOf(e[4]);
            owners.resize(members.size());
            for (size_t j = 0; j < members.size(); ++j) owners[j] = members[j] > 0 ? m_a4gokk(members[j]) : 0;
        }
        // Each round begins with the old kind, because the round before may have left the new one
        // in place.
        kind = oldKind;
        aledst0(n, e, 1, 5);
        // Entries whose third number is 0 or 1 are given up but not entered again; the special
        // entry is exempt from this.
        if (e[2] <= 1 && e[0] != -2) continue;
        kind = newKind;
        // The set number starts at 0 instead of the old one. It is read back from the same place
        // after the entry has been made and drawn.
        int32_t again[5] = {e[0], e[1], e[2], e[3], 0};
        // An entry that cannot be made is skipped and the rest still move, so the result 0 does
        // not mean that each display arrived.
        if (alect3(n, again, 1) != 0 || !group) continue;
        int32_t window = n;
        if (aoDrawList(again, &window, 1) != 0 || members.empty()) continue;
        std::vector<int32_t> failed(members.size());
        int32_t nFailed = 0;
        // The new set is held while the members are put in with their old owners, and released
        // right after. Both calls must name the same set.
        aoIdxHold(again[4]);
        aodpkd(owners.data(), members.data(), static_cast<int32_t>(members.size()), failed.data(), &nFailed);
        aoIdxUnhold(again[4]);
    }
    kind = newKind;
    return 0;
}

// Shows the dialog for the window in *window and returns when it is accepted, cancelled or left
// for another window. On return *window is the source of the last event, and *event is -1 if the
// dialog used that event up, so the caller acts on anything else. A null event pointer is allowed.
int32_t awrset(int32_t* window, int32_t* event, double* point)
{
    int32_t eventCell = 0;
    if (!event) event = &eventCell;
    const int32_t n = window ? *window : 0;
    if (!exists(n)) {
        *event = -1;
        return 0;
    }
    const int i = n - 1;
    const int32_t busy = viewBusy;
    viewBusy = 1;
    const int32_t oldKind = T().kind[i];
    const int32_t startSpot = oldKind == 4 ? 1 : 0;
    const int32_t startSmooth = T().renderSwitches[i][2] != 0 ? 1 : 0;
    // With display option 3 the dialog has two check boxes and smoothing is field 4; otherwise
    // smoothing is the only box, in field 1.
    const bool twoRows = T().viewOptions[i][kOptDisplay] == 3;
    const int32_t smoothField = twoRows ? 4 : 1;
    int32_t spot = startSpot, smooth = startSmooth;

    bool opened = false;
    // Each later return goes through here, so the sub-window is closed only if it was opened and
    // the earlier busy state comes back, which may itself have been 1.
    const auto close = [&](int32_t status) {
        if (opened) S().panelClose(kDialog);
        viewBusy = busy;
        if (status != 0) *event = -1;
        return status == 0 ? 0 : kv::fail(status);
    };

    // At the mouse for a popup command, else on the lower edge of the picture.
    int32_t width = 0, height = 0;
    S().panelSize(kDialog, &width, &height);
    const int32_t rows = twoRows ? 30 : 15;
    // With a picture 600 high the dialog starts at 570 for two rows and 585 for one, relative to
    // the picture until it is converted to screen coordinates below.
    int32_t pos[2] = {152, clientHeight(n) - rows};
    if (awCmdFromPopup == 1) {
        int32_t pane = 0;
        S().eventPos(400 + n, &pane, &pos[0], &pos[1]);
        pos[0] -= 10;
        pos[1] -= 10;
    }
    if (kvui::Hwnd canvas = T().canvasWnd[i]) ajwClientToScreen(canvas, pos, 1, pos);
    if (S().panelDefine(kDialog, pos[0], pos[1], width, rows) != 0) return close(2);
    if (S().panelOpen(kDialog) != 0) return close(3);
    opened = true;
    if (twoRows) kv::view::dialogHooks().checkBoxSet(kDialog, 1, 1, "ｽﾎﾟｯﾄ対応", spot);
    kv::view::dialogHooks().checkBoxSet(kDialog, 1, smoothField, "ｽﾑｰｽ", smooth);
    drawNumber(kDialog, 2, 1, ajwGetSpotPitch());
    if (S().panelShow(kDialog) != 0) return close(3);

    bool ok = false;
    for (;;) {
        int32_t from = 0, e = 0;
        double p[3] = {0, 0, 0};
        awMenuInput(&from, &e, p);
        if (e == 30 || e == 307) {
            int32_t key = 0;
            myEventValue(&key);
            // Escape cancels from any source, while Enter accepts only if it came from the dialog
            // itself.
            if (key == kKeyEsc) e = 3;
            else if (key == kKeyEnter && from == kDialog) e = -13;
        }
        if (window) *window = from;
        *event = e;
        if (point) std::copy(p, p + 3, point);
        if (e == 999) {
            ok = true;
            break;
        }
        if (e == 7 || e == -13 || (from == kDialog && e == 15)) {
            *event = -1;
            ok = true;
            break;
        }
        if (e == 3) {
            *event = -1;
            break;
        }
        if (e == -1 || e == 10 || from < 0) continue;
        // Input from another sub-window accepts the dialog, and its event stays in *event for the
        // caller. Negative sources were passed over above, so a click in a picture does not end
        // the dialog.
        if (from != kDialog) {
            ok = true;
            break;
        }
        if (e == 301) {
            int32_t sub = 0, pane = 0, field = 0;
            kv::view::dialogHooks().eventControl(&sub, &pane, &field);
            if (sub != kDialog || pane != 1) continue;
            const int32_t state = kv::view::dialogHooks().checkBoxGet(kDialog, 1, field) != 0 ? 1 : 0;
            if (twoRows && field == 1) spot = state;
            else if (field == smoothField) smooth = state;
            continue;
        }
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        S().panelEventCell(&sub, &pane, &field, &row, &column);
        if (sub != kDialog || pane != 2 || field != 1) continue;
        // The entry works on a copy, so a cancelled one leaves the stored pitch alone.
        double pitch = ajwGetSpotPitch();
        if (numberEntry(kDialog, 2, 1, &pitch, "awrset")) ajwSetSpotPitch(pitch);
    }
    // Boxes switched and then switched back count as no change, so nothing is redrawn.
    if (!ok || (spot == startSpot && smooth == startSmooth)) return close(0);

    // In the two-row form an unchecked box gives kind 3 and a checked one kind 4. The one-row form
    // keeps the kind, whatever it is.
    const int32_t newKind = twoRows ? spot + 3 : oldKind;
    T().kind[i] = newKind;
    T().renderSwitches[i][2] = smooth;
    // The attached windows read the settings just stored, so this has to come after the two writes
    // above.
    followAttached(n);
    int32_t cursor = 0, mode = 0;
    myGetCursorShape(&cursor);
    mySetCursorShape(1);
    awGetDrawMode(n, &mode);
    // The caller's draw mode is kept in mode and replaced by 3 during the move, then by 1 for the
    // repaint. Each way out from here must put it back along with the cursor.
    awSetDrawMode(n, 3);
    if (newKind != oldKind) {
        awAddDamageBoxes(n, 0, nullptr, 0);
        if (awMoveWinDisplays(n, oldKind, newKind) != 0) {
            // The displays stay with the owner of the old kind.
            T().kind[i] = oldKind;
            awSetDrawMode(n, mode);
            mySetCursorShape(cursor);
            return close(1);
        }
    }
    awSetDrawMode(n, 1);
    T().kind[i] = newKind;
    aoRepaint(n);
    awSetDrawMode(n, mode);
    mySetCursorShape(cursor);
    ++T().viewSerial[i];
    return close(0);
}

// Shows the global values and applies each one as it is accepted, so events 3 and 7 both simply
// end the dialog and undo nothing.
int32_t awrpra(int32_t* source, int32_t* event)
{
    int32_t eventCell = 0;
    if (!event) event = &eventCell;
    const auto end = [&](int32_t status, bool changed) {
        // The flag is set once at the end, however many numbers were accepted.
        if (changed) m_a4hflg(1);
        S().panelClose(kGlobals);
        return status == 0 ? 0 : kv::fail(status);
    };
    if (S().panelOpen(kGlobals) != 0) return end(1, false);
    drawNumber(kGlobals, 1, 1, ajwGetSpotPitch());
    drawNumber(kGlobals, 1, 2, kv::drawgen::api().bhGetShadowOffset());
    if (S().panelShow(kGlobals) != 0) return end(1, false);
    bool changed = false;
    for (;;) {
        int32_t from = source ? *source : 0, e = 0;
        double p[3] = {0, 0, 0};
        if (const int32_t r = S().pointInput(&from, &e, p); r != 0) {
            S().panelClose(kGlobals);
            return r;
        }
        if (e == 30 || e == 307) {
            int32_t key = 0;
            myEventValue(&key);
            if (key == kKeyEsc) e = 3;
        }
        if (source) *source = from;
        *event = e;
        if (e == 999) break;
        if (e == 7 || e == 3) {
            *event = -1;
            break;
        }
        if (e == -1 || from <= 0) continue;
        // An event from another sub-window ends the dialog and stays in *event for the caller.
        // Sources of 0 or below were skipped before this.
        if (from != kGlobals) break;
        if (e == 15) {
            *event = -1;
            break;
        }
        if (e != 1) continue;
        int32_t sub = 0, pane = 0, field = 0, row = 0, column = 0;
        S().panelEventCell(&sub, &pane, &field, &row, &column);
        if (sub != kGlobals) continue;
        if (field == 1) {
            double pitch = ajwGetSpotPitch();
            if (!numberEntry(kGlobals, 1, 1, &pitch, "awrpra")) continue;
            ajwSetSpotPitch(pitch);
            changed = true;
        } else if (field == 2) {
            double offset = kv::drawgen::api().bhGetShadowOffset();
            if (!numberEntry(kGlobals, 1, 2, &offset, "awrpra")) continue;
            kv::drawgen::api().bhSetShadowOffset(offset);
            changed = true;
        }
        // Reached only after an accepted number; a cancelled entry goes back to the loop without a
        // redraw.
        redrawSpotWindows();
    }
    return end(0, changed);
}
