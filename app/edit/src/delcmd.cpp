// The delete command b0del (消去): elements collected by click and box are
// deleted in one undo step when the user confirms; the command stays for the
// next selection.
//
// Invariants
//  - The delete list holds no number twice and at most kEditSelectionRoom.
//  - The level "b0del" is closed and the guidance cleared on every way out.
#include <algorithm>

#include "edit/editcmd.h"
#include "edit/inputhooks.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/selection.h"
#include "editcmd_internal.h"
#include "forms/events.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shell/undo.h"
#include "window/modal.h"

namespace {

// work() reads the cursor shape before workState changes it, and idle() puts that shape back after
// idleState has set shape 0. The calls belong in pairs, since idle() restores what the last work()
// saved.
struct Cursor {
    int32_t saved = 0;
    void work()
    {
        myGetCursorShape(&saved);
        kv::edit::workState();
    }
    void idle()
    {
        kv::edit::idleState();
        mySetCursorShape(saved);
    }
};

}  // namespace

extern "C" int32_t b0del(int32_t* window, int32_t* event)
{
    const kv::edit::CommandHooks& h = kv::edit::commandHooks();
    kv::WorkLevel level("b0del");
    int32_t* list = nullptr;
    int32_t* pick = nullptr;
    if (m_adgwbi(kEditSelectionRoom, &list) != 0 || m_adgwbi(kEditSelectionRoom, &pick) != 0) {
        h.guideClear();
        return azerr != 0 ? azerr : 1;
    }
    int32_t count = 0;
    Cursor cursor;
    h.guideSet(402);
    // The highlight is dropped before the elements go. A non-zero result from B0CEE2 aborts the
    // step and empties the list; otherwise keepExisting compacts it, so 12, 15, 18 of which 15
    // survived becomes 15 alone with count 1.
    auto remove = [&] {
        cursor.work();
        b0SelDrop();
        undo_begin("消去");
        if (B0CEE2(list, count) != 0) {
            undo_abort();
            count = 0;
        } else {
            undo_end_plain();
            // What an interrupted or vetoed deletion left stays listed.
            count = kv::edit::keepExisting(list, count);
            if (count > 0) b0SelAddKeys(list, count);
        }
        b0LayerCellsRefresh();
        cursor.idle();
    };
    for (;;) {
        int32_t n = 0;
        if (const int32_t st = h.pickLoop(window, event, pick, kEditSelectionRoom, &n); st != 0) {
            h.guideClear();
            return azerr = st;
        }
        n = std::clamp(n, 0, static_cast<int32_t>(kEditSelectionRoom));
        bxEscapeAsCancel(*window, event);
        // Read after bxEscapeAsCancel, which gets the event's address, so the tests below see the
        // event as that call leaves it.
        const int32_t e = *event;
        if (e == 999) break;
        if (e == 10 || e == 31 || e == -1) continue;
        if (e == 7) {
            if (count == 0) break;
            remove();
            continue;
        }
        if (e == 30) {
            if (count == 0) continue;
            const int32_t key = kv::edit::inputHooks().eventKey();
            if (key == 127 || key == 13) {
                remove();
                continue;
            }
        }
        // With a non-empty list, event 7 and the keys 127 and 13 were handled above, so they
        // delete even when the window number is positive.
        if (*window > 0) break;
        if (e == 3) {
            if (count == 0) break;
            cursor.work();
            b0SelClear();
            cursor.idle();
            count = 0;
            continue;
        }
        if (n == 0 || (e != 1 && e != 4)) continue;
        cursor.work();
        if (e == 1) {
            const int32_t v = pick[0];
            int32_t* end = list + count;
            int32_t* at = std::find(list, end, v);
            if (at != end) {
                b0SelRemove(v);
                *at = list[count - 1];
                // The last entry has taken the removed one's place: 12, 15, 18, 20 without 15
                // becomes 12, 20, 18, so picking order is not kept.
                --count;
            } else if (count < kEditSelectionRoom) {
                b0SelAddKeys(&v, 1);
                list[count++] = v;
            }
        } else {
            // Event 4 adds and does not toggle. With 12, 15 listed and 15, 18 picked, start is 2
            // and count ends at 3, so 18 alone is newly highlighted.
            const int32_t start = count;
            for (int32_t i = 0; i < n && count < kEditSelectionRoom; ++i)
                if (std::find(list, list + count, pick[i]) == list + count) list[count++] = pick[i];
            b0SelAddKeys(list + start, count - start);
        }
        cursor.idle();
    }
    h.guideClear();
    return 0;
}
