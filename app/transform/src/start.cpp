// The start of the element transform editor: installs the subsystem's
// routines into TransformApi (include/transform/api.h).
#include "transform/start.h"

#include "transform/api.h"
#include "transform/classwalk.h"
#include "transform/highlight.h"
#include "transform/mode.h"
#include "transform/panels.h"
#include "transform/state.h"

namespace kv::transform {

void start()
{
    TransformApi api = kv::transform::api();
    KV_BIND(api, bqStructList, bqClassWalk);
    KV_BIND(api, bqStructureTable, bqStructureTableView);
    KV_BIND(api, bqyodl, bqyodl);
    KV_BIND(api, bqCloseEntryPanel, bqCloseEntryPanel);
    KV_BIND(api, bqedit, bqedit);
    KV_BIND(api, bqeditD, bqeditMask);
    kv::lateTable<TransformApi>().install(&api);
}

}  // namespace kv::transform
