// The start of parametric fittings: installs the routines the subsystem has built into
// FittingsApi (include/fittings/api.h). None is built yet, so every entry keeps its
// neutral default and klv --list-unbound lists it.
#include "fittings/start.h"

namespace kv::fittings {

void start() {}

}  // namespace kv::fittings
