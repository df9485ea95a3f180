// Binds view-command routines the view core, the model display and the
// shell call through their tables: scrolling by pixels, the rotation
// display's running flag and speed setting, the window-change hook, the
// strip's pressed mark, the start-up show mode and the stored part boxes.
#pragma once

namespace klvstart {

void bindViewCommands13();

}  // namespace klvstart
