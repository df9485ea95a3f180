// Start-up of the element-kind tables: the compiled file, or the source
// compiled and written out when the compiled file is not there.
//
// A compiled file that is there but cannot be used is not replaced: start-up
// fails until someone removes or mends it, so that a damaged file is noticed
// instead of silently rebuilt.
#include "db/kindtables.h"
#include "hlwaz/status.h"

KV_BEGIN_C

int32_t a7ElementTables(const char* source, int32_t sourceLength, const char* compiled, int32_t compiledLength)
{
    const int32_t read = a7ReadTypeTables(compiled, compiledLength);
    if (read == 0) return 0;
    if (read != 1) return kv::fail(1);
    if (A7TSET(source, sourceLength) != 0) return kv::fail(2);
    if (a7WriteTypeTables(compiled, compiledLength) != 0) return kv::fail(3);
    return 0;
}

KV_END_C
