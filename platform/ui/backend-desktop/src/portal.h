// The desktop's file chooser through the portal (xdg-desktop-portal's
// org.freedesktop.portal.FileChooser on the session bus), installed in the
// place of the window system's own chooser while the desktop backend runs.
//
// Invariants
//  - With no session bus, or none that offers the FileChooser interface,
//    the chooser declines and the own dialog shows; nothing waits long.
//  - What the portal answers is outside input: only local "file:" paths
//    are taken, anything else fails the request (the own dialog shows).
#pragma once
#include <functional>
#include <string>

#include "kvui/window.h"

namespace kvui::desktop {

// parent: the portal's name of a top-level window ("x11:1a00004"), empty
// when there is none; wake: ends the window system's wait, so that the
// dialog's loop sees the answer.
void installPortalChooser(std::function<std::string(Hwnd)> parent, std::function<void()> wake);
void removePortalChooser();

}  // namespace kvui::desktop
