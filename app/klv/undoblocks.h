// The undo journal's saved blocks of the parts slots and of the materials in
// the shell's table: neither subsystem links the other's blocks.
#pragma once

namespace klvstart {
void bindUndoBlocks();
}  // namespace klvstart
