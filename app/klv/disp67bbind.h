// The last share of model display III bound at the end of start-up: a
// panned window's picture, elements in a window's view coordinates for the
// edit inputs and the layer class the conversion asks for.
#pragma once

namespace klvstart {
void bindModelDisplay67b();
}  // namespace klvstart
