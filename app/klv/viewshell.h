// The view core and the shell bound into each other's tables at start-up:
// neither library links the other.
#pragma once

namespace klvstart {

// The shell's hooks, menu input mode, key-in line, the walk-through's file
// dialogs and configuration, and the background's image file dialog and
// configuration key and the drawings' reserved windows in the view core's
// table; the view core's window numbers, main area, key-in table,
// temporary lines, input options, saved limit boxes, layout refit,
// main-frame resize and window journal in the shell's (the options through
// it in the point input's).
void bindViewShell();

}  // namespace klvstart
