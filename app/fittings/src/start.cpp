// The start of parametric fittings: installs the routines the subsystem has built.
// None is built yet.
#include "fittings/start.h"

namespace kv::fittings {

void start() {}

}  // namespace kv::fittings
