// The start of parametric fittings: installs the subsystem's routines into
// FittingsApi (include/fittings/api.h); the entries still waiting keep their neutral
// defaults and klv --list-unbound lists them.
#include "fittings/start.h"
#include "fittings/api.h"
#include "fittings/listing.h"
#include "fittings/run.h"

namespace kv::fittings {

void start()
{
    FittingsApi table = kv::fittings::api();
    KV_BIND(table, runPartProgram, runPartProgram);
    KV_BIND(table, abgetkknTwin, abgetkknTwin);
    KV_BIND(table, abPutParamList, abPutParamList);
    KV_BIND(table, abFindCoordChild, abFindCoordChild);
    KV_BIND(table, abFindOrCopyPart, abFindOrCopyPart);
    KV_BIND(table, abturi, abturi);
    KV_BIND(table, abpgid, abpgid);
    KV_BIND(table, fitLayoutPartsList, fitLayoutPartsList);
    kv::lateTable<FittingsApi>().install(&table);
}

}  // namespace kv::fittings
