// The start of the parts library: installs the routines the subsystem has
// built into PartsApi (include/parts/api.h). None is built yet, so every
// entry keeps its neutral default and klv --list-unbound lists it.
#include "parts/start.h"

namespace kv::parts {

void start() {}

}  // namespace kv::parts
