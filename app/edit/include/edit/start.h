// The start routine of the edit commands: installs what kvedit provides to
// the tables of other subsystems.
#pragma once

#include <cstdint>

namespace kv::edit {

// Binds the edit commands, the selection and the element creation into the
// shell's table, the selected-figure list, the figure edit dialog and the
// attribute item reload into the edit and layer tables, and
// TransformApi.bqStructList to the class walk kept here (edit/classwalk.h)
// until the transform editor takes it over.
void start();

// Tool 140 of B1TOOL: the figure-change tool; the pick's window comes and
// goes through pick.
int32_t figureChangeTool(int32_t* pick, int32_t* event);

}  // namespace kv::edit
