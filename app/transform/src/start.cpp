// The start of element transform editor: installs the routines the subsystem has built into
// TransformApi (include/transform/api.h). None is built yet, so every entry keeps its
// neutral default and klv --list-unbound lists it.
#include "transform/start.h"

namespace kv::transform {

void start() {}

}  // namespace kv::transform
