// Overlays and the snap figure files of model display bound into the
// shell's table at start-up (the view core's and the point input's take
// theirs in their own start routines).
#pragma once

namespace klvstart {
void bindDisplayOverlay();
}  // namespace klvstart
