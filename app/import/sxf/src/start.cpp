// The start of SXF, GDSII and PLY import: installs the routines the subsystem has built into SxfApi
// (include/sxf/api.h). None is built yet, so every entry keeps its neutral default and klv --list-unbound lists it.
#include "sxf/start.h"

namespace kv::sxf {

void start() {}

}  // namespace kv::sxf
