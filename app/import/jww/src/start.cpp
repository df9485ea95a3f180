// The start of JWC, JWW and MPX import: installs the routines the subsystem has built into JwwApi (include/jww/api.h).
// None is built yet, so every entry keeps its neutral default and klv --list-unbound lists it.
#include "jww/start.h"

namespace kv::jww {

void start() {}

}  // namespace kv::jww
