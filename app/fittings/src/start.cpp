// The start of parametric fittings: installs the routines the subsystem has built into
// FittingsApi (include/fittings/api.h); the entries still waiting keep their neutral
// defaults and klv --list-unbound lists them.
#include "fittings/start.h"
#include "fittings/api.h"
#include "fittings/run.h"

namespace kv::fittings {

void start()
{
    FittingsApi table = kv::fittings::api();
    KV_BIND(table, runPartProgram, runPartProgram);
    kv::lateTable<FittingsApi>().install(&table);
}

}  // namespace kv::fittings
