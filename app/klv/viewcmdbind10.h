// The grid settings dialog and the input-settings panels bound at start-up.
#pragma once

namespace klvstart {
// Fills the view core's question box, auxiliary-line erasers and edit-field
// access.
void bindViewCommands10();
}  // namespace klvstart
