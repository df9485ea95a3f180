// The start of drawing generation, hidden surfaces and shadows: installs the routines the subsystem has built.
// None is built yet.
#include "drawgen/start.h"

namespace kv::drawgen {

void start() {}

}  // namespace kv::drawgen
