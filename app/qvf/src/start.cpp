// The start of exchange format import and export: installs the routines the subsystem has built.
// None is built yet.
#include "qvf/start.h"

namespace kv::qvf {

void start() {}

}  // namespace kv::qvf
