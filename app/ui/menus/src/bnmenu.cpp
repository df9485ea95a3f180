// BNACMD: the command loop of the menu program "BNMENU", and the menu-control
// services installed into the command language.
//
// Invariants
//  - The program stack is left as found on every way out except a refused
//    push (nothing was pushed).
//  - A non-zero end result is also in azerr; status 3 and 9999 leave azerr.
#include <algorithm>
#include <cstring>
#include <string>

#include "cmdlang/hostloop.h"
#include "cmdlang/menuctl.h"
#include "cmdlang/programstack.h"
#include "forms/messages.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"

namespace kv::menus {
namespace {

// Carries out menu commands fetched from a stored program, and offers much the same actions to the
// command language as a table of callable services. BNACMD pushes the program, takes one numbered
// command per turn and hands it to operation, which reads the arguments through Args, turns names
// into ids and calls the matching bn function, writing answers back into the caller's arguments. A
// zero from operation keeps the loop going and any other result ends it. The svc functions wrap
// the same bn calls for bnInstallMenuControl, often turning output parameters into return values.
// A menu or item id of 0 stands for not found or not given.
constexpr int32_t kMaxArgs = 20;
constexpr int32_t kMaxReports = 1000;

// The arguments of one command. A negative kind is a text whose length is the kind negated, so -8
// is a text of 8 characters; kinds 1 and 2 are integer cells that can be read and written in
// place. The functions chars and cell check nothing, so call text or number for the same index
// first.
struct Args {
    int32_t count = 0;
    void* at[50] = {};
    int32_t kinds[50] = {};

    bool text(int32_t i) const { return i < count && kinds[i] < 0 && at[i]; }
    bool number(int32_t i) const { return i < count && (kinds[i] == 1 || kinds[i] == 2) && at[i]; }
    const char* chars(int32_t i) const { return static_cast<const char*>(at[i]); }
    int32_t length(int32_t i) const { return text(i) ? -kinds[i] : 0; }
    int32_t& cell(int32_t i) const { return *static_cast<int32_t*>(at[i]); }
    int32_t value(int32_t i) const { return number(i) ? cell(i) : 0; }
    // A missing or non-text argument counts as blank, and so does a text that merely starts with a
    // space.
    bool blank(int32_t i) const { return !text(i) || chars(i)[0] == ' '; }
};

// Gives 0 for a missing argument and for an unknown name alike: the return value of bnFindCommand
// is not used, and id keeps its 0 if the lookup writes nothing.
int32_t menuArg(const Args& a, int32_t i)
{
    if (!a.text(i)) return 0;
    int32_t id = 0;
    bnFindCommand(a.chars(i), a.length(i), &id);
    return id;
}

int32_t itemArg(const Args& a, int32_t menu, int32_t i)
{
    return a.text(i) ? firstItem(menu, a.chars(i), a.length(i)) : 0;
}

// A name of 78 characters still passes; 79 is too long.
bool tooLong(const Args& a, int32_t i) { return a.text(i) && a.length(i) >= 79; }

// Runs operation `op`; a non-zero result ends the loop (+ 100000000), except
// -1 (operation 23) and the long-name end (result 1 via *end).
int32_t operation(int32_t op, const Args& a, int32_t* current, bool* end)
{
    *end = false;
    // Shared by the operations that take a menu name and an item name. An unknown menu or a
    // missing item name gives 0, so the program simply goes on, while a non-zero result of fn ends
    // it.
    auto byName = [&](int32_t (*fn)(int32_t, const char*, int32_t)) -> int32_t {
        const int32_t menu = menuArg(a, 0);
        if (menu == 0 || !a.text(1)) return 0;
        if (tooLong(a, 1)) {
            *end = true;
            // With end set, BNACMD finishes with a plain 1 instead of 100000001.
            return 1;
        }
        return fn(menu, a.chars(1), a.length(1));
    };
    switch (op) {
    case 1:
    // Both operations open a submenu and differ in the sign of the menu id they pass: 7 passes it
    // negated.
    case 7: {
        const int32_t menu = menuArg(a, 0);
        if (menu == 0) return 0;
        int32_t opener = 0;
        // The opener is optional. Left out or blank it stays 0, but a name that is given and not
        // found ends the program.
        if (a.count > 1 && !a.blank(1)) {
            opener = menuArg(a, 1);
            if (opener == 0) return 1;
        }
        int32_t entry = 0;
        // An item needs an opener: with opener 0 firstItem finds nothing, so the command fails
        // with 1.
        if (a.count > 2 && a.text(2) && !a.blank(2)) {
            if (firstItem(opener, a.chars(2), a.length(2)) == 0) return 1;
            bnOpenSubmenu(op == 7 ? -menu : menu, opener, a.chars(2), a.length(2), &entry);
        } else {
            bnOpenSubmenu(op == 7 ? -menu : menu, opener, "", 0, &entry);
        }
        // Success is judged by entry alone; it stays 0 when no submenu was opened.
        return entry == 0 ? 1 : 0;
    }
    case 2:
        if (const int32_t menu = menuArg(a, 0); menu != 0) artgid(menu);
        return 0;
    case 3: return byName(bnActivateByName);
    case 4: {
        const int32_t menu = menuArg(a, 0);
        if (menu == 0) return 0;
        int32_t page = 0;
        bnFindPage(menu, a.value(1), &page);
        if (page == 0) return 0;
        const int32_t r = bnSelectItem(menu, page);
        // The result may already carry the 100000000 that BNACMD adds, so it is taken off here:
        // 100000005 becomes 5 and leaves the loop as 100000005 again. Exactly 100000000 becomes 0
        // and the loop goes on.
        return r >= 100000000 ? r - 100000000 : r;
    }
    case 5: return byName(bnReleaseByNameEx);
    case 6: {
        const int32_t menu = menuArg(a, 0);
        const int32_t item = itemArg(a, menu, 1);
        // When the item is not found the caller's cell keeps its old value.
        if (item != 0 && a.number(2)) a.cell(2) = bnClassWord1(item);
        return 0;
    }
    case 8: return byName(bnReleaseRunByName);
    case 9: {
        const int32_t menu = menuArg(a, 0);
        if (menu == 0) return 0;
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtent(menu, &x, &y, &w, &h);
        if (a.number(1)) a.cell(1) = x;
        if (a.number(2)) a.cell(2) = y;
        if (a.count > 3) {
            if (a.number(3)) a.cell(3) = w;
            if (a.number(4)) a.cell(4) = h;
        }
        return 0;
    }
    case 10: {
        const int32_t menu = menuArg(a, 0);
        return menu != 0 ? bnMoveMenu(menu, a.value(1), a.value(2)) : 0;
    }
    case 11:
        if (const int32_t menu = menuArg(a, 0); menu != 0) bnRefreshMenuWindow(menu);
        return 0;
    // A valid number without effect. Number 23 is the other one with no work here, because BNACMD
    // ends the loop on it first.
    case 12: return 0;
    case 13:
    case 15:
    case 16: {
        const int32_t menu = menuArg(a, 0);
        const int32_t item = itemArg(a, menu, 1);
        if (item == 0) return 0;
        const int32_t r = op == 13 ? bnPaintItemState(menu, item) : op == 15 ? bnAttachTree(menu, item) : bnPaintItem(menu, item);
        // A -1 must not end the program; passed on, it would leave BNACMD as 99999999.
        return r == -1 ? 0 : r;
    }
    case 14: {
        const int32_t menu = menuArg(a, 0);
        const int32_t item = itemArg(a, menu, 1);
        // Arguments 0 and 1 name the item to change, 2 and 3 the item whose face it gets. A
        // missing argument 4 reads as 0 and so picks the off face.
        const int32_t other = itemArg(a, menuArg(a, 2), 3);
        if (item != 0 && other != 0) bnShareFace(item, a.value(4), other);
        return 0;
    }
    case 17: return byName(bnSwitchOnByName);
    case 18: return byName(bnReleaseByName);
    case 19: return byName(bnPressByName);
    case 20: {
        int32_t index = 0;
        if (const int32_t menu = menuArg(a, 0); menu != 0) bnWindowIndex(menu, &index);
        // Written even when the menu is unknown, in which case the caller reads 0.
        if (a.number(1)) a.cell(1) = index;
        return 0;
    }
    case 21: {
        const int32_t menu = menuArg(a, 0);
        const int32_t item = itemArg(a, menu, 1);
        const int32_t sub = menuArg(a, 2);
        if (item != 0 && sub != 0) bnSetSubmenu(item, sub);
        return 0;
    }
    case 22: {
        if (!a.text(1)) return 0;
        char* out = static_cast<char*>(a.at[1]);
        const int32_t size = a.length(1);
        // Blanks go in first, so the caller gets an all-blank text when the menu is unknown or has
        // no item on.
        std::memset(out, ' ', static_cast<size_t>(size));
        const int32_t menu = menuArg(a, 0);
        int32_t on[1] = {}, count = 0, cursor = 0;
        // There is room for one id, so just the first item that is on gives its name.
        if (menu != 0) bnReadOnList(menu, on, 1, &count, &cursor);
        if (count > 0) {
            int32_t length = 0;
            bnRecordName(on[0], out, size, &length);
        }
        return 0;
    }
    case 24: {
        int32_t menu = 0;
        if (a.text(1)) bnFindCommand(a.chars(1), a.length(1), &menu);
        // The result is kept in current, which BNACMD passes along with its error messages. The
        // caller gets it as well, but only with exactly four arguments of which the last is a
        // number.
        const int32_t r = bnPopupMenuMode(a.value(0), menu, a.value(2));
        *current = r;
        if (a.count == 4 && a.number(3)) a.cell(3) = r;
        return 0;
    }
    case 25: {
        const int32_t menu = menuArg(a, 0);
        const int32_t item = itemArg(a, menu, 1);
        if (item == 0) return 0;
        int32_t x = 0, y = 0, w = 0, h = 0;
        bnMenuExtent(item, &x, &y, &w, &h);
        const int32_t v[4] = {x, y, w, h};
        // The four values go to arguments 2 to 5, each skipped on its own if it is missing or not
        // a number.
        for (int32_t k = 0; k < 4; ++k)
            if (a.number(2 + k)) a.cell(2 + k) = v[k];
        return 0;
    }
    case 26: {
        int32_t x = 0, y = 0;
        bnLastMousePos(&x, &y);
        if (a.number(0)) a.cell(0) = x;
        if (a.number(1)) a.cell(1) = y;
        return 0;
    }
    case 27: bnSetNextPopupPos(a.value(0), a.value(1)); return 0;
    case 28: bnUseNextPopupPos(a.value(0)); return 0;
    case 29: *current = bnReleaseGroup(a.value(0)); return 0;
    default: return 0;
    }
}

// ---- menu-control services of the command language ----

int32_t svcFindCommand(const char* name, int32_t length)
{
    int32_t id = 0;
    bnFindCommand(name, length, &id);
    return id;
}
int32_t svcFindItem(int32_t menu, const char* name, int32_t length) { return firstItem(menu, name, length); }
// Unlike operation 1 it takes the opener's item by id. It returns 0 when an entry was opened and 1
// when not.
int32_t svcOpen(int32_t menu, int32_t opener, int32_t item)
{
    int32_t entry = 0;
    bnOpenMenuEntry(menu, opener, item, &entry);
    return entry == 0 ? 1 : 0;
}
int32_t svcChildOfKind(int32_t menu, int32_t value)
{
    int32_t page = 0;
    bnFindPage(menu, value, &page);
    return page;
}
int32_t svcSelect(int32_t menu, int32_t page) { return bnSelectItem(menu, page); }
int32_t svcItemKind(int32_t item) { return bnClassWord1(item); }
void svcExtent(int32_t record, int32_t* x, int32_t* y, int32_t* w, int32_t* h) { bnMenuExtent(record, x, y, w, h); }
void svcShow(int32_t menu) { bnRefreshMenuWindow(menu); }
// The service passes an item alone, so its menu is looked up first. As in operation 13, -1 becomes
// 0.
int32_t svcPaintState(int32_t item)
{
    const int32_t r = bnPaintItemState(menuOfItemScoped(item), item);
    return r == -1 ? 0 : r;
}
// The last two parameters change places here: bnShareFace wants the face choice before the source
// item.
void svcRelink(int32_t item, int32_t target, int32_t which) { bnShareFace(item, which, target); }
int32_t svcPaintKind(int32_t item, int32_t type)
{
    const int32_t r = bnDrawItem(type, menuOfItemScoped(item), item);
    return r == -1 ? 0 : r;
}
int32_t svcWindowIndex(int32_t menu)
{
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    return index;
}
// Sets the submenu link of the item. Operation 21 skips the call when either id is 0; here both go
// through as given.
void svcDetach(int32_t item, int32_t submenu) { bnSetSubmenu(item, submenu); }
// Returns the length of the name of the first item that is on, or 0 with out left untouched if
// there is none.
int32_t svcCaption(int32_t menu, char* out, int32_t capacity)
{
    int32_t on[1] = {}, count = 0, cursor = 0;
    bnReadOnList(menu, on, 1, &count, &cursor);
    if (count == 0) return 0;
    int32_t length = 0;
    bnRecordName(on[0], out, capacity, &length);
    return length;
}
int32_t svcMenuDbId() { return bnMenuDbId(); }

}  // namespace

// Gives the first item of that name in the menu, or 0; further items with the same name are
// ignored.
int32_t firstItem(int32_t menu, const char* name, int32_t length)
{
    if (menu == 0) return 0;
    int32_t ids[1] = {}, count = 0, more = 0;
    bnFindItemsByName(menu, name, length, ids, 1, &count, &more);
    if (more != 0) {
        // Only the first is wanted: end the search so the next one starts fresh.
        more = 0;
        int32_t rest[1];
        int32_t ignored = 0;
        bnFindItemsByName(0, "", 0, rest, 1, &ignored, &more);
    }
    return count > 0 ? ids[0] : 0;
}

// For callers that hold no database scope. The scope ends on return, so the painting that follows
// in the svc functions runs outside it.
int32_t menuOfItemScoped(int32_t item)
{
    MenuDbScope scope;
    return menuOfItem(item);
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

// Returns 0 for a normal end, -1 for operation 23, 2 when the program is not found and s * 1000 +
// 3 when the push is refused with s, so a refusal of 2 gives 2003. Of the loop's own ends, 4 means
// too many arguments and 1 a fetch status of 1, an overlong name or too many error reports. A
// failed operation gives its result plus 100000000.
KV_EXPORT int32_t BNACMD(void)
{
    int32_t program = 0;
    const int32_t saved = azerr;
    if (findProgram("BNMENU  ", &program) != 0) return kv::fail(2);
    azerr = saved;
    if (const int32_t s = pushProgram(program); s != 0) return kv::fail(s * 1000 + 3);
    azerr = saved;
    int32_t current = 0, reports = 0;
    // The program's own bookkeeping (its title, the fetch of each command)
    // leaves azerr as the operations set it.
    auto finish = [&](int32_t result) {
        // Read before the pull, which may itself set azerr; a zero result puts this value back.
        const int32_t kept = azerr;
        pullProgram();
        azerr = result != 0 ? result : kept;
        return result;
    };
    for (;;) {
        int32_t number = 0, count = 0;
        // Fresh on each turn, so no argument of the previous command is left behind.
        Args a;
        const int32_t before = azerr;
        const int32_t status = nextCommand(&number, &count, a.at, a.kinds);
        if (status == 0 || status == 3) azerr = before;
        // Tested before the number is looked at: 20 arguments pass, while 21 end the loop even for
        // command 9999.
        if (status == 0 && count > kMaxArgs) return finish(4);
        if (status == 1) return finish(1);
        if (status == 3) return finish(0);
        if (status != 0 || (number != 9999 && (number < 1 || number > 29))) {
            // Status 0 gets here only with a number out of range. The other messages tell status 2
            // from the remaining failures.
            const int32_t message = status == 0 ? 10025 : status == 2 ? 10018 : 10019;
            azmShowError("BNACMD", message, current);
            // A program that only ever fails must not hold the loop for good.
            if (++reports >= kMaxReports) return finish(1);
            continue;
        }
        if (number == 9999) return finish(0);
        if (number == 23) return finish(-1);
        a.count = count;
        bool end = false;
        const int32_t r = operation(number, a, &current, &end);
        // Must come before the test of r, which is 1 as well in this case.
        if (end) return finish(1);
        if (r != 0) return finish(r + 100000000);
    }
}

KV_EXPORT void bnNoOpHook(int32_t, void*) {}

KV_EXPORT void bnShareFace(int32_t item, int32_t which, int32_t other)
{
    MenuDbScope scope;
    // Any value but 0 selects the on face, while bnLinkItem receives which unchanged.
    const int32_t rel = which == 0 ? kRelOffFace : kRelOnFace;
    const int32_t face = first(other, rel);
    // Without such a face on the other item nothing is linked and the item stays as it was.
    if (face == 0) return;
    bnLinkItem(item, which, face);
}

KV_EXPORT void bnInstallMenuControl(void)
{
    // Zeroed first, so a service that is not bound below is null rather than a stray pointer.
    ClMenuServices s{};
    KV_BIND(s, menuDbId, svcMenuDbId);
    KV_BIND(s, findCommand, svcFindCommand);
    KV_BIND(s, findItemsByName, svcFindItem);
    KV_BIND(s, openSubmenu, svcOpen);
    KV_BIND(s, markForClosing, artgid);
    KV_BIND(s, activateByName, bnActivateByName);
    KV_BIND(s, findChildOfKind, svcChildOfKind);
    KV_BIND(s, selectItem, svcSelect);
    KV_BIND(s, releaseByNameEx, bnReleaseByNameEx);
    KV_BIND(s, itemKind, svcItemKind);
    KV_BIND(s, releaseItemsByName, bnReleaseRunByName);
    KV_BIND(s, getExtent, svcExtent);
    KV_BIND(s, moveMenu, bnMoveMenu);
    KV_BIND(s, showMenuWindow, svcShow);
    KV_BIND(s, paintItemState, svcPaintState);
    KV_BIND(s, relinkItem, svcRelink);
    KV_BIND(s, attachTree, bnAttachTree);
    KV_BIND(s, paintItemKind, svcPaintKind);
    KV_BIND(s, runItemsByNameLen, bnSwitchOnByName);
    KV_BIND(s, releaseByName, bnReleaseByName);
    KV_BIND(s, activateAllByName, bnPressByName);
    KV_BIND(s, windowIndex, svcWindowIndex);
    KV_BIND(s, detachMenu, svcDetach);
    KV_BIND(s, itemCaption, svcCaption);
    KV_BIND(s, popupMenuAt, bnPopupMenuMode);
    KV_BIND(s, lastEventScreenPos, bnLastMousePos);
    KV_BIND(s, setPopupPreset, bnSetNextPopupPos);
    KV_BIND(s, setPopupPresetOn, bnUseNextPopupPos);
    KV_BIND(s, releaseSlotItem, bnReleaseGroup);
    acSetMenuServices(&s);
}

}  // extern "C"
