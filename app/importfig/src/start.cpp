// The start of dimension and pipe figures: installs the routines the subsystem has built.
// None is built yet.
#include "importfig/start.h"

namespace kv::importfig {

void start() {}

}  // namespace kv::importfig
