// The start of dimension and pipe figures: installs the subsystem's routines.
// Its builders are called directly by the readers, so it binds nothing.
#include "importfig/api.h"

namespace kv::importfig {

void start() {}

}  // namespace kv::importfig
