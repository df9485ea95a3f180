// The start of element transform editor: installs the routines the subsystem has built.
// None is built yet.
#include "transform/start.h"

namespace kv::transform {

void start() {}

}  // namespace kv::transform
