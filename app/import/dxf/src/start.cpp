// The start of DXF import: installs the subsystem's routines into DxfApi (include/dxf/api.h).
#include "dxf/start.h"

#include "dxf/api.h"
#include "dxf/import.h"
#include "dxf/joins.h"
#include "dxf/state.h"

namespace kv::dxf {

void start()
{
    DxfApi api = kv::dxf::api();
    KV_BIND(api, bdGetShowDialog, bdGetShowDialog);
    KV_BIND(api, bdSetShowDialog, bdSetShowDialog);
    KV_BIND(api, bdImportOptions, bdImportOptions);
    KV_BIND(api, bdtxfi, bdtxfi);
    KV_BIND(api, bdSetOptionMode, bdSetOptionMode);
    bdInstallJoins();
    ::kv::lateTable<DxfApi>().install(&api);
}

}  // namespace kv::dxf
