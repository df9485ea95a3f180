// The start of construction schedule and animation: installs the routines the subsystem has built.
// None is built yet.
#include "schedule/start.h"

namespace kv::schedule {

void start() {}

}  // namespace kv::schedule
