// The view core and the shell bound into each other's tables at start-up:
// neither library links the other.
#pragma once

namespace klvstart {

// The view core's key-in table, temporary lines and input options in the
// shell's table (the options through it in the point input's).
void bindViewShell();

}  // namespace klvstart
