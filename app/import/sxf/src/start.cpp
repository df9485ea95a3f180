// The start of SXF, GDSII and PLY import: installs the subsystem's routines into SxfApi
// (include/sxf/api.h); klv --list-unbound lists the entries still on their neutral default.
#include "sxf/start.h"

#include "jww/frame.h"
#include "sxf/api.h"
#include "sxf/gdsimport.h"
#include "sxf/options.h"
#include "sxf/plyimport.h"
#include "sxf/sxfimport.h"

namespace kv::sxf {

void start()
{
    SxfApi table = api();
    KV_BIND(table, bkOptionGet, ::bkOptionGet);
    KV_BIND(table, bkOptionSet, ::bkOptionSet);
    KV_BIND(table, bkPutSxfSettings, ::bkPutSxfSettings);
    KV_BIND(table, bkLoadSxfSettings, ::bkLoadSxfSettings);
    KV_BIND(table, bktxfi, ::bktxfi);
    KV_BIND(table, bltxfi, ::bltxfi);
    KV_BIND(table, BLPTXFI, ::BLPTXFI);
    KV_BIND(table, blpInteractiveGet, ::blpInteractiveGet);
    KV_BIND(table, blpInteractiveSet, ::blpInteractiveSet);
    kv::lateTable<SxfApi>().install(&table);
}

}  // namespace kv::sxf
