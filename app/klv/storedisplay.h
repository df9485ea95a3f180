// Built routines bound into entries that still waited for them after the
// other start routines: the model display's element index and removals and
// the layers' attribute store in the figure store's table, the image paste
// in the shell's, and the model display's target preparation in the
// layers' table.
#pragma once

namespace klvstart {
// Called last by start(): the tables it fills are installed whole by the
// start routines before it.
void bindStoreDisplay();
}  // namespace klvstart
