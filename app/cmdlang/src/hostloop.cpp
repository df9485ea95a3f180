// The interpreter step that hosts drive, the ACGCMD turn and the
// menu-control commands it carries out.
//
// Invariants
//  - ACGCMD is on the program stack only inside a turn; every way out of the
//    turn pulls it again.
//  - A pending command keeps its statement's arguments until its owner is on
//    top; no other statement can overwrite them before it is delivered.
#include <algorithm>
#include <cstring>
#include "cmdlang/builtins.h"
#include "cmdlang/host.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/menuctl.h"
#include "cmdlang/programstack.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "argcells_internal.h"
#include "state.h"

namespace kv::cl {
namespace {

// Each entry with the subsystem that fills it.
#define KV_MENU_CONTROL_ENTRIES(X) \
    X(menuDbId, 11)                \
    X(findCommand, 11)             \
    X(findItemsByName, 11)         \
    X(openSubmenu, 11)             \
    X(markForClosing, 11)          \
    X(activateByName, 11)          \
    X(findChildOfKind, 11)         \
    X(selectItem, 11)              \
    X(releaseByNameEx, 11)         \
    X(itemKind, 11)                \
    X(releaseItemsByName, 11)      \
    X(getExtent, 11)               \
    X(moveMenu, 11)                \
    X(showMenuWindow, 11)          \
    X(paintItemState, 11)          \
    X(relinkItem, 11)              \
    X(attachTree, 11)              \
    X(paintItemKind, 11)           \
    X(runItemsByNameLen, 11)       \
    X(releaseByName, 11)           \
    X(activateAllByName, 11)       \
    X(windowIndex, 11)             \
    X(detachMenu, 11)              \
    X(itemCaption, 11)             \
    X(popupMenuAt, 11)             \
    X(lastEventScreenPos, 11)      \
    X(setPopupPreset, 11)          \
    X(setPopupPresetOn, 11)        \
    X(releaseSlotItem, 11)

void deliver(int32_t count, const int32_t* slots, const int32_t* kinds, int32_t* outCount, int32_t* positions,
             int32_t* outKinds)
{
    *outCount = count;
    for (int32_t i = 0; i < count; ++i) {
        positions[i] = slots[i];
        outKinds[i] = kinds[i];
    }
    acRelocateArguments(positions, outKinds, count);
    for (int32_t i = 0; i < count; ++i) positions[i] -= 1;
}

// Arguments of a menu-control command as addresses.
struct MenuArgs {
    int32_t count;
    const int32_t* kinds;
    void* at[kClMaxArguments];

    bool text(int32_t i) const { return i < count && kinds[i] < 0; }
    bool number(int32_t i) const { return i < count && kinds[i] == 1; }
    const char* chars(int32_t i) const { return static_cast<const char*>(at[i]); }
    int32_t length(int32_t i) const { return -kinds[i]; }
    int32_t& cell(int32_t i) const { return *static_cast<int32_t*>(at[i]); }
    bool blank(int32_t i) const
    {
        if (!text(i)) return true;
        for (int32_t k = 0; k < length(i); ++k)
            if (chars(i)[k] != ' ') return false;
        return true;
    }
};

struct Failed {};

// ACGCMD's push and pull leave the guidance tag alone: the host's program is
// on top before and after the turn, and a tag a command wrote stays.
class QuietGuidance {
public:
    QuietGuidance() : saved_(*acHostServices())
    {
        ClHostServices quiet = saved_;
        quiet.guideSetTag = nullptr;
        acSetHostServices(&quiet);
    }
    ~QuietGuidance() { acSetHostServices(&saved_); }

private:
    ClHostServices saved_;
};

int32_t pushQuietly(int32_t index)
{
    QuietGuidance quiet;
    return pushProgram(index);
}

void pullQuietly()
{
    QuietGuidance quiet;
    pullProgram();
}

}  // namespace

ArgumentCells& pendingCells() { return clState().programs.pendingCells; }
ArgumentCells& asideCells() { return clState().levels.asideCells; }
}  // namespace kv::cl

using namespace kv::cl;

// Every entry starts null: the interpreter answers a missing one itself.
KV_LATE_TABLE(ClMenuServices, 8, KV_MENU_CONTROL_ENTRIES, ClMenuServices{});

KV_BEGIN_C

void acSetMenuServices(const ClMenuServices* services) { kv::lateTable<ClMenuServices>().install(services); }

const ClMenuServices* acMenuServices(void) { return &kv::lateTable<ClMenuServices>().get(); }

int32_t acMenuControl(int32_t number, int32_t count, const int32_t* positions, const int32_t* kinds)
{
    if (number < 1 || number > 29 || number == 12 || number == 23) return 0;
    MenuArgs a{std::clamp(count, 0, static_cast<int32_t>(kClMaxArguments)), kinds, {}};
    acArgumentAddresses(a.count, positions, kinds, a.at);
    const ClMenuServices& m = *acMenuServices();
    auto need = [](bool ok) {
        if (!ok) throw Failed{};
    };
    auto check = [](int32_t result) {
        if (result != 0) throw Failed{};
    };
    auto menuOf = [&](int32_t i) {
        need(a.text(i));
        return m.findCommand ? m.findCommand(a.chars(i), a.length(i)) : 0;
    };
    auto itemOf = [&](int32_t menu, int32_t i) {
        need(a.text(i));
        return m.findItemsByName ? m.findItemsByName(menu, a.chars(i), a.length(i)) : 0;
    };
    try {
        // Commands without a menu in their first argument.
        switch (number) {
        case 24: {
            need(a.number(0) && a.text(1) && a.number(2));
            const int32_t menu = menuOf(1);
            const int32_t r = m.popupMenuAt ? m.popupMenuAt(a.cell(0), menu, a.cell(2)) : 0;
            if (a.count == 4 && a.number(3)) a.cell(3) = r;
            return 0;
        }
        case 26:
            need(a.number(0) && a.number(1));
            if (m.lastEventScreenPos) m.lastEventScreenPos(&a.cell(0), &a.cell(1));
            return 0;
        case 27:
            need(a.number(0) && a.number(1));
            if (m.setPopupPreset) m.setPopupPreset(a.cell(0), a.cell(1));
            return 0;
        case 28:
            need(a.number(0));
            if (m.setPopupPresetOn) m.setPopupPresetOn(a.cell(0));
            return 0;
        case 29:
            need(a.number(0));
            if (m.releaseSlotItem) check(m.releaseSlotItem(a.cell(0)));
            return 0;
        default: break;
        }
        const int32_t menu = menuOf(0);
        if (menu == 0) return 0;
        auto byName = [&](int32_t (*op)(int32_t, const char*, int32_t), int32_t limit) {
            need(a.text(1));
            need(limit == 0 || a.length(1) <= limit);
            if (op) check(op(menu, a.chars(1), a.length(1)));
        };
        switch (number) {
        case 1:
        case 7: {
            int32_t opener = 0, openerItem = 0;
            if (a.count > 1 && !a.blank(1)) {
                opener = menuOf(1);
                need(opener != 0);
            }
            if (a.count > 2 && !a.blank(2)) {
                need(a.length(2) <= 80);
                openerItem = itemOf(opener, 2);
                need(openerItem != 0);
            }
            need(m.openSubmenu != nullptr);
            check(m.openSubmenu(number == 7 ? -menu : menu, opener, openerItem));
            return 0;
        }
        case 2:
            if (m.markForClosing) m.markForClosing(menu);
            return 0;
        case 3: byName(m.activateByName, 79); return 0;
        case 4: {
            need(a.number(1));
            const int32_t item = m.findChildOfKind ? m.findChildOfKind(menu, a.cell(1)) : 0;
            if (item != 0 && m.selectItem) check(m.selectItem(menu, item));
            return 0;
        }
        case 5: byName(m.releaseByNameEx, 0); return 0;
        case 6: {
            need(a.number(2));
            const int32_t item = itemOf(menu, 1);
            if (item != 0 && m.itemKind) a.cell(2) = m.itemKind(item);
            return 0;
        }
        case 8: byName(m.releaseItemsByName, 78); return 0;
        case 9: {
            need(a.number(1) && a.number(2));
            int32_t x = a.cell(1), y = a.cell(2);
            int32_t w = a.number(3) ? a.cell(3) : 0, h = a.number(4) ? a.cell(4) : 0;
            if (!m.getExtent) return 0;
            m.getExtent(menu, &x, &y, &w, &h);
            a.cell(1) = x;
            a.cell(2) = y;
            if (a.count >= 4 && a.number(3)) a.cell(3) = w;
            if (a.count >= 5 && a.number(4)) a.cell(4) = h;
            return 0;
        }
        case 10:
            need(a.number(1) && a.number(2));
            if (m.moveMenu) check(m.moveMenu(menu, a.cell(1), a.cell(2)));
            return 0;
        case 11:
            if (m.showMenuWindow) m.showMenuWindow(menu);
            return 0;
        case 13: {
            const int32_t item = itemOf(menu, 1);
            if (item != 0 && m.paintItemState) check(m.paintItemState(item));
            return 0;
        }
        case 14: {
            need(a.text(2) && a.number(4));
            const int32_t item = itemOf(menu, 1);
            const int32_t menu2 = menuOf(2);
            if (menu2 == 0 || item == 0) return 0;
            const int32_t target = itemOf(menu2, 3);
            if (target != 0 && m.relinkItem) m.relinkItem(item, target, a.cell(4));
            return 0;
        }
        case 15: {
            const int32_t item = itemOf(menu, 1);
            if (item != 0 && m.attachTree) check(m.attachTree(menu, item));
            return 0;
        }
        case 16: {
            const int32_t item = itemOf(menu, 1);
            if (item != 0 && m.paintItemKind) check(m.paintItemKind(item, 0));
            return 0;
        }
        case 17: byName(m.runItemsByNameLen, 78); return 0;
        case 18: byName(m.releaseByName, 78); return 0;
        case 19: byName(m.activateAllByName, 78); return 0;
        case 20:
            need(a.number(1));
            a.cell(1) = m.windowIndex ? m.windowIndex(menu) : 0;
            return 0;
        case 21: {
            const int32_t item = itemOf(menu, 1);
            const int32_t menu2 = menuOf(2);
            if (item != 0 && menu2 != 0 && m.detachMenu) m.detachMenu(item, menu2);
            return 0;
        }
        case 22: {
            need(a.text(1));
            char* out = static_cast<char*>(a.at[1]);
            const int32_t capacity = a.length(1);
            int32_t n = m.itemCaption ? m.itemCaption(menu, out, capacity) : 0;
            n = std::clamp(n, 0, capacity);
            std::memset(out + n, ' ', static_cast<size_t>(capacity - n));
            return 0;
        }
        case 25: {
            need(a.number(2) && a.number(3) && a.number(4) && a.number(5));
            const int32_t item = itemOf(menu, 1);
            if (item != 0 && m.getExtent) m.getExtent(item, &a.cell(2), &a.cell(3), &a.cell(4), &a.cell(5));
            return 0;
        }
        default: return 0;
        }
    } catch (const Failed&) {
        return kv::fail(4);
    }
}

void acForgetAcgcmd(void) { clState().acgcmd = 0; }

int32_t acInterpreterStep(int32_t* number, int32_t* count, int32_t* positions, int32_t* kinds)
{
    *number = 0;
    *count = 0;
    ClPendingCommand* pending = acPendingCommand();
    if (pending->position != 0) {
        int32_t n = 0;
        acPendingCommandNumber(pending->level, pending->position, &n);
        if (n == 0) return kv::fail(1);
        const ClPendingCommand p = *pending;
        *pending = ClPendingCommand{};
        pendingCells().restore();
        *number = n;
        deliver(p.count, p.positions, p.kinds, count, positions, kinds);
        return 0;
    }
    bool ownerTest = true;
    for (;;) {
        char name[8];
        int32_t n = 0, slots[kClMaxArguments], argKinds[kClMaxArguments];
        int32_t r = 1;
        const int32_t saved = azerr;
        if (ownerTest && acLevelOwnerLive() != 0) azerr = saved;
        else r = acRunText(name, &n, slots, argKinds);
        ownerTest = false;
        if (r == 0) {
            n = std::clamp(n, 0, static_cast<int32_t>(kClMaxArguments));
            int32_t handled = 0;
            if (acIsBuiltin(name)) {
                if (acRunBuiltin(name, n, slots, argKinds, &handled) != 0) return kv::fail(4);
                continue;
            }
            int32_t position = 0, value = 0;
            const int32_t found = acFindCommand(name, &position, &value);
            azerr = saved;
            if (found == 0) {
                *pending = ClPendingCommand{};
                *number = value;
                deliver(n, slots, argKinds, count, positions, kinds);
                return 0;
            }
            if (found > 0) {
                pending->position = position;
                pending->level = found;
                pending->count = n;
                std::copy(slots, slots + n, pending->positions);
                std::copy(argKinds, argKinds + n, pending->kinds);
                pendingCells().keep();
                return kv::fail(1);
            }
            *pending = ClPendingCommand{};
            return kv::fail(2);
        }
        if (r != 1) return kv::fail(4);
        int32_t value = 0;
        acSwapCommandValue(0, &value);
        if (value != 0) return kv::fail(3);
        if (acLevelCount() > 0) acLeaveLevel();
        azerr = saved;
        const int32_t recorded = acRecordedLevelCount();
        if (recorded > 0 && recorded >= acLevelCount()) {
            while (acLevelCount() <= recorded)
                if (acOpenTextLevel() != 0) break;
            azerr = saved;
            return kv::fail(3);
        }
        if (acLevelCount() == 0) return kv::fail(3);
    }
}

int32_t ACGCMD(int32_t* number, int32_t* count, int32_t* positions, int32_t* kinds)
{
    *number = 0;
    *count = 0;
    if (clState().acgcmd == 0 && findProgram("ACGCMD", &clState().acgcmd) != 0) {
        clState().acgcmd = 0;
        return kv::fail(4);
    }
    if (pushQuietly(clState().acgcmd) != 0) return kv::fail(4);
    if (const auto menuDbId = acMenuServices()->menuDbId) menuDbId();
    for (;;) {
        const int32_t s = acInterpreterStep(number, count, positions, kinds);
        if (s == 1) {
            pullQuietly();
            const int32_t r = acInterpreterStep(number, count, positions, kinds);
            return r == 0 ? 0 : kv::fail(r);
        }
        if (s != 0) {
            pullQuietly();
            return kv::fail(s);
        }
        const int32_t n = *number;
        if (n >= 1 && n <= 29 && acMenuControl(n, *count, positions, kinds) != 0) {
            pullQuietly();
            *number = 0;
            *count = 0;
            return kv::fail(4);
        }
    }
}

int32_t nextCommand(int32_t* number, int32_t* count, void** addresses, int32_t* kinds)
{
    int32_t positions[kClMaxArguments];
    const int32_t s = ACGCMD(number, count, positions, kinds);
    if (s != 0) return s;
    acArgumentAddresses(*count, positions, kinds, addresses);
    return 0;
}

KV_END_C
