// The start of drawing generation, hidden surfaces and shadows: installs the routines the subsystem has built.
#include "drawgen/start.h"

#include "drawgen/api.h"

namespace kv::drawgen {

void start()
{
    // Nothing of the subsystem is built yet: every entry keeps its neutral
    // default. Its routines are bound here as they land.
    DrawGenApi table = api();
    ::kv::lateTable<DrawGenApi>().install(&table);
}

}  // namespace kv::drawgen
