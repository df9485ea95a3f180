// The view windows and the shell, neither linking the other.
#pragma once

namespace klvstart {

// Fills the view core's entries of the window journal, hooks and slots that
// the shell answers, and the shell's entries that the view core answers.
void bindViewWindows();

}  // namespace klvstart
