// The start of dimension editing: installs the editors the subsystem has
// built into DimEditApi (api/include/dimedit/api.h).
#include "dimedit/start.h"

#include "dimedit/api.h"
#include "dimedit/editors.h"

namespace kv::dimedit {

void start()
{
    DimEditApi api = kv::dimedit::api();
    KV_BIND(api, bqh140, bqh140);
    KV_BIND(api, bqh141, bqh141);
    KV_BIND(api, bqh142, bqh142);
    KV_BIND(api, bqh149, bqh149);
    kv::lateTable<DimEditApi>().install(&api);
}

}  // namespace kv::dimedit
