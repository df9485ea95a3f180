// The figure command line bound at start-up.
#pragma once

namespace klvstart {
// Fills the edit commands' figure command line entry, the shell's layer
// names by kind, and the figure settings' parameter table and table-window
// handler.
void bindFigureCommands();
}  // namespace klvstart
