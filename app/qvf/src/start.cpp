// The start of exchange format import and export: installs the
// subsystem's routines into QvfApi (include/qvf/api.h).
#include "qvf/start.h"

#include "hlwaz/latebound.h"
#include "qvf/api.h"
#include "qvf/export.h"
#include "qvf/import.h"
#include "qvf/qvtread.h"
#include "qvf/worklists.h"

namespace kv::qvf {

void start()
{
    QvfApi api = kv::qvf::api();
    KV_BIND(api, ceRefreshFrameIds, ceRefreshFrameIds);
    KV_BIND(api, ceKeySetsDrop, ceKeySetsDrop);
    KV_BIND(api, ceMapId, ceNewObjectId);
    KV_BIND(api, ceMapPacked, ceNewPackedItem);
    KV_BIND(api, ceOptionGet, ceExportOptionGet);
    KV_BIND(api, ceOptionSet, ceExportOptionSet);
    KV_BIND(api, ceImportPartTarget, ceImportPartTarget);
    KV_BIND(api, ceImportPartTargetGet, ceImportPartTargetGet);
    KV_BIND(api, cekget, cekget);
    KV_BIND(api, ceimnt, ceimnt);
    // The paste and the sheet settings undo a read with unusable records.
    KV_BIND(api, ceReadMemory, ceImportBlockStrict);
    KV_BIND(api, ceifil, ceifil);
    KV_BIND(api, ceofil, ceofil);
    KV_BIND(api, ceoker, ceoker);
    KV_BIND(api, ceoUni, ceoUni);
    KV_BIND(api, CETIN, CETIN);
    kv::lateTable<QvfApi>().install(&api);
}

}  // namespace kv::qvf
