// The start of solid Boolean operations: installs the subsystem's routines
// into BooleansApi (include/booleans/api.h).
#include "booleans/start.h"

#include "booleans/api.h"
#include "booleans/commands.h"
#include "booleans/driver.h"
#include "booleans/faceset.h"

namespace kv::booleans {

void start()
{
    BooleansApi table = api();
    KV_BIND(table, avvcpt, avvcpt);
    KV_BIND(table, avPlainFaces, avPlainFaces);
    KV_BIND(table, avpcll, avpcll);
    KV_BIND(table, avBooleanOp, avBooleanOp);
    KV_BIND(table, avoprt, avoprt);
    KV_BIND(table, AV1CUT, AV1CUT);
    KV_BIND(table, avzwa0, avzwa0);
    KV_BIND(table, avSetModeWindow, avSetModeWindow);
    ::kv::lateTable<BooleansApi>().install(&table);
}

}  // namespace kv::booleans
