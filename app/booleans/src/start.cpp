// The start of solid Boolean operations: installs the routines the subsystem has built.
// None is built yet.
#include "booleans/start.h"

namespace kv::booleans {

void start() {}

}  // namespace kv::booleans
