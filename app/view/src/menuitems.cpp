// The popup menus' items by name as the view core's sheet entries use them.
#include <cstdint>
#include <cstring>

#include "hlwaz/latebound.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "view/hooks.h"
#include "view/sheetmenu.h"
#include "view/winaccess.h"
#include "window/gditext.h"
#include "window/winops.h"

namespace kv::view {

namespace {

// ---- popup menus of the menu database by name --------------------------------------------------

int32_t menuNamed(const char* name)
{
    // A name that is not found leaves menu at 0, and menuItemAdd takes that 0 as "no such menu".
    int32_t menu = 0;
    bnFindCommand(name, static_cast<int32_t>(std::strlen(name)), &menu);
    return menu;
}

// Makes one face from the text and links it to the item under both 0 and 1, so the two share a
// record. If the face cannot be made, nothing is linked and the caller is not told.
void linkLabel(int32_t item, const char* label)
{
    int32_t face = 0;
    if (bncdpr(label, static_cast<int32_t>(std::strlen(label)), 1, 0, &face) != 0) return;
    bnLinkItem(item, 0, face);
    bnLinkItem(item, 1, face);
}

// Returns 1 when the menu, its page for function 1 or the new item cannot be had, else 0. The item
// is painted last, once its label, group and command are in place.
int32_t menuItemAdd(const char* name, const char* key, const char* label, const char* command)
{
    const int32_t menu = menuNamed(name);
    if (menu == 0) return 1;
    int32_t page = 0, item = 0;
    bnFindPage(menu, 1, &page);
    if (page == 0 || bnAddNamedItem(page, key, static_cast<int32_t>(std::strlen(key)), &item) != 0 || item == 0)
        return 1;
    linkLabel(item, label);
    // A window's entry runs a command of the view input (AWICOF) as the other
    // entries of the menu do: pushed, while the wait runs, not after it.
    if (std::strcmp(name, kDisplayMenu) == 0) bnSetItemGroup(item, -2);
    bnSetItemData(item, 1, command, static_cast<int32_t>(std::strlen(command)));
    bnPaintItem(menu, item);
    return 0;
}

// The implementations that work on the menu database itself. Each looks the menu up by name again
// on every call, so no menu id is kept between calls.
const MenuItemHooks kRealMenuItems = {
    .menuItemAdd = menuItemAdd,
    .menuItemFind = [](const char* menu, const char* key) -> int32_t {
        return bnFirstItemNamed(menuNamed(menu), key) != 0 ? 1 : 0;
    },
    .menuItemRemove =
        [](const char* name, const char* key) {
            // One lookup serves both calls below; an item that is not there is passed over without
            // an error.
            const int32_t menu = menuNamed(name);
            if (const int32_t item = bnFirstItemNamed(menu, key); item != 0) {
                bnDeleteMenuItem(menu, item);
                bnRemoveItem(menu, item);
            }
        },
    .menuItemCheck =
        [](const char* name, const char* key, int32_t state) {
            const int32_t menu = menuNamed(name);
            if (const int32_t item = bnFirstItemNamed(menu, key); item != 0) bnCheckItem(menu, item, state);
        },
    .menuItemGrey =
        [](const char* name, const char* itemName, int32_t grey) {
            const int32_t menu = menuNamed(name);
            if (const int32_t item = bnFirstItemNamed(menu, itemName); item != 0) bnSetItemDisabled(menu, item, grey);
        },
};
// The table in force. It starts as a copy of the real one, and setMenuItemHooks exchanges its
// contents.
MenuItemHooks gMenuItems = kRealMenuItems;

}  // namespace

const MenuItemHooks& menuItemHooks() { return gMenuItems; }

void setMenuItemHooks(const MenuItemHooks* hooks) { kv::lateInstall(gMenuItems, hooks, kRealMenuItems); }

// Goes through gMenuItems and not straight to the database, so installed hooks see all four calls.
// A nonzero grey disables the items, 0 enables them.
void greyArrangeItems(int32_t grey)
{
    for (const char* name : {"重ねて表示", "上下に並べて表示", "左右に並べて表示", "アイコンの整列"})
        gMenuItems.menuItemGrey(kDisplayMenu, name, grey);
}

}  // namespace kv::view

// Works on the menu database directly, not through the hooks. The new label is linked before the
// repaint, which would otherwise show the old one; an unknown item is ignored.
void awRelabelMenuItem(const char* name, const char* key, const char* label)
{
    const int32_t menu = kv::view::menuNamed(name);
    if (const int32_t item = bnFirstItemNamed(menu, key); item != 0) {
        kv::view::linkLabel(item, label);
        bnPaintItem(menu, item);
    }
}
