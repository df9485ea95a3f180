// What the window core asks of the menus, the scroll bars, the tool tips and
// OpenGL: drawing their parts of the non-client area, entering their tracking
// loops from the default procedure, forgetting a window that goes, and
// following a change of a window's size.
#pragma once
#include <cstddef>

#include "kvui/surface.h"
#include "kvui/window.h"

namespace kvui::core {

// Non-client painting: the menu bar (below the caption) and the window's own
// scroll bars, into the window's surface.
void paintMenuBar(Hwnd hwnd, Surface& surface);
void paintWindowScrollBars(Hwnd hwnd, Surface& surface);

// The default procedure's menu commands: SC_KEYMENU (lParam: the character,
// 0 for the bar itself, ' ' for the system menu) and SC_MOUSEMENU (lParam:
// the screen point pressed).
void systemMenuCommand(Hwnd hwnd, uint32_t command, LParam lParam);
// The default procedure's WM_SYSKEYDOWN, WM_SYSKEYUP and WM_SYSCHAR: Alt
// pressed and released alone or F10 select the menu bar, Alt+key opens the
// menu of that mnemonic.
void menuSysKey(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam);
// SC_HSCROLL / SC_VSCROLL: tracks the window's own bar from a press at a screen point.
void trackWindowScrollBar(Hwnd hwnd, int bar, Point screen);

// Classes of the window system that live outside the core.
void registerControlClasses();
// A window being destroyed (WM_NCDESTROY has been sent): its menu bar, system
// menu and scroll state go with it.
void forgetWindowExtras(Hwnd hwnd);
// An MDI child was maximized, restored or went: the frame's menu bar shows
// the child's buttons only while it is maximized.
void mdiChildStateChanged(Hwnd child);
// resetWindowSystem: every menu and control state goes.
void resetExtras();

// A window's client area changed size: its OpenGL attachments follow at
// once, so that what is drawn from now on lands at the new size.
void glClientResized(Hwnd hwnd);
// The window's surface is about to be read or drawn: what OpenGL swapped
// or presented there since it was last looked at is read back first.
void glSurfaceWanted(Hwnd hwnd);
// The surface as it stands, for those that only keep its address.
Surface* surfaceAsIs(Hwnd hwnd);

}  // namespace kvui::core
