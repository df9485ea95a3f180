// Menu window table, item groups, the repaint queue, command modes and
// greying, and the refresh cycle that brings open windows into line with the
// program stack, the command mode and the on-lists.
//
// Invariants
//  - An entry is free when its menu is 0; the count is one past the highest
//    entry in use and shrinks when the last entry is freed.
//  - A group's current pair is (0, 0) or an item of a menu of kind 3, 5, -2
//    or -4.
//  - The passes of the refresh cycle read the table afresh at every entry:
//    scripts and the menu program may open and close entries meanwhile.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/evalutil.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/layoutrec.h"
#include "menus/native.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "forms/opening.h"
#include "state.h"

namespace kv::menus {
namespace {

// Keeps a fixed table of open menu windows and carries changes to screen in two steps: calls set
// flags, a wanted mode or queue entries, and a later call acts on them. artgid and bnRequestMode
// leave their work to bnRefreshCycle, while queued item repaints wait for bnFlushItemRepaints.
// Entry numbers are 1-based with 0 for none, though loops and bnMenuOfWindow count from 0. Item
// state is 0 for off, 1 for on, -1 for greyed while off and -2 for greyed while on, so a plain
// sign test tells whether an item is disabled.
constexpr int32_t kMaxWindows = 50;
constexpr int32_t kMaxPending = 50;
constexpr int32_t kGroups = 100;

using parts::Group;
using parts::Pending;

// Modes 1, 2 and 3 give bits 1, 2 and 4. Mode 0 gives no bit, so under it each item with a mode
// mask fails the mask test and is greyed.
int32_t modeBit(int32_t mode) { return mode >= 1 && mode <= 3 ? 1 << (mode - 1) : 0; }

// NUL counts as blank as well as space, so both padded and zero-filled names pass. The name needs
// no terminator; exactly n characters may be read.
bool blankName(const char* name, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (name[i] != ' ' && name[i] != 0) return false;
    return true;
}

// A blank name means no condition and holds at once, without asking the program stack.
bool holds(const char* name8)
{
    if (blankName(name8, 8)) return true;
    return acProgramActive(name8, 8) != 0;
}

}  // namespace

bool conditionHolds(int32_t record)
{
    char name[8];
    bnConditionName(record, name, 8);
    return holds(name);
}

// Clears the records only: no window is closed and no script runs here. With modeApplied false
// again, the next refresh cycle applies its mode even if that is 0.
void resetTables()
{
    menusState().tables.table.fill(MenuWindowEntry{});
    menusState().tables.count = 0;
    menusState().tables.groups.fill(Group{});
    menusState().tables.pending.clear();
    menusState().tables.requestedMode = menusState().tables.appliedMode = 0;
    menusState().tables.modeApplied = false;
    menusState().tables.suspended = 0;
}

// Takes a 1-based entry that must lie in the table. Other entries keep their numbers. With entries
// 1 to 3 in use, freeing 2 leaves the count at 3; freeing 3 afterwards drops it to 1, because the
// loop passes over the hole at 2 as well.
void freeEntry(int32_t entry)
{
    menusState().tables.table[static_cast<size_t>(entry - 1)] = MenuWindowEntry{};
    while (menusState().tables.count > 0 && menusState().tables.table[static_cast<size_t>(menusState().tables.count - 1)].menu == 0) --menusState().tables.count;
}

// Reuses the lowest hole before growing the table and returns 0 when all 50 entries are taken. The
// entry is not reserved until its menu is set: a second call before that returns the same number.
int32_t takeEntry()
{
    for (int32_t i = 1; i <= menusState().tables.count; ++i)
        if (menusState().tables.table[static_cast<size_t>(i - 1)].menu == 0) return i;
    if (menusState().tables.count >= kMaxWindows) return 0;
    return ++menusState().tables.count;
}

bool modeApplied() { return menusState().tables.modeApplied; }

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

// The bound is the table's capacity, not the count, so a free entry can be returned too; test its
// menu for 0. The pointer names a slot, which may later hold another menu.
KV_EXPORT MenuWindowEntry* bnMenuWindowEntry(int32_t entry)
{
    if (entry < 1 || entry > kMaxWindows) return nullptr;
    return &menusState().tables.table[static_cast<size_t>(entry - 1)];
}

KV_EXPORT int32_t bnMenuWindowCount(void) { return menusState().tables.count; }

KV_EXPORT void bnWindowIndex(int32_t menu, int32_t* index)
{
    *index = 0;
    if (menu <= 0) return;
    for (int32_t i = 1; i <= menusState().tables.count; ++i)
        if (menusState().tables.table[static_cast<size_t>(i - 1)].menu == menu) {
            *index = i;
            return;
        }
}

KV_EXPORT void bnMenuWindowOf(int32_t menu, int32_t* window)
{
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    *window = index > 0 ? menusState().tables.table[static_cast<size_t>(index - 1)].window : 0;
}

// Returns the 0-based position, or -1 with menu 0 when nothing matches, unlike the 1-based
// bnWindowIndex. bnSlotOfWindow adds 1, which turns the -1 into its 0 for "none".
KV_EXPORT int32_t bnMenuOfWindow(int32_t window, int32_t* menu)
{
    *menu = 0;
    if (window <= 0) return -1;
    for (int32_t i = 0; i < menusState().tables.count; ++i)
        if (menusState().tables.table[static_cast<size_t>(i)].menu != 0 && menusState().tables.table[static_cast<size_t>(i)].window == window) {
            *menu = menusState().tables.table[static_cast<size_t>(i)].menu;
            return i;
        }
    return -1;
}

KV_EXPORT void bnSlotOfWindow(int32_t window, int32_t* entry)
{
    int32_t menu = 0;
    *entry = bnMenuOfWindow(window, &menu) + 1;
}

// Marks a menu's window and those opened from it, directly or through others, for closing; the
// refresh cycle closes them later. Nothing is marked if the menu has no entry.
KV_EXPORT void artgid(int32_t menu)
{
    // Serves as both result and work queue: it grows while the loop below walks it, hence the
    // index instead of an iterator.
    std::vector<int32_t> marked;
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    if (index > 0) {
        menusState().tables.table[static_cast<size_t>(index - 1)].flags |= kMenuClose;
        marked.push_back(menu);
    }
    // Level by level: the windows opened from a marked one.
    for (size_t next = 0; next < marked.size(); ++next)
        for (int32_t i = 0; i < menusState().tables.count; ++i) {
            MenuWindowEntry& e = menusState().tables.table[static_cast<size_t>(i)];
            // Skipping windows already marked also ends the walk if parents form a ring.
            if (e.menu == 0 || e.parent != marked[next] || (e.flags & kMenuClose)) continue;
            e.flags |= kMenuClose;
            e.item = 0;
            marked.push_back(e.menu);
        }
}

// Out-of-range modes are clamped, so 7 becomes 3. Items change when the next refresh cycle finds
// the requested and applied modes different.
KV_EXPORT void bnRequestMode(int32_t mode) { menusState().tables.requestedMode = std::clamp(mode, 0, 3); }
KV_EXPORT int32_t bnRequestedMode(void) { return menusState().tables.requestedMode; }
KV_EXPORT int32_t bnAppliedMode(void) { return menusState().tables.appliedMode; }
KV_EXPORT void bnSuspendScripts(int32_t flag) { menusState().tables.suspended = flag != 0 ? 1 : 0; }

KV_EXPORT void bnSetModeMask(int32_t item, int32_t mask) { bnSetClassWord3(item, mask); }
KV_EXPORT int32_t bnModeMask(int32_t item) { return bnClassWord3(item); }

// Brings the page's items into line with the mode. An item with mask 5 (bits 1 and 4) is enabled
// in modes 1 and 3 and greyed in modes 0 and 2. A mask of 0 exempts the item, and items already in
// the right state are not touched, which spares their repaint.
KV_EXPORT void bnApplyModeMask(int32_t menu, int32_t page, int32_t mode)
{
    if (page <= 0) return;
    MenuDbScope scope;
    const int32_t bit = modeBit(mode);
    for (int32_t item : all(page, kRelItems)) {
        const int32_t mask = m_a4gci3(item);
        if (mask == 0) continue;
        const bool negative = m_a4gci1(item) < 0;
        if ((mask & bit) != 0 && negative) bnSetItemDisabled(menu, item, 0);
        else if ((mask & bit) == 0 && !negative) bnSetItemDisabled(menu, item, 1);
    }
}

KV_EXPORT void bnSwitchMode(int32_t mode)
{
    // Before the first application even an equal mode goes through, so items with a mask start out
    // greyed under mode 0.
    if (menusState().tables.modeApplied && mode == menusState().tables.appliedMode) return;
    for (int32_t i = 1; i <= bnMenuBarCount(); ++i) {
        int32_t menu = 0, page = 0, parent = 0;
        // Bar entries may carry negative menu and page numbers; the masks are applied to their
        // absolute values.
        uintptr_t handle = 0;
        if (bnMenuBarEntry(i, &menu, &page, &handle, &parent) == 0 && menu != 0 && page != 0)
            bnApplyModeMask(std::abs(menu), std::abs(page), mode);
    }
    for (int32_t i = 0; i < menusState().tables.count; ++i) {
        const MenuWindowEntry e = menusState().tables.table[static_cast<size_t>(i)];
        if (e.menu == 0 || e.page == 0) continue;
        bnApplyModeMask(e.menu, e.page, mode);
    }
    menusState().tables.appliedMode = mode;
    menusState().tables.modeApplied = true;
}

KV_EXPORT int32_t bnItemIsDisabled(int32_t item)
{
    if (item <= 0) return 0;
    MenuDbScope scope;
    return m_a4gci1(item) < 0 ? 1 : 0;
}

// Each twin is released in the menu it belongs to, not in the menu passed in.
KV_EXPORT void bnReleaseItem(int32_t menu, int32_t item)
{
    MenuDbScope scope;
    bnsuatTwin(menu, item);
    for (int32_t t : twinsOf(item)) bnsuatTwin(menuOfItem(t), t);
}

// Greys or enables one item without its twins. Greying takes 0 to -1 and 1 to -2; enabling takes
// -1 to 0, and -2 to 0 followed by bnAttachTree to bring it back on. Only flags 0 and 1 change the
// state, and repeating a request keeps it, so an item greyed twice still remembers whether it was
// on.
KV_EXPORT void bnSetItemDisabledOne(int32_t menu, int32_t item, int32_t flag)
{
    if (item <= 0) return;
    MenuDbScope scope;
    const int32_t state = m_a4gci1(item);
    if (state < 0 && flag == 0) {
        m_a4pci1(item, 0);
        if (state == -2) bnAttachTree(menu, item);
    } else if (state >= 0 && flag == 1) {
        if (state == 1) {
            // Only this item leaves its on-list: its twins grey to -2 in
            // their own pass, so that enabling brings them all back on.
            bnsuatTwin(menu, item);
            // Written after the release, so that -2 is the state that remains and records that the
            // item was on.
            m_a4pci1(item, -2);
        } else {
            m_a4pci1(item, -1);
        }
    }
    // Tree rows are told only when the item crosses between enabled and disabled.
    if ((state < 0) != (m_a4gci1(item) < 0)) noteTreeRowState(menu, item, m_a4gci1(item) < 0 ? 1 : 0);
    const int32_t kind = bnKind(menu);
    // Menus of negative kind have their items updated through the bound service, if there is one,
    // and skip the window painting below.
    if (kind < 0) {
        if (bnMenusServices().nativeItem) bnMenusServices().nativeItem(menu, item, 1);
        return;
    }
    int32_t window = 0;
    bnMenuWindowOf(menu, &window);
    if (window > 0) bnPaintItemState(menu, item);
}

// An item above 0 is changed together with its twins. Any other item value means the whole page
// shown in the menu's window, and does nothing when the menu has no entry.
KV_EXPORT void bnSetItemDisabled(int32_t menu, int32_t item, int32_t flag)
{
    MenuDbScope scope;
    if (item > 0) {
        bnSetItemDisabledOne(menu, item, flag);
        for (int32_t t : twinsOf(item)) bnSetItemDisabledOne(menuOfItem(t), t, flag);
        return;
    }
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    if (index == 0) return;
    for (int32_t it : all(menusState().tables.table[static_cast<size_t>(index - 1)].page, kRelItems)) bnSetItemDisabled(menu, it, flag);
}

KV_EXPORT void bnGroupCurrent(int32_t group, int32_t* menu, int32_t* item)
{
    *menu = *item = 0;
    if (group < 1 || group > kGroups) return;
    *menu = menusState().tables.groups[static_cast<size_t>(group - 1)].menu;
    *item = menusState().tables.groups[static_cast<size_t>(group - 1)].item;
}

// Makes an item its group's current one (flag 1) or clears the group if the item is current (flag
// 0). A menu of 0 or below names the group directly: -7 with flag 1 releases the current item of
// group 7 and leaves the pair (0, 0).
KV_EXPORT void bnSetGroupCurrent(int32_t menu, int32_t item, int32_t flag)
{
    MenuDbScope scope;
    int32_t g = 0;
    if (menu > 0) {
        const int32_t kind = bnKind(menu);
        if (kind != 3 && kind != -4 && kind != -2 && kind != 5) return;
        g = bnItemGroup(item);
    } else {
        g = -menu;
        menu = 0;
        item = 0;
    }
    if (g < 1 || g > kGroups) return;
    Group& group = menusState().tables.groups[static_cast<size_t>(g - 1)];
    int32_t current = group.item;
    // A twin of the current item counts as the current item. Setting it therefore releases nothing
    // and keeps the stored pair, and clearing it empties the group.
    if (current != 0 && item != 0 && current != item) {
        const std::vector<int32_t> twins = twinsOf(item);
        if (std::find(twins.begin(), twins.end(), current) != twins.end()) current = item;
    }
    if (flag == 1 && (item != current || item == 0)) {
        if (group.menu != 0) {
            // A copy is needed because group is a reference and is overwritten before old.item is
            // used for the last time.
            const Group old = group;
            bnReleaseItem(old.menu, old.item);
            bnQueueItemRepaint(old.menu, old.item);
            // The new pair is in place before bnicnd runs for the old item, so code reached from
            // there already sees the new current item.
            group = Group{menu, item};
            bnicnd(old.item, 0);
        }
        // Stored again after bnicnd, so the requested pair stands whatever that call did to the
        // group.
        group = Group{menu, item};
    } else if (flag == 0 && item == current) {
        group = Group{};
    }
}

KV_EXPORT void bnQueueItemRepaint(int32_t menu, int32_t item)
{
    if (menu <= 0 || item <= 0) return;
    MenuDbScope scope;
    const int32_t state = m_a4gci1(item);
    // A greyed item that was on (-2) counts as on here.
    const bool positive = state == 1 || state == -2;
    for (size_t i = 0; i < menusState().tables.pending.size(); ++i) {
        if (menusState().tables.pending[i].menu != menu || std::abs(menusState().tables.pending[i].item) != item) continue;
        // The sign of a queued item is compared with its present state. Item 12 of a kind 0 menu
        // is queued as -12: a second call while it is on removes the entry, while one with it off
        // leaves the entry as it is. Either way no duplicate is added.
        if ((menusState().tables.pending[i].item > 0) != positive) menusState().tables.pending.erase(menusState().tables.pending.begin() + static_cast<long>(i));
        return;
    }
    const int32_t kind = bnKind(menu);
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    if (index == 0) return;
    // The refresh cycle shows a window with a changed page anew, so a single item needs no entry.
    if (kind >= 0 && (menusState().tables.table[static_cast<size_t>(index - 1)].flags & kMenuPageChanged)) return;
    if (static_cast<int32_t>(menusState().tables.pending.size()) >= kMaxPending) {
        // A dropped entry would leave a stale state on screen: repaint all.
        for (int32_t i = 0; i < menusState().tables.count; ++i)
            if (menusState().tables.table[static_cast<size_t>(i)].menu != 0 && (menusState().tables.table[static_cast<size_t>(i)].flags & kMenuShown))
                menusState().tables.table[static_cast<size_t>(i)].flags |= kMenuPageChanged;
        return;
    }
    menusState().tables.pending.push_back(Pending{menu, kind == 0 ? -item : item});
}

KV_EXPORT int32_t bnPendingCount(void) { return static_cast<int32_t>(menusState().tables.pending.size()); }

// The index is 1-based, and the item comes back with its queue sign: negative for a menu of kind
// 0.
KV_EXPORT void bnPendingEntry(int32_t index, int32_t* menu, int32_t* item)
{
    *menu = *item = 0;
    if (index < 1 || index > static_cast<int32_t>(menusState().tables.pending.size())) return;
    *menu = menusState().tables.pending[static_cast<size_t>(index - 1)].menu;
    *item = menusState().tables.pending[static_cast<size_t>(index - 1)].item;
}

// Item 0 drops all entries of the menu. The absolute value makes the match independent of the
// queue sign.
KV_EXPORT void bnDropPending(int32_t menu, int32_t item)
{
    std::erase_if(menusState().tables.pending, [&](const Pending& p) {
        return p.menu == menu && (item == 0 || std::abs(p.item) == item);
    });
}

KV_EXPORT int32_t bnFlushItemRepaints(void)
{
    MenuDbScope scope;
    // The queue must not change while this loop runs, since adding or erasing an entry would
    // invalidate the iteration.
    for (const Pending& p : menusState().tables.pending) {
        const int32_t item = std::abs(p.item);
        int32_t index = 0;
        bnWindowIndex(p.menu, &index);
        const bool native = bnKind(p.menu) < 0;
        // The window may have closed or turned to another page since the item was queued; such an
        // entry is passed over.
        if (!native && (index == 0 || menusState().tables.table[static_cast<size_t>(index - 1)].page != pageOf(item))) continue;
        // A result of -1 is tolerated. Any other failure leaves before the queue is cleared, so
        // the next flush starts again from the first entry.
        if (const int32_t r = bnRepaintItemTwins(p.menu, item); r != 0 && r != -1) return kv::fail(r + 100000000);
    }
    menusState().tables.pending.clear();
    return 0;
}

// Runs the passes in a fixed order: mode, showing windows, menu bar, items whose condition ended,
// marking, closing, moving. Marking comes before closing so that dependent windows go in the same
// cycle. Returns 0 when finished, 1 when BNACMD ended it early, or an error.
KV_EXPORT int32_t bnRefreshCycle(void)
{
    if (menuDb() == 0) return 0;
    MenuDbScope scope;
    if (!menusState().tables.modeApplied || menusState().tables.requestedMode != menusState().tables.appliedMode) bnSwitchMode(menusState().tables.requestedMode);
    // A script's result decides whether the cycle goes on.
    auto afterScript = [](int32_t script, int32_t* result) {
        // Above 1 is an error and ends the cycle; exactly 1 goes on without calling BNACMD. For
        // anything lower BNACMD runs, and there the meaning of 1 differs: it ends the cycle with
        // result 1.
        if (script > 1) {
            *result = kv::fail(azerr + 100000000);
            return false;
        }
        if (script == 1) return true;
        const int32_t r = BNACMD();
        if (r > 1) {
            *result = kv::fail(azerr + 100000000);
            return false;
        }
        if (r == 1) {
            *result = 1;
            return false;
        }
        return true;
    };
    int32_t result = 0;
    for (int32_t i = 0; i < menusState().tables.count; ++i) {
        MenuWindowEntry& e = menusState().tables.table[static_cast<size_t>(i)];
        if (e.menu == 0) continue;
        // Only windows not yet shown, turned to another page or reopened need work in this pass.
        if ((e.flags & kMenuShown) && !(e.flags & (kMenuPageChanged | kMenuReopened))) continue;
        if (!holds(e.condition)) continue;
        int32_t on = 0;
        {
            // The on-list is read in portions of 64 until the cursor returns to 0. The search
            // stops at the first item on the entry's page, as items of other pages may be on too.
            int32_t buffer[64], count = 0, cursor = 0;
            do {
                bnReadOnList(e.menu, buffer, 64, &count, &cursor);
                for (int32_t k = 0; k < count && on == 0; ++k)
                    if (pageOf(buffer[k]) == e.page) on = buffer[k];
            } while (cursor != 0 && on == 0);
        }
        if (on != 0 && !conditionHolds(on)) {
            bnReleaseItem(e.menu, on);
            bnSetGroupCurrent(e.menu, on, 0);
            on = 0;
        } else if (on != 0) {
            bnSetGroupCurrent(e.menu, on, 1);
        }
        // A reopened window is not shown again; it just has its flags settled below.
        if (!(e.flags & kMenuReopened)) {
            if (menusState().tables.modeApplied && e.page != 0) bnApplyModeMask(e.menu, e.page, menusState().tables.appliedMode);
            // bnShowMenuWindow takes the 0-based position, freeEntry the 1-based number. A window
            // that cannot be shown loses its entry, and the cycle goes on with the others.
            if (bnShowMenuWindow(i) != 0) {
                freeEntry(i + 1);
                continue;
            }
        }
        MenuWindowEntry& f = menusState().tables.table[static_cast<size_t>(i)];
        // Settled before the script below runs, so an early return does not make the next cycle
        // show this window again.
        f.flags = (f.flags | kMenuShown) & ~(kMenuPageChanged | kMenuReopened);
        // The page is compared once more because showing the window may have changed it since the
        // item was found.
        if (!(f.flags & kMenuNoOnScript) && bnKind(f.menu) == 0 && on != 0 && menusState().tables.suspended == 0 &&
            pageOf(on) == f.page) {
            if (!afterScript(bnicnd(on, 1), &result)) return result;
        }
    }
    if (const auto refresh = bnMenusServices().refreshMenuBar ? bnMenusServices().refreshMenuBar : bnRefreshMenuBar;
        refresh() != 0)
        return azerr;
    for (int32_t i = 0; i < menusState().tables.count; ++i) {
        const MenuWindowEntry e = menusState().tables.table[static_cast<size_t>(i)];
        // Windows about to close and popups keep their on items even if a condition has ended.
        if (e.menu == 0 || !(e.flags & kMenuShown) || (e.flags & (kMenuClose | kMenuPopup | kMenuPopupSaved))) continue;
        int32_t buffer[64], count = 0, cursor = 0;
        // The whole list is collected first, because releasing items changes the on-list that the
        // cursor walks.
        std::vector<int32_t> on;
        do {
            bnReadOnList(e.menu, buffer, 64, &count, &cursor);
            on.insert(on.end(), buffer, buffer + count);
        } while (cursor != 0);
        for (int32_t item : on) {
            if (conditionHolds(item)) continue;
            bnReleaseItem(e.menu, item);
            bnSetGroupCurrent(e.menu, item, 0);
            bnQueueItemRepaint(e.menu, item);
            if (!afterScript(bnicnd(item, 0), &result)) return result;
        }
    }
    for (int32_t i = 0; i < menusState().tables.count; ++i) {
        const MenuWindowEntry e = menusState().tables.table[static_cast<size_t>(i)];
        // Any state but 1 counts as no longer on, so greying the parent item to -2 closes the
        // window as well.
        if (e.menu != 0 && (e.flags & kMenuCloseWithItem) && e.parent != 0 && e.item != 0 && m_a4gci1(e.item) != 1)
            artgid(e.menu);
    }
    // Freeing an entry leaves a hole and never shifts later entries, so walking upwards while
    // closing skips none.
    for (int32_t i = 0; i < menusState().tables.count; ++i)
        if (menusState().tables.table[static_cast<size_t>(i)].menu != 0 && (menusState().tables.table[static_cast<size_t>(i)].flags & kMenuClose))
            bnCloseMenuWindow(i + 1);
    for (int32_t i = 0; i < menusState().tables.count; ++i)
        if (menusState().tables.table[static_cast<size_t>(i)].menu != 0 && !holds(menusState().tables.table[static_cast<size_t>(i)].condition))
            bnCloseMenuWindow(i + 1);
    for (int32_t i = 0; i < menusState().tables.count; ++i) {
        MenuWindowEntry& e = menusState().tables.table[static_cast<size_t>(i)];
        if (e.menu == 0 || !(e.flags & kMenuMove)) continue;
        // Cleared before the move, so a window that is missing or fails to move is not tried again
        // unless it is flagged anew.
        e.flags &= ~kMenuMove;
        if (e.window == 0) continue;
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtent(e.menu, &x, &y, &w, &h);
        // The failure carries the status in its upper digits: a status of 7 is reported as 7002.
        if (bxMoveWindow(e.window, x, y) != 0) return kv::fail(azerr * 1000 + 2);
    }
    return 0;
}

}  // extern "C"
