// The edit, delete and keyword commands bound at start-up.
#pragma once

namespace klvstart {
// Fills the shell's commands 303 (B0EDIT), 305 (b0del) and 203 (B0SUB).
void bindEditCommands();
}  // namespace klvstart
