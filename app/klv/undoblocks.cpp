// The shell's undo asks one entry for every saved block by number: the
// parts slots answer 1-8, the materials 9-12.
#include "undoblocks.h"

#include <cstdint>

#include "materials/lights.h"
#include "parts/slots.h"
#include "shell/services.h"

namespace klvstart {
namespace {

void* undoStateBlockOfSubsystems(int32_t n)
{
    if (void* block = undoStateBlock(n)) return block;
    return bcUndoStateBlock(n);
}

}  // namespace

void bindUndoBlocks()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, undoStateBlock, undoStateBlockOfSubsystems);
    setShellServices(&shell);
}

}  // namespace klvstart
