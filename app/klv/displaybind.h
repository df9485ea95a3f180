// Model display bound into the tables at start-up.
#pragma once
#include <cstdint>

namespace klvstart {
// Fills the shell's, the view core's and the solids' entries of model
// display, and the display's own reach into the shell's undo journal.
void bindModelDisplay();
// Tool 225 (GLACCEL): the OpenGL acceleration panel.
int32_t accelTool(int32_t* event);
}  // namespace klvstart
