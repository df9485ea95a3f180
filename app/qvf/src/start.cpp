// The start of exchange format import and export: installs the routines
// the subsystem has built into QvfApi (include/qvf/api.h). None is built
// yet, so every entry keeps its neutral default and klv --list-unbound
// lists it.
#include "qvf/start.h"

namespace kv::qvf {

void start() {}

}  // namespace kv::qvf
