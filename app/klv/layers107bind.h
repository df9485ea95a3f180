// Binds the sheet commands: CWMAIN in the shell's table and the sheet list
// in the view core's.
#pragma once

namespace klvstart {

void bindSheetCommands();

}  // namespace klvstart
