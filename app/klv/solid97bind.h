// The hatching of the solid generators bound into the tables at start-up.
#pragma once

namespace klvstart {
// Installs the hatch entries, user hatching and work-plane grids into the
// engine's and the renderer's tables, and the view core's device drawing
// for hatch lines printed straight on the device.
void bindHatching();
}  // namespace klvstart
