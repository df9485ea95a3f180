// The edit commands bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the shell's, the figure store's, the view's and the layers' entries
// of the edit commands (change notices, redraw switch, remembered layer
// display, layer-name override, attribute values, window registration) and
// the edit commands' own entries that built routines answer.
void bindEdit();
}  // namespace klvstart
