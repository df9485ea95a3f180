// The views by picked points and the section depth panel bound into the
// tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's rubber-band, height-state and edit-field entries
// and the input loop's commands 6, 23 and 24.
void bindViewCommands11();
}  // namespace klvstart
