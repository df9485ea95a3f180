// Menus: menu bars drawn in a top-level window's non-client area, popup
// menus and their tracking loop, the system menu, with the messages, flags
// and numbers the program expects.
//
// A menu is named by an Hmenu, an opaque value that stays invalid after the
// menu is destroyed (never reused). Texts are Shift-JIS; "&x" marks the
// mnemonic x, "&&" is a plain ampersand, and a tab separates the text from a
// right-aligned part (an accelerator's name).
//
// Messages of a tracking loop, all to the owner window:
//   WM_ENTERMENULOOP(isPopup), WM_INITMENU(menu) [menu bar and system menu],
//   WM_INITMENUPOPUP(popup, position | isSystemMenu << 16) before each popup
//   opens, WM_MENUSELECT(id or position | flags << 16, menu) on every change
//   of selection and (0 | 0xFFFF << 16, 0) when the loop ends,
//   WM_MENUCHAR(char | MF_POPUP or MF_SYSMENU << 16, menu) for a key that is
//   no mnemonic, then WM_EXITMENULOOP(isPopup). A chosen item is posted:
//   WM_COMMAND(id, 0) for menu items, WM_SYSCOMMAND(id, cursor) for items of
//   a system menu. A grey or disabled item is never chosen.
#pragma once
#include <cstdint>
#include <string>

#include "kvui/window.h"

namespace kvui {

using Hmenu = uintptr_t;  // 0: no menu

// Item flags (appendMenu, insertMenu, modifyMenu, getMenuState).
enum : uint32_t {
    MF_INSERT = 0x0000, MF_CHANGE = 0x0080, MF_APPEND = 0x0100, MF_DELETE = 0x0200, MF_REMOVE = 0x1000,
    MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_SEPARATOR = 0x0800, MF_ENABLED = 0x0000,
    MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008,
    MF_USECHECKBITMAPS = 0x0200, MF_STRING = 0x0000, MF_BITMAP = 0x0004, MF_OWNERDRAW = 0x0100,
    MF_POPUP = 0x0010, MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040, MF_UNHILITE = 0x0000,
    MF_HILITE = 0x0080, MF_DEFAULT = 0x1000, MF_SYSMENU = 0x2000, MF_HELP = 0x4000,
    MF_RIGHTJUSTIFY = 0x4000, MF_MOUSESELECT = 0x8000,
};
// Item types and states (MenuItemInfo).
enum : uint32_t {
    MFT_STRING = 0x0000, MFT_BITMAP = 0x0004, MFT_MENUBARBREAK = 0x0020, MFT_MENUBREAK = 0x0040,
    MFT_OWNERDRAW = 0x0100, MFT_RADIOCHECK = 0x0200, MFT_SEPARATOR = 0x0800, MFT_RIGHTORDER = 0x2000,
    MFT_RIGHTJUSTIFY = 0x4000,
    MFS_ENABLED = 0x0000, MFS_GRAYED = 0x0003, MFS_DISABLED = 0x0003, MFS_UNCHECKED = 0x0000,
    MFS_CHECKED = 0x0008, MFS_UNHILITE = 0x0000, MFS_HILITE = 0x0080, MFS_DEFAULT = 0x1000,
};
enum : uint32_t {
    MIIM_STATE = 0x0001, MIIM_ID = 0x0002, MIIM_SUBMENU = 0x0004, MIIM_CHECKMARKS = 0x0008,
    MIIM_TYPE = 0x0010, MIIM_DATA = 0x0020, MIIM_STRING = 0x0040, MIIM_BITMAP = 0x0080, MIIM_FTYPE = 0x0100,
};
// trackPopupMenu flags.
enum : uint32_t {
    TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000, TPM_CENTERALIGN = 0x0004,
    TPM_RIGHTALIGN = 0x0008, TPM_TOPALIGN = 0x0000, TPM_VCENTERALIGN = 0x0010, TPM_BOTTOMALIGN = 0x0020,
    TPM_NONOTIFY = 0x0080, TPM_RETURNCMD = 0x0100,
};
// Answers to WM_MENUCHAR (high word of the result; the low word is a position).
enum : uint32_t { MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2, MNC_SELECT = 3 };
// getMenuState and getMenuItemID for a missing item.
inline constexpr uint32_t kNoMenuItem = 0xFFFFFFFFu;

struct MenuItemInfo {
    uint32_t mask = 0;       // MIIM_*: the members to read or write
    uint32_t type = 0;       // MFT_*
    uint32_t state = 0;      // MFS_*
    uint32_t id = 0;
    Hmenu subMenu = 0;
    uintptr_t itemData = 0;
    std::string text;        // Shift-JIS
};

// ---- menus and items ------------------------------------------------------
Hmenu createMenu();        // an empty menu bar
Hmenu createPopupMenu();   // an empty popup menu
// Destroys the menu and, recursively, its submenus. A menu still attached
// to a window is detached first (the window loses its menu bar).
bool destroyMenu(Hmenu menu);
bool isMenu(Hmenu menu);
// newItem is the id, or the submenu with MF_POPUP. With MF_SEPARATOR text may be null.
bool appendMenu(Hmenu menu, uint32_t flags, uintptr_t newItem, const char* text);
// Inserts before the item named by item (MF_BYCOMMAND: an id, searched in
// submenus too; MF_BYPOSITION: a place, past the end appends).
bool insertMenu(Hmenu menu, uint32_t item, uint32_t flags, uintptr_t newItem, const char* text);
bool modifyMenu(Hmenu menu, uint32_t item, uint32_t flags, uintptr_t newItem, const char* text);
bool deleteMenu(Hmenu menu, uint32_t item, uint32_t flags);  // destroys a submenu with it
bool removeMenu(Hmenu menu, uint32_t item, uint32_t flags);  // keeps the submenu
// Return the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, MF_CHECKED), or kNoMenuItem.
uint32_t enableMenuItem(Hmenu menu, uint32_t item, uint32_t flags);
uint32_t checkMenuItem(Hmenu menu, uint32_t item, uint32_t flags);
bool checkMenuRadioItem(Hmenu menu, uint32_t first, uint32_t last, uint32_t check, uint32_t flags);
bool hiliteMenuItem(Hwnd hwnd, Hmenu menu, uint32_t item, uint32_t flags);
int getMenuItemCount(Hmenu menu);           // -1 for no menu
uint32_t getMenuItemID(Hmenu menu, int pos);  // kNoMenuItem for a submenu or no item; 0 for a separator
Hmenu getSubMenu(Hmenu menu, int pos);
// Flags of the item (MF_*); for a submenu item the low byte holds these and
// the high byte the submenu's item count. kNoMenuItem for no item.
uint32_t getMenuState(Hmenu menu, uint32_t item, uint32_t flags);
// Copies the text, bounded and terminated; returns the number of bytes copied
// (with a null buffer: the text's length).
int getMenuString(Hmenu menu, uint32_t item, char* buffer, int capacity, uint32_t flags);
bool getMenuItemInfo(Hmenu menu, uint32_t item, bool byPosition, MenuItemInfo* info);
bool setMenuItemInfo(Hmenu menu, uint32_t item, bool byPosition, const MenuItemInfo& info);
bool insertMenuItem(Hmenu menu, uint32_t item, bool byPosition, const MenuItemInfo& info);
bool setMenuDefaultItem(Hmenu menu, uint32_t item, bool byPosition);

// ---- menu bars and popups -------------------------------------------------
// getMenu / setMenu of window.h attach a menu bar; the non-client area then
// reserves one line of SM_CYMENU for it. While the active child of an MDI
// client in the window is maximized, the bar also shows that child's
// system-menu icon at its left and its minimize, restore and close buttons
// at its right (the bar's own items are left as they are). A window's menu
// bar and system menu are destroyed with the window.
bool drawMenuBar(Hwnd hwnd);
// The screen rectangle of an item of the window's menu bar (menu = the bar) or
// of an open popup menu.
bool getMenuItemRect(Hwnd hwnd, Hmenu menu, int pos, Rect* out);
int menuItemFromPoint(Hwnd hwnd, Hmenu menu, Point screen);  // -1 for none
// Shows the popup at (x, y) and tracks it until an item is chosen or the menu
// is cancelled. Returns the chosen id with TPM_RETURNCMD (0: none), otherwise
// true when an item was chosen, its WM_COMMAND being posted to owner.
// Refused (0) while another menu is being tracked, or with no owner.
int trackPopupMenu(Hmenu menu, uint32_t flags, int x, int y, Hwnd owner, const Rect* exclude = nullptr);
bool endMenu();             // ends the tracking loop that runs (as Esc would)
bool isMenuTracking();
// The window's own copy of the system menu (restore, move, size, minimize,
// maximize, close, greyed as the window's state says). revert destroys the
// copy and returns 0.
Hmenu getSystemMenu(Hwnd hwnd, bool revert);

// The class name of popup menu windows.
inline constexpr const char* kMenuClassName = "#32768";

}  // namespace kvui
