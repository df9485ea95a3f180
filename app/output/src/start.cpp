// The start of print, PDF, video and image output: installs the routines the subsystem has built.
// None is built yet.
#include "output/start.h"

namespace kv::output {

void start() {}

}  // namespace kv::output
