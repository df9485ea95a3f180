// The start of dimension editing: installs the routines the subsystem has built.
// None is built yet.
#include "dimedit/start.h"

namespace kv::dimedit {

void start() {}

}  // namespace kv::dimedit
