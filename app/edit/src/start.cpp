// The start of the edit commands: what kvedit provides to other subsystems'
// tables.
#include "edit/start.h"

#include "edit/classwalk.h"
#include "hlwaz/latebound.h"
#include "transform/api.h"

namespace kv::edit {

void start()
{
    TransformApi transform = kv::transform::api();
    KV_BIND(transform, bqStructList, bqClassWalk);
    kv::lateTable<TransformApi>().install(&transform);
}

}  // namespace kv::edit
