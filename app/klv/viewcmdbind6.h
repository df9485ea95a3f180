// The display-limit boxes, clip regions and re-tiling of view windows bound
// into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's box, clip and re-tiling entries and the shell's
// box restore.
void bindViewCommands6();
}  // namespace klvstart
