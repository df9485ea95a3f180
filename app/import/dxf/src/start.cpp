// The start of DXF import: installs the routines the subsystem has built into DxfApi (include/dxf/api.h).
// None is built yet, so every entry keeps its neutral default and klv --list-unbound lists it.
#include "dxf/start.h"

namespace kv::dxf {

void start() {}

}  // namespace kv::dxf
