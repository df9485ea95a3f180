// Fuzz entry point: a compiled element-kind table file from outside, loaded
// through a7ReadTypeTables; whatever loads is then walked by every stream
// walker.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "hlwad/stacks.h"
#include "kind_walks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 300000) return 0;
    static bool ready = (m_adinit(), true);
    (void)ready;
    const std::string name = kvfuzz::writeTemp("kvfuzz-tables", data, size);
    if (name.empty()) return 0;
    kv::db::clearKindTables();
    if (a7ReadTypeTables(name.c_str(), -1) == 0) kvfuzz::walkAll();
    std::remove(name.c_str());
    return 0;
}
