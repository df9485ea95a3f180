// Binds the curve and annotation generators into the figure command line's
// generator slots. The band builder the band command uses is bound with the
// offset bands (solid96bind.cpp); the other slots keep what earlier steps put
// there.
#include "fig83bind.h"

#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/services.h"
#include "figgen/solids.h"

namespace klvstart {

void bindCurveGenerators()
{
    FigGenServices table = apFigGenServices();
    kv::figgen::fillCurveSlots(table);
    kv::figgen::fillAnnotationSlots(table);
    kv::figgen::fillSolidSlots(table);
    apSetFigGenServices(&table);
}

}  // namespace klvstart
