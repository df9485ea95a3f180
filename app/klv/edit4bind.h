// The edit, delete and keyword commands bound at start-up.
#pragma once

namespace klvstart {
// Fills the shell's commands 303 (B0EDIT), 305 (b0del), 203 (B0SUB) and
// the element creation B0PCRE (301, 302, 304, 306-308).
void bindEditCommands();
}  // namespace klvstart
