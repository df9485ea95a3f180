// The start of attributes and memos: installs the routines the subsystem has built into
// AttributesApi (include/attributes/api.h). None is built yet, so every entry keeps its
// neutral default and klv --list-unbound lists it.
#include "attributes/start.h"

namespace kv::attributes {

void start() {}

}  // namespace kv::attributes
