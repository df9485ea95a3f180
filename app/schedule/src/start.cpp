// The start of the construction schedule and animation: installs the
// routines the subsystem has built into ScheduleApi (include/schedule/api.h).
// None is built yet, so every entry keeps its neutral default and
// klv --list-unbound lists it.
#include "schedule/start.h"

namespace kv::schedule {

void start() {}

}  // namespace kv::schedule
