// The window system's own classes outside the core (popup menus, scroll
// bars, tool tips) and what happens to their state when windows go.
#include "menu/hooks.h"
#include "menu/menu_internal.h"

namespace kvui {
namespace controls {
void registerScrollBarClass();
void registerToolTipClass();
void forgetScrollBars(Hwnd hwnd);
void resetScrollBars();
void resetToolTips();
void registerStandardControls();
void forgetStandardControls(Hwnd hwnd);
void resetStandardControls();
}  // namespace controls

namespace core {

void registerControlClasses() {
    menu::registerMenuClass();
    controls::registerScrollBarClass();
    controls::registerToolTipClass();
    controls::registerStandardControls();
}

void forgetWindowExtras(Hwnd hwnd) {
    menu::forgetMenusOf(hwnd);
    controls::forgetScrollBars(hwnd);
    controls::forgetStandardControls(hwnd);
}

void resetExtras() {
    menu::resetMenus();
    controls::resetScrollBars();
    controls::resetToolTips();
    controls::resetStandardControls();
}

}  // namespace core
}  // namespace kvui
