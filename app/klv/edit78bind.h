// The figure editing of the edit commands bound at start-up.
#pragma once
#include <cstdint>

namespace klvstart {
// Fills the edit commands' selected-figure list entries (c7sseltbl and the
// list window 289) and the attribute item reload of the edit commands and
// the layers.
void bindFigureEditing();
// Tool 140 of B1TOOL: the figure-change tool; the pick's window comes and
// goes through pick.
int32_t figureChangeTool(int32_t* pick, int32_t* event);
}  // namespace klvstart
