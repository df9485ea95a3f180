// Model display bound into the tables at start-up.
#pragma once

#include <cstdint>

struct WinContents;

namespace klvstart {
// Fills the shell's, the view core's and the solids' entries of model
// display, and the display's own reach into the shell's undo journal.
void bindModelDisplay();

// The index part of a window's saved contents: its display value and every
// entry with the elements of its display set and their flags.
int32_t shellWinContents(int32_t window, WinContents* contents);
}  // namespace klvstart
