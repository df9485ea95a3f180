// The display-limit boxes and clip regions of view windows bound into the
// tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's box and clip entries and the shell's box restore.
void bindViewCommands6();
}  // namespace klvstart
