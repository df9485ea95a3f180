// The 2D outline generators and the offset bands bound at start-up.
#pragma once

namespace klvstart {
// Fills the shape-list dispatcher's 2D outline entries, the engine's 2D
// path normaliser and, where the figure command line has its slot, the
// band builder.
void bindOutline2d();
}  // namespace klvstart
