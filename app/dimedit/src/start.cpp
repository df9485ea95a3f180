// The start of dimension editing: installs the editors the subsystem has
// built into DimEditApi (include/dimedit/api.h).
#include "dimedit/start.h"

#include "dimedit/api.h"
#include "dimedit/editors.h"

namespace kv::dimedit {

void start()
{
    DimEditApi api = kv::dimedit::api();
    KV_BIND(api, bqh140, bqh140);
    kv::lateTable<DimEditApi>().install(&api);
}

}  // namespace kv::dimedit
