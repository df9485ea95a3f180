// The grid settings dialog and the input-settings panels bound at start-up.
#pragma once

namespace klvstart {
// Fills the view core's question box and auxiliary-line erasers and gives
// B1TOOL its tools 214, 219, 224, 226, 227 and 228.
void bindViewCommands10();
}  // namespace klvstart
