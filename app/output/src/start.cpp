// The start of print, PDF, video and image output: installs the routines the
// subsystem has built into OutputApi (include/output/api.h). None is built
// yet, so every entry keeps its neutral default and klv --list-unbound lists it.
#include "output/start.h"

namespace kv::output {

void start() {}

}  // namespace kv::output
