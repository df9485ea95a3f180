// The start of parts library: installs the routines the subsystem has built.
// None is built yet.
#include "parts/start.h"

namespace kv::parts {

void start() {}

}  // namespace kv::parts
