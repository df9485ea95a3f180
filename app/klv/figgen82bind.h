// The direct figure generators bound into the command line's slots.
#pragma once

namespace klvstart {
// Fills the slots of the point, marker point, polygon, move-rotate line,
// sphere, column, grid-plane, scale-union and closed-loop commands, and
// what they take from the text geometry, the view commands, the model
// display and the loop kernel.
void bindDirectGenerators();
}  // namespace klvstart
