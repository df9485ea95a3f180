// The selection list, the pick loop and the edit inputs bound at start-up.
#pragma once

namespace klvstart {
// Fills the shell's, the figure store's and the point input's entries of the
// selection list, pick loop and drag set, and the edit inputs' own entries
// that built model-display routines answer.
void bindEditInput();
}  // namespace klvstart
