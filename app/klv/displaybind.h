// Model display bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the shell's, the view core's and the solids' entries of model
// display, and the display's own reach into the shell's undo journal.
void bindModelDisplay();
}  // namespace klvstart
