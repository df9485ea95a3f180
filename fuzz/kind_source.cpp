// Fuzz entry point: an element-kind table source from outside, compiled by
// the program A7TSET of the shipped program store; whatever compiles is then
// walked by every stream walker.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "hlwad/stacks.h"
#include "kind_walks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 200000) return 0;
    static bool ready = (m_adinit(), actset(KV_PROGRAM_SOURCE, -1) == 0);
    if (!ready) return 0;
    acForgetAcgcmd();
    const std::string name = kvfuzz::writeTemp("kvfuzz-source", data, size);
    if (name.empty()) return 0;
    kv::db::clearKindTables();
    if (A7TSET(name.c_str(), -1) == 0) kvfuzz::walkAll();
    acResetLevels();
    acResetProgramStack();
    acTermVariables();
    std::remove(name.c_str());
    return 0;
}
