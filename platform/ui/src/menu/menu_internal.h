// Menus inside the window system: the store of menus and items, their
// layout and drawing, shared by the menu API, the menu bar and the tracking
// loop.
//
// Invariants
//  - A handle names at most one menu for the whole run (handles are never
//    reused, so a stale handle finds nothing).
//  - A submenu handle in an item names a live menu or is dropped when that
//    menu is destroyed.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvui/menu.h"
#include "kvui/surface.h"

namespace kvui::menu {

struct Item {
    uint32_t type = MFT_STRING;
    uint32_t state = 0;
    uint32_t id = 0;
    Hmenu sub = 0;
    uintptr_t data = 0;
    std::string text;
    bool separator() const { return (type & MFT_SEPARATOR) != 0; }
    bool grayed() const { return (state & MFS_GRAYED) != 0; }
};

struct Menu {
    Hmenu handle = 0;
    bool bar = false;
    bool system = false;
    std::vector<Item> items;
};

struct Store {
    std::map<Hmenu, std::unique_ptr<Menu>> menus;
    Hmenu next = 0x10010;
    std::map<Hwnd, Hmenu> systemMenus;
};
Store& store();
Menu* findMenu(Hmenu h);

struct ItemRef {
    Menu* menu = nullptr;
    size_t index = 0;
    Item& item() const { return menu->items[index]; }
};
// By position (MF_BYPOSITION) in this menu, or by command in this menu and
// then its submenus, depth first.
bool locate(Hmenu h, uint32_t item, uint32_t flags, ItemRef* out);

// The mnemonic of a text: the lower-case ASCII character after a single '&', 0 for none.
char mnemonicOf(const std::string& text);

// ---- layout and drawing (menu_draw.cpp) --------------------------------
// The menu bar's rectangle in the window's surface; empty when it has none.
Rect barRect(Hwnd hwnd);
// Items of a bar laid out inside a bar of the given width, from x = 0.
// The MDI merge reserves room at both ends when a maximized child is active.
struct BarLayout {
    std::vector<Rect> items;  // relative to the bar's top-left
    Rect childIcon, childMin, childRestore, childClose;  // empty when no merge
    Hwnd mdiChild = nullptr;
};
BarLayout layoutBar(Hwnd hwnd, const Menu& m);
// Popup: item rectangles from (0, 0) of the client area, and the client size.
std::vector<Rect> layoutPopup(const Menu& m, Size* clientSize);
void drawBar(Hwnd hwnd, Surface& surface, int selected, bool pressed);
void drawPopup(Surface& surface, Point clientOrigin, const Menu& m, int selected);

// Registration, a window that goes, and a fresh start (menu_track.cpp).
void registerMenuClass();
void forgetMenusOf(Hwnd hwnd);
void resetMenus();

// The active MDI child of a frame when it is maximized, else null.
Hwnd maximizedMdiChild(Hwnd frame);

}  // namespace kvui::menu
