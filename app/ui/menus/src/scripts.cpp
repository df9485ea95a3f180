// Item scripts: compiled on first use, the compiled form kept with the item,
// queued as an action level that the menu program carries out; the
// operations on every item bound to a command name; small helpers.
//
// Invariants
//  - A script runs only while its menu's condition holds.
//  - The stored compiled form of a mode always comes from the item's present
//    text of that mode (storing a text drops it).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/compiler.h"
#include "cmdlang/levels.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/native.h"
#include "menus/scripts.h"
#include "window/wrappers.h"
#include "state.h"

namespace kv::menus {
namespace {

constexpr int32_t kCodeWords = 10000;
constexpr int32_t kTextBytes = 10000;

const char* caption()
{
    if (!menusState().scripts.captionSet) {
        std::memset(menusState().scripts.caption, ' ', sizeof menusState().scripts.caption);
        std::memcpy(menusState().scripts.caption, "表示", std::strlen("表示"));
        menusState().scripts.captionSet = true;
    }
    return menusState().scripts.caption;
}

bool isOpen(int32_t menu)
{
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    return index > 0;
}

// The item whose script a flyout item runs; 0 when a submenu on the way has
// nothing on.
int32_t shownItem(int32_t item)
{
    int32_t at = item;
    for (int depth = 0; depth < 20; ++depth) {
        const int32_t sub = first(at, kRelSubmenu);
        if (sub == 0) return at;
        int32_t buffer[1], count = 0, cursor = 0;
        bnReadOnList(sub, buffer, 1, &count, &cursor);
        if (count == 0) return 0;
        at = buffer[0];
    }
    return at;
}

int32_t queueFor(int32_t item, int32_t mode, int32_t* code)
{
    int32_t length = 0;
    if (bnReadItemCode(item, mode, code, kCodeWords, &length) != 0) return 1;
    if (length <= 0) {
        std::vector<char> text(kTextBytes);
        int32_t n = 0;
        const int32_t saved = azerr;
        if (bnReadItemText(item, mode, text.data(), kTextBytes, &n) != 0) return 1;
        azerr = saved;
        if (n <= 0) return -1;
        ++menusState().scripts.compiled;
        const int32_t st = acCompileText(text.data(), n, code, kCodeWords, &length);
        if (st > 1) return kv::fail(azerr * 1000 + 2);
        azerr = saved;
        bnWriteItemCode(item, mode, code, length);
        azerr = saved;
    }
    if (length <= 0) return 0;
    if (acPushCode(code, length) != 0) return kv::fail(azerr * 1000 + 3);
    return 0;
}

// Walks the items of menu bound to name in slices of 10; false when none is bound.
template <class F>
int32_t byName(int32_t menu, const char* name, int32_t length, bool* bound, F&& fn)
{
    *bound = false;
    int32_t ids[10], count = 0, more = 0;
    do {
        bnFindItemsByName(menu, name, length, ids, 10, &count, &more);
        for (int32_t i = 0; i < count; ++i) {
            *bound = true;
            if (bnItemIsDisabled(ids[i])) continue;
            if (const int32_t r = fn(ids[i]); r != 0) {
                if (more != 0) {
                    int32_t rest = 0;  // abandon the search
                    bnFindItemsByName(0, "", 0, ids, 10, &count, &rest);
                }
                return r;
            }
        }
    } while (more != 0);
    return 0;
}

int32_t state(int32_t item)
{
    MenuDbScope scope;
    return m_a4gci1(item);
}

int32_t script(int32_t item, int32_t mode)
{
    const int32_t r = bnicnd(item, mode);
    return r > 1 ? kv::fail(r + 100000000) : 0;
}

int32_t action(int32_t r) { return r != 0 ? kv::fail(r >= 100000000 ? r : r + 100000000) : 0; }

int32_t release(int32_t menu, int32_t item)
{
    bnReleaseItem(menu, item);
    bnSetGroupCurrent(menu, item, 0);
    return 0;
}

int32_t repaintWhenOpen(int32_t menu, int32_t item)
{
    if (isOpen(menu)) bnRepaintItemTwins(menu, item);
    return 0;
}

int32_t noneBound(bool bound, int32_t r, int32_t none)
{
    if (r != 0) return r;
    if (!bound && none != 0) return kv::fail(none);
    return 0;
}

}  // namespace

void resetScripts()
{
    menusState().scripts.compiled = 0;
    menusState().scripts.captionSet = false;
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

KV_EXPORT int32_t bnCompileCount(void) { return menusState().scripts.compiled; }

KV_EXPORT int32_t bnReadItemCode(int32_t item, int32_t mode, int32_t* code, int32_t capacity, int32_t* length)
{
    *length = 0;
    MenuDbScope scope;
    const int32_t rec = first(item, codeRelation(mode));
    if (rec == 0) return 0;
    const int32_t n = m_a4gdsz(rec);
    if (n > capacity) return kv::fail(1);
    int32_t got = 0;
    if (n > 0) m_a4gdn(rec, 1, n, code, &got);
    *length = got;
    return 0;
}

KV_EXPORT int32_t bnWriteItemCode(int32_t item, int32_t mode, const int32_t* code, int32_t length)
{
    MenuDbScope scope;
    const int32_t rec = dataRecord(item, codeRelation(mode), true);
    if (rec == 0) return kv::fail(1);
    if (length > 0 && m_a4pdn(rec, 1, length, code) != 0) return kv::fail(1);
    m_a4pdsz(rec, std::max(length, 0));
    return 0;
}

KV_EXPORT int32_t bnicnd(int32_t item, int32_t mode)
{
    MenuDbScope scope;
    const int32_t menu = menuOfItem(item);
    if (menu != 0 && !conditionHolds(menu)) return 0;
    kv::WorkLevel level("bnicnd");
    int32_t* code = nullptr;
    if (m_adgwbi(kCodeWords, &code) != 0) return kv::fail(6);
    const int32_t m = mode == 0 || mode == 1 ? mode : 2;
    const int32_t shown = shownItem(item);
    if (shown == 0) return 0;
    int32_t r = queueFor(shown, m, code);
    if (r == -1 && shown != item) r = queueFor(item, m, code);
    if (r == -1) return kv::fail(1);
    return r;
}

KV_EXPORT int32_t bnRunItemNamed(const char* menu, int32_t menuLength, const char* item, int32_t itemLength)
{
    if (!menu || !item || itemLength < 0) return 1;
    int32_t id = 0;
    bnFindCommand(menu, menuLength, &id);
    const int32_t found = bnFirstItemNamed(id, std::string(item, static_cast<size_t>(itemLength)).c_str());
    if (found == 0) return 1;
    return bnicnd(found, 1) == 0 ? 0 : 1;
}

KV_EXPORT void bnReadOnList(int32_t menu, int32_t* buffer, int32_t capacity, int32_t* count, int32_t* cursor)
{
    *count = 0;
    MenuDbScope scope;
    const std::vector<int32_t> on = onList(menu);
    const int32_t n = static_cast<int32_t>(on.size());
    int32_t at = std::max(*cursor, 0);
    while (at < n && *count < capacity) buffer[(*count)++] = on[static_cast<size_t>(at++)];
    *cursor = at < n ? at : 0;
}

KV_EXPORT void bnCheckItem(int32_t menu, int32_t item, int32_t flag)
{
    // Check marks live on native menus, which the native menu table holds.
    int32_t page = 0;
    uintptr_t handle = 0;
    if (bnMenuBarEntry(bnMenuBarIndex(menu), nullptr, &page, &handle, nullptr) != 0 || handle == 0) return;
    const auto native = static_cast<Hmenu>(handle);
    if (item > 0) {
        ajwCheckMenuItem(native, item, flag);
        return;
    }
    MenuDbScope scope;
    for (const int32_t it : all(std::abs(page), kRelItems)) ajwCheckMenuItem(native, it, flag);
}

KV_EXPORT void bnDisplayCaption(char* buffer, int32_t size, int32_t* length)
{
    const char* c = caption();
    int32_t n = 24;
    while (n > 0 && c[n - 1] == ' ') --n;
    if (size < n) {
        if (size > 0) std::memcpy(buffer, c, static_cast<size_t>(size));
        *length = -n;
        return;
    }
    std::memcpy(buffer, c, static_cast<size_t>(n));
    *length = n;
}

// ---- by name ----

KV_EXPORT int32_t bnSwitchOnByName(int32_t menu, const char* name, int32_t length)
{
    bool bound = false;
    const int32_t r = byName(menu, name, length, &bound, [&](int32_t it) {
        return state(it) == 0 ? action(bnItemSetOn(menu, it)) : 0;
    });
    return noneBound(bound, r, 1);
}

KV_EXPORT int32_t bnPressByName(int32_t menu, const char* name, int32_t length)
{
    bool bound = false;
    const int32_t r = byName(menu, name, length, &bound, [&](int32_t it) {
        const int32_t s = state(it);
        if (s == 0) return action(bnItemAction(menu, it));
        return s == 1 ? script(it, 1) : 0;
    });
    return noneBound(bound, r, 1);
}

KV_EXPORT int32_t bnActivateItem(int32_t menu, int32_t item)
{
    const int32_t s = state(item);
    if (s == 0) return action(bnItemAction(menu, item));
    if (s == 1 && isOpen(menu)) return script(item, 1);
    return 0;
}

KV_EXPORT int32_t bnActivateByName(int32_t menu, const char* name, int32_t length)
{
    bool bound = false;
    const int32_t r = byName(menu, name, length, &bound, [&](int32_t it) { return bnActivateItem(menu, it); });
    return noneBound(bound, r, 1);
}

KV_EXPORT int32_t bnActivateItemMode(int32_t menu, int32_t item, int32_t mode)
{
    const int32_t s = state(item);
    if (s == 0) return action(mode == 1 ? bnItemSetOn(menu, item) : bnItemAction(menu, item));
    if (s == 1 && (mode == 2 || (isOpen(menu) && mode != 1))) return script(item, 1);
    return 0;
}

KV_EXPORT int32_t bnReleaseByName(int32_t menu, const char* name, int32_t length)
{
    bool bound = false;
    return byName(menu, name, length, &bound, [&](int32_t it) {
        if (state(it) != 1) return 0;
        release(menu, it);
        return repaintWhenOpen(menu, it);
    });
}

KV_EXPORT int32_t bnReleaseRunByName(int32_t menu, const char* name, int32_t length)
{
    bool bound = false;
    return byName(menu, name, length, &bound, [&](int32_t it) {
        const int32_t s = state(it);
        if (s == 0) return script(it, 0);
        if (s != 1) return 0;
        release(menu, it);
        if (const int32_t r = script(it, 0); r != 0) return r;
        return repaintWhenOpen(menu, it);
    });
}

KV_EXPORT int32_t bnReleaseItemEx(int32_t menu, int32_t item)
{
    const int32_t s = state(item);
    if (s == 0) return isOpen(menu) ? script(item, 0) : 0;
    if (s != 1) return 0;
    release(menu, item);
    return repaintWhenOpen(menu, item);
}

KV_EXPORT int32_t bnReleaseByNameEx(int32_t menu, const char* name, int32_t length)
{
    bool bound = false;
    return byName(menu, name, length, &bound, [&](int32_t it) { return bnReleaseItemEx(menu, it); });
}

KV_EXPORT int32_t bnReleaseItemMode(int32_t menu, int32_t item, int32_t mode)
{
    const int32_t s = state(item);
    const bool open = isOpen(menu);
    if (s == 0) return mode == 2 || (open && mode == 0) ? script(item, 0) : 0;
    if (s != 1) return 0;
    release(menu, item);
    if (!open) return script(item, 0);
    if (mode > 0)
        if (const int32_t r = script(item, 0); r != 0) return r;
    return repaintWhenOpen(menu, item);
}

KV_EXPORT int32_t bnReleaseGroup(int32_t group)
{
    if (group < 1 || group > 100) return kv::fail(9);
    int32_t menu = 0, item = 0;
    bnGroupCurrent(group, &menu, &item);
    if (menu == 0 || item == 0) return kv::fail(9);
    return bnReleaseItemEx(menu, item);
}

KV_EXPORT int32_t bnRunItemsByName(int32_t menu, const char* name)
{
    return bnSwitchOnByName(menu, name, static_cast<int32_t>(std::strlen(name)));
}
KV_EXPORT int32_t bnPressByNameZ(int32_t menu, const char* name)
{
    return bnPressByName(menu, name, static_cast<int32_t>(std::strlen(name)));
}
KV_EXPORT int32_t bnActivateByNameZ(int32_t menu, const char* name)
{
    return bnActivateByName(menu, name, static_cast<int32_t>(std::strlen(name)));
}
KV_EXPORT int32_t bnReleaseByNameZ(int32_t menu, const char* name)
{
    return bnReleaseByName(menu, name, static_cast<int32_t>(std::strlen(name)));
}
KV_EXPORT int32_t bnReleaseRunByNameZ(int32_t menu, const char* name)
{
    return bnReleaseRunByName(menu, name, static_cast<int32_t>(std::strlen(name)));
}
KV_EXPORT int32_t bnReleaseByNameExZ(int32_t menu, const char* name)
{
    return bnReleaseByNameEx(menu, name, static_cast<int32_t>(std::strlen(name)));
}

}  // extern "C"
