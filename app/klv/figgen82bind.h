// The direct figure generators bound into the command line's slots.
#pragma once

namespace klvstart {
// Fills the point, marker point, polygon, move-rotate line and sphere slots
// of the figure command line.
void bindDirectGenerators();
}  // namespace klvstart
