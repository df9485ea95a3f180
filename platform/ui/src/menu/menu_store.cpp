// Menus and their items: creation, destruction, editing and queries.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/state.h"
#include "menu/hooks.h"
#include "menu/menu_internal.h"

namespace kvui {
namespace menu {

// Holds the menus in one map from handle to menu and carries out the calls that create, edit,
// query and destroy them. A call resolves its handle with findMenu, names an item through locate
// or a direct index, and then works on the menu's item vector in place. An ItemRef is a menu
// pointer plus an index, so it is good only until that vector is changed or the menu destroyed.
// Destruction also reaches into windows, other menus and the system menu table to drop the handle
// there.
Store& store() {
    static Store s;
    return s;
}

// Handle 0 finds nothing, as numbering starts at 0x10010. The pointer survives the creation and
// destruction of other menus, because the map owns each Menu on the heap.
Menu* findMenu(Hmenu h) {
    auto& m = store().menus;
    auto it = m.find(h);
    return it == m.end() ? nullptr : it->second.get();
}

namespace {
// Three passes set the precedence: plain items of this menu, then whatever the submenus hold, then
// this menu's own popup items. A command here therefore wins over the same id deeper down, and the
// first of two duplicates wins within a pass.
bool locateById(Menu* m, uint32_t id, ItemRef* out, int depth) {
    // The depth limit ends the search when menus contain each other in a circle.
    if (!m || depth > 64) return false;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (!m->items[i].sub && !m->items[i].separator() && m->items[i].id == id) {
            *out = {m, i};
            return true;
        }
    // A popup item answers to its own id when nothing deeper does.
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].sub && locateById(findMenu(m->items[i].sub), id, out, depth + 1)) return true;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].sub && m->items[i].id == id) {
            *out = {m, i};
            return true;
        }
    return false;
}

Hmenu makeMenu(bool bar) {
    Store& s = store();
    auto m = std::make_unique<Menu>();
    m->handle = s.next;
    s.next += 4;
    m->bar = bar;
    // Copied out before the move, which leaves m null.
    Hmenu h = m->handle;
    s.menus[h] = std::move(m);
    return h;
}

// Fills an item from the flags and arguments of appendMenu / insertMenu / modifyMenu.
bool itemFromFlags(uint32_t flags, uintptr_t newItem, const char* text, Item* it) {
    // One flag word carries type, state and addressing; the masks keep only the bits that belong
    // to each, so MF_POPUP does not end up in the type.
    it->type = flags & (MFT_BITMAP | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_OWNERDRAW | MFT_SEPARATOR | MFT_RIGHTJUSTIFY);
    it->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    // Either flag alone is widened to the whole MFS_GRAYED mask, the one Item::grayed() tests.
    if (it->state & (MF_GRAYED | MF_DISABLED)) it->state |= MFS_GRAYED;
    it->sub = 0;
    if (flags & MF_POPUP) {
        // A submenu has to be alive when it is attached; otherwise the caller gives up before
        // changing its menu.
        if (!findMenu(newItem)) return false;
        it->sub = newItem;
        // The item takes its submenu's handle, cut to 32 bits, as its id, so it can be found by
        // command with that handle.
        it->id = static_cast<uint32_t>(newItem);
    } else {
        it->id = static_cast<uint32_t>(newItem & 0xFFFFFFFFu);
    }
    if (flags & MF_SEPARATOR) {
        it->text.clear();
        it->id = 0;
    } else if (flags & (MF_BITMAP | MF_OWNERDRAW)) {
        // For these types the argument is an opaque value and not a string, so it is stored as a
        // number and never read.
        it->data = reinterpret_cast<uintptr_t>(text);
        it->text.clear();
    } else {
        it->text = text ? text : "";
    }
    return true;
}

// Windows whose menu bar is this menu.
std::vector<Hwnd> windowsWithBar(Hmenu h) {
    // The handles are collected first, so the caller can change the windows without disturbing
    // this walk.
    std::vector<Hwnd> out;
    // In a child window idOrMenu is a control id that could equal a menu handle by chance, hence
    // the WS_CHILD test.
    for (auto& w : core::state().slots)
        if (w && !(w->style & WS_CHILD) && w->idOrMenu == h && w->handle != core::state().desktop) out.push_back(w->handle);
    return out;
}

// The submenu handles are copied out because erasing the menu frees its items. Erasing before
// descending also ends a circle of menus: the second visit finds nothing and returns. A submenu
// listed twice is handled the same way.
void destroyTree(Hmenu h, int depth) {
    Menu* m = findMenu(h);
    if (!m || depth > 64) return;
    std::vector<Hmenu> subs;
    for (auto& it : m->items)
        if (it.sub) subs.push_back(it.sub);
    store().menus.erase(h);
    for (Hmenu s : subs) destroyTree(s, depth + 1);
}
}  // namespace

// By command, the result may lie in a submenu, so callers must edit out->menu and not the menu of
// h. By position the search stays in h. On failure *out is left as it was.
bool locate(Hmenu h, uint32_t item, uint32_t flags, ItemRef* out) {
    Menu* m = findMenu(h);
    if (!m) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        *out = {m, item};
        return true;
    }
    return locateById(m, item, out, 0);
}

// "&File" gives 'f'. In "A&&B&x" the doubled '&' is skipped as a literal one and the result is
// 'x'. A '&' at the very end is not examined, since nothing follows it.
char mnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Skip the second byte of a Shift-JIS double-byte character.
        if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) { ++i; continue; }
        if (c != '&') continue;
        unsigned char n = static_cast<unsigned char>(text[i + 1]);
        if (n == '&') { ++i; continue; }
        if (n < 0x80) return static_cast<char>(std::tolower(n));
        // The first single '&' decides: with a non-ASCII character after it, later ones are not
        // tried.
        return 0;
    }
    return 0;
}

// Looks through the direct children for one that carries MDI data and tests the active child
// recorded there. An active child that is hidden or not maximized does not count.
Hwnd maximizedMdiChild(Hwnd frame) {
    core::Window* f = core::find(frame);
    if (!f) return nullptr;
    for (Hwnd c : f->children) {
        core::Window* k = core::find(c);
        if (!k || !k->mdi) continue;
        core::Window* a = core::find(k->mdi->active);
        if (a && (a->style & WS_MAXIMIZE) && (a->style & WS_VISIBLE)) return a->handle;
    }
    return nullptr;
}

}  // namespace menu

using namespace menu;

Hmenu createMenu() { return makeMenu(true); }
Hmenu createPopupMenu() { return makeMenu(false); }
bool isMenu(Hmenu h) { return findMenu(h) != nullptr; }

// The menu is detached from windows and from items that open it while it still exists; only then
// is the tree freed.
bool destroyMenu(Hmenu h) {
    if (!findMenu(h)) return false;
    for (Hwnd w : windowsWithBar(h)) setMenu(w, 0);
    // Items of other menus that open this one lose their submenu.
    for (auto& [handle, m] : store().menus)
        for (auto& it : m->items)
            if (it.sub == h) it.sub = 0;
    destroyTree(h, 0);
    // Entries are tested for a live menu rather than compared with h, because a system menu may
    // have gone as a submenu of the destroyed tree.
    for (auto it = store().systemMenus.begin(); it != store().systemMenus.end();)
        it = findMenu(it->second) ? std::next(it) : store().systemMenus.erase(it);
    return true;
}

bool appendMenu(Hmenu h, uint32_t flags, uintptr_t newItem, const char* text) {
    Menu* m = findMenu(h);
    Item it;
    // The item is complete before the menu is touched, so a failure changes nothing.
    if (!m || !itemFromFlags(flags, newItem, text, &it)) return false;
    m->items.push_back(std::move(it));
    return true;
}

bool insertMenu(Hmenu h, uint32_t item, uint32_t flags, uintptr_t newItem, const char* text) {
    Menu* m = findMenu(h);
    Item it;
    if (!m || !itemFromFlags(flags, newItem, text, &it)) return false;
    if (flags & MF_BYPOSITION) {
        // Positions past the end append: with 3 items, position 7 becomes 3.
        size_t at = std::min<size_t>(item, m->items.size());
        if (item == 0xFFFFFFFFu) at = m->items.size();
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
        return true;
    }
    ItemRef ref;
    if (!locate(h, item, MF_BYCOMMAND, &ref)) return false;
    // Goes in front of the item found, in the menu that holds it, which can be a submenu of h.
    ref.menu->items.insert(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index), std::move(it));
    return true;
}

bool modifyMenu(Hmenu h, uint32_t item, uint32_t flags, uintptr_t newItem, const char* text) {
    ItemRef ref;
    if (!locate(h, item, flags, &ref)) return false;
    Item it;
    // Built before the old submenu is destroyed, so a refused replacement leaves the old item
    // whole.
    if (!itemFromFlags(flags, newItem, text, &it)) return false;
    Item& old = ref.item();
    // A submenu replaced by something else is destroyed, as the item owned it.
    if (old.sub && old.sub != it.sub) destroyMenu(old.sub);
    // The data value survives a change of text; only bitmap and owner-drawn items bring a new one.
    it.data = (flags & (MF_BITMAP | MF_OWNERDRAW)) ? it.data : old.data;
    ref.item() = std::move(it);
    return true;
}

bool deleteMenu(Hmenu h, uint32_t item, uint32_t flags) {
    ItemRef ref;
    if (!locate(h, item, flags, &ref)) return false;
    // Read before the erase, after which the same index names the next item.
    Hmenu sub = ref.item().sub;
    ref.menu->items.erase(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index));
    if (sub) destroyMenu(sub);
    return true;
}

// Unlike deleteMenu, leaves the submenu alive, so the caller can attach it elsewhere or must
// destroy it.
bool removeMenu(Hmenu h, uint32_t item, uint32_t flags) {
    ItemRef ref;
    if (!locate(h, item, flags, &ref)) return false;
    ref.menu->items.erase(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index));
    return true;
}

// Returns the earlier grayed and disabled bits, 0 meaning enabled, or kNoMenuItem when the item is
// not found.
uint32_t enableMenuItem(Hmenu h, uint32_t item, uint32_t flags) {
    ItemRef ref;
    if (!locate(h, item, flags, &ref)) return kNoMenuItem;
    Item& it = ref.item();
    uint32_t old = it.state & (MF_GRAYED | MF_DISABLED);
    it.state &= ~MFS_GRAYED;
    if (flags & (MF_GRAYED | MF_DISABLED)) it.state |= flags & (MF_GRAYED | MF_DISABLED);
    return old;
}

uint32_t checkMenuItem(Hmenu h, uint32_t item, uint32_t flags) {
    ItemRef ref;
    if (!locate(h, item, flags, &ref)) return kNoMenuItem;
    Item& it = ref.item();
    uint32_t old = it.state & MF_CHECKED;
    if (flags & MF_CHECKED) it.state |= MFS_CHECKED;
    else it.state &= ~MFS_CHECKED;
    return old;
}

bool checkMenuRadioItem(Hmenu h, uint32_t first, uint32_t last, uint32_t check, uint32_t flags) {
    ItemRef a, b, c;
    if (!locate(h, first, flags, &a) || !locate(h, last, flags, &b) || !locate(h, check, flags, &c)) return false;
    // All three items must sit in one menu, with the checked one inside the range.
    if (a.menu != b.menu || a.menu != c.menu || a.index > b.index || c.index < a.index || c.index > b.index) return false;
    for (size_t i = a.index; i <= b.index; ++i) {
        Item& it = a.menu->items[i];
        if (it.separator()) continue;
        // With positions 2 to 4 and check 3, item 3 gets the mark and the radio type, while 2 and
        // 4 only lose their mark.
        if (i == c.index) it.state |= MFS_CHECKED, it.type |= MFT_RADIOCHECK;
        else it.state &= ~MFS_CHECKED;
    }
    return true;
}

bool hiliteMenuItem(Hwnd hwnd, Hmenu h, uint32_t item, uint32_t flags) {
    ItemRef ref;
    if (!locate(h, item, flags, &ref)) return false;
    if (flags & MF_HILITE) ref.item().state |= MFS_HILITE;
    else ref.item().state &= ~MFS_HILITE;
    if (getMenu(hwnd) == h) drawMenuBar(hwnd);
    return true;
}

int getMenuItemCount(Hmenu h) {
    Menu* m = findMenu(h);
    return m ? static_cast<int>(m->items.size()) : -1;
}

uint32_t getMenuItemID(Hmenu h, int pos) {
    Menu* m = findMenu(h);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return kNoMenuItem;
    const Item& it = m->items[static_cast<size_t>(pos)];
    if (it.sub) return kNoMenuItem;
    return it.separator() ? 0 : it.id;
}

Hmenu getSubMenu(Hmenu h, int pos) {
    Menu* m = findMenu(h);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->items.size()) return 0;
    return m->items[static_cast<size_t>(pos)].sub;
}

uint32_t getMenuState(Hmenu h, uint32_t item, uint32_t flags) {
    ItemRef ref;
    if (!locate(h, item, flags, &ref)) return kNoMenuItem;
    const Item& it = ref.item();
    uint32_t r = (it.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RIGHTJUSTIFY)) |
                 (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT));
    if (it.sub) {
        Menu* s = findMenu(it.sub);
        // A popup item packs its submenu's item count into the second byte, so flags above the low
        // byte are dropped to make room. Five items give 5 << 8 plus MF_POPUP and the low flags.
        r = (r & 0xFF) | MF_POPUP | ((s ? static_cast<uint32_t>(s->items.size()) & 0xFF : 0u) << 8);
    }
    return r;
}

int getMenuString(Hmenu h, uint32_t item, char* buffer, int capacity, uint32_t flags) {
    ItemRef ref;
    if (!locate(h, item, flags, &ref)) return 0;
    const std::string& t = ref.item().text;
    // Without a buffer the answer is the full length in bytes, not counting the terminator.
    if (!buffer) return static_cast<int>(t.size());
    if (capacity < 1) return 0;
    // One byte is kept for the terminator: "Open" with capacity 3 yields "Op" and returns 2.
    int n = std::min<int>(static_cast<int>(t.size()), capacity - 1);
    std::memcpy(buffer, t.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

// Only the fields named in the mask are written; the rest of info stays as the caller set it.
bool getMenuItemInfo(Hmenu h, uint32_t item, bool byPosition, MenuItemInfo* info) {
    ItemRef ref;
    if (!info || !locate(h, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &ref)) return false;
    const Item& it = ref.item();
    if (info->mask & (MIIM_FTYPE | MIIM_TYPE)) info->type = it.type;
    if (info->mask & MIIM_STATE) info->state = it.state;
    if (info->mask & MIIM_ID) info->id = it.id;
    if (info->mask & MIIM_SUBMENU) info->subMenu = it.sub;
    if (info->mask & MIIM_DATA) info->itemData = it.data;
    if (info->mask & (MIIM_STRING | MIIM_TYPE)) info->text = it.text;
    return true;
}

namespace {
bool applyInfo(Item& it, const MenuItemInfo& info) {
    // The one check comes before any assignment, so a refusal leaves the item untouched. A submenu
    // of 0 passes and detaches the current one.
    if ((info.mask & MIIM_SUBMENU) && info.subMenu && !findMenu(info.subMenu)) return false;
    if (info.mask & (MIIM_FTYPE | MIIM_TYPE)) it.type = info.type;
    if (info.mask & MIIM_STATE) it.state = info.state;
    if (info.mask & MIIM_ID) it.id = info.id;
    if (info.mask & MIIM_SUBMENU) it.sub = info.subMenu;
    if (info.mask & MIIM_DATA) it.data = info.itemData;
    // Relies on the type having been set above: an item just turned into a separator loses its
    // text.
    if (info.mask & (MIIM_STRING | MIIM_TYPE)) it.text = it.separator() ? std::string() : info.text;
    return true;
}
}  // namespace

bool setMenuItemInfo(Hmenu h, uint32_t item, bool byPosition, const MenuItemInfo& info) {
    ItemRef ref;
    if (!locate(h, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &ref)) return false;
    Item copy = ref.item();
    if (!applyInfo(copy, info)) return false;
    // A submenu replaced here stays alive, unlike in modifyMenu.
    ref.item() = std::move(copy);
    return true;
}

bool insertMenuItem(Hmenu h, uint32_t item, bool byPosition, const MenuItemInfo& info) {
    Menu* m = findMenu(h);
    // Fields absent from the mask keep the defaults of Item: an enabled string item with id 0.
    Item it;
    if (!m || !applyInfo(it, info)) return false;
    if (byPosition) {
        size_t at = std::min<size_t>(item, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
        return true;
    }
    ItemRef ref;
    if (!locate(h, item, MF_BYCOMMAND, &ref)) return false;
    ref.menu->items.insert(ref.menu->items.begin() + static_cast<std::ptrdiff_t>(ref.index), std::move(it));
    return true;
}

bool setMenuDefaultItem(Hmenu h, uint32_t item, bool byPosition) {
    Menu* m = findMenu(h);
    if (!m) return false;
    // Cleared throughout first, so this menu has at most one default; 0xFFFFFFFF stops after the
    // clearing.
    for (auto& it : m->items) it.state &= ~MFS_DEFAULT;
    if (item == 0xFFFFFFFFu) return true;
    ItemRef ref;
    if (!locate(h, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &ref) || ref.menu != m) return false;
    ref.item().state |= MFS_DEFAULT;
    return true;
}

bool drawMenuBar(Hwnd hwnd) {
    core::Window* w = core::find(hwnd);
    // A child's idOrMenu is not a menu, so a child has no bar to draw. A hidden window counts as
    // success without painting.
    if (!w || (w->style & WS_CHILD) || !w->idOrMenu) return false;
    if (w->style & WS_VISIBLE) core::paintNonClient(hwnd);
    return true;
}

}  // namespace kvui
