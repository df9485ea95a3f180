// The window layouts, window numbers, switching, closing, the command
// strips and the display-mode panel bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's strip, frame and window entries, the menus' drawing
// area refresh and the shell's window-number and drawing-area entries.
void bindViewCommands5();
}  // namespace klvstart
