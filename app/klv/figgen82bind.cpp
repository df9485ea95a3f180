// Binds the direct figure generators into the figure command line's
// generator slots; the other slots keep what earlier steps put there.
#include "figgen82bind.h"

#include "figgen/generators.h"
#include "figgen/services.h"

namespace klvstart {

void bindDirectGenerators()
{
    FigGenServices table = apFigGenServices();
    kv::figgen::fillGeneratorSlots(table);
    apSetFigGenServices(&table);
}

}  // namespace klvstart
