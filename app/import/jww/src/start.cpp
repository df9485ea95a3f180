// The start of JWC, JWW and MPX import: installs the subsystem's routines
// into JwwApi (include/jww/api.h).
#include "jww/start.h"

#include "jww/api.h"
#include "jww/frame.h"
#include "jww/jwcimport.h"
#include "jww/jwclayers.h"
#include "jww/jwwimport.h"
#include "jww/mpximport.h"
#include "jww/options.h"

namespace kv::jww {

// Starts from a copy of the current JwwApi table, binds the JWC, JWW and MPX routines into it and
// installs the result with one call. An entry that is not bound here keeps the value the copy
// brought along.
void start()
{
    JwwApi api = kv::jww::api();
    KV_BIND(api, bjcInteractiveGet, bjcInteractiveGet);
    KV_BIND(api, bjcInteractiveSet, bjcInteractiveSet);
    KV_BIND(api, bjwInteractiveGet, bjwInteractiveGet);
    KV_BIND(api, bjwInteractiveSet, bjwInteractiveSet);
    KV_BIND(api, bjmInteractiveGet, bjmInteractiveGet);
    KV_BIND(api, bjmInteractiveSet, bjmInteractiveSet);
    // Entry and routine differ in name here and for bjcOptions; in the other bindings the two
    // names are the same.
    KV_BIND(api, bjwOptions, bjwOptionArray);
    KV_BIND(api, BJWIMPJW, BJWIMPJW);
    KV_BIND(api, bjcOptions, bjcOptionArray);
    KV_BIND(api, bjcadi, bjcadi);
    KV_BIND(api, bjmtxfi, bjmtxfi);
    ::kv::lateTable<JwwApi>().install(&api);
}

}  // namespace kv::jww
