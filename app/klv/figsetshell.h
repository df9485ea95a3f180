#pragma once

#include <cstdint>

namespace klvstart {

// The figure settings' session records and hatch release in the shell's
// table, and the shell's point input in the figure settings' table.
void bindFigsetShell();

}  // namespace klvstart
