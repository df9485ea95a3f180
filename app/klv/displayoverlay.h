// Overlays, snap markers and the snap figure files of model display bound
// into the view core's, the shell's and the point input's tables at start-up.
#pragma once

namespace klvstart {
void bindDisplayOverlay();
}  // namespace klvstart
