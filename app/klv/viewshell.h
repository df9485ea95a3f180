// The view core and the shell bound into each other's tables at start-up:
// neither library links the other.
#pragma once

namespace klvstart {

// The view core's input options in the shell's table, and through it in the
// point input's.
void bindViewShell();

}  // namespace klvstart
