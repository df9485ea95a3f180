// The view commands' window properties, work planes, outline clipping and
// tripod bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the view core's title, property, work-plane, grid and clip entries
// and the shell's grid and axes refresh.
void bindViewCommands();
}  // namespace klvstart
