// The desktop backend: the window system on a real display, through Qt's
// GUI module. Each top-level window of the core is one native window that
// shows the core's composite of it; input, input-method text, moves and
// resizes by the window manager, exposes, file drops, the system clipboard
// and the screens come back into the core.
//
// Invariants
//  - The core stays the one source of truth: a native window only mirrors a
//    top-level window's rectangle, visibility and pixels, and a change the
//    window manager makes is applied to the core, which then decides.
//  - Nothing of Qt shows in this header.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace kvui::desktop {

enum class Choice { Headless, Desktop };

// Which backend a run uses: "--backend=NAME" or "--backend NAME" among the
// arguments, else the environment variable KLV_BACKEND, names "headless" or
// "desktop"; without either, desktop when a display is named (DISPLAY or
// WAYLAND_DISPLAY) and headless otherwise. An unknown name counts as absent.
Choice choose(int argc, const char* const* argv, std::string_view envBackend, std::string_view envDisplay,
              std::string_view envWayland);
// The same from the process environment.
Choice choose(int argc, const char* const* argv);

// Opens the display and installs the desktop backend and the system
// clipboard. False, with the headless backend left in charge, when no display
// can be reached. argc and argv must outlive the backend.
bool start(int& argc, char** argv);
bool running();
// Hands the window system back to the headless backend and closes the display.
void stop();

// A descriptor whose readability wakes a waiting message loop; onReady runs
// inside the wait (e.g. to take in messages from other processes).
void addWakeDescriptor(int fd, std::function<void()> onReady);

// Draws every changed window now (normally done before each wait).
void present();
// Grabs the whole screen as the display server holds it and writes a PNG.
bool screenshot(const std::string& pngPath);

}  // namespace kvui::desktop
