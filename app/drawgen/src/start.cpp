// The start of drawing generation, hidden surfaces and shadows: installs the routines the subsystem has built.
// None is built yet; the program still holds its table, so its listings show the entry the subsystem owes.
#include "drawgen/start.h"

#include "drawgen/api.h"

namespace kv::drawgen {

void start() { (void)kv::lateTable<DrawGenApi>(); }

}  // namespace kv::drawgen
