// The session records of view windows and input settings, the window-state
// accessors and the point-input resets bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the shell's session writers and readers, the closing of a slot's
// windows, the coordinate and cursor-overlay settings and the resets, and
// the view core's journal form of the window view record.
void bindViewSession();
}  // namespace klvstart
