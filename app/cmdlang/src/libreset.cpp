// The command language's one reset: no variable, no program on the stack, no
// action level, no open block, usage tracing off.
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "hlwaz/libreset.h"
#include "state.h"

namespace kv::cl {
constinit ClState clStateObject{};
}  // namespace kv::cl

namespace kv::cmdlang {

void resetLibrary()
{
    acResetProgramStack();
    acResetLevels();
    acTermVariables();
    acSetBlockDepths(0, 0);
    acSetBlockMarks(0, 0);
    acSetUsageTrace(0);
}

}  // namespace kv::cmdlang

KV_LIBRARY_RESET(kvcmdlang, 2, kv::cmdlang::resetLibrary)
