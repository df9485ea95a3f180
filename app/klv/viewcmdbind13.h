// Binds view-command routines the view core, the model display and the
// shell call through their tables: scrolling by pixels, the work-plane
// normal, the rotation display's running flag and speed setting, the
// window-change hook, the strip's pressed mark, the main frame's show mode
// and view frames, the stored part boxes, the undo and redo gestures and
// the sheets' drop before a save.
#pragma once

namespace klvstart {

void bindViewCommands13();

}  // namespace klvstart
