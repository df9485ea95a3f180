// Binds the 2D outline generators (ruled, revolution, sweep, board and
// width elements, 2D vertex polyfaces) into the shape-list dispatcher's
// table, the 2D path normaliser into the engine's, and the offset bands
// into the figure command line's table.
#include "solid96bind.h"

#include "figgen/services.h"
#include "graphics/outline2d.h"

namespace klvstart {
namespace {

// The figure command line gains its band slot with its curve commands;
// until then there is nothing to fill.
template <class T>
void bindBand(T& services)
{
    if constexpr (requires { services.agblbv = &agblbv; }) KV_BIND(services, agblbv, &agblbv);
}

}  // namespace

void bindOutline2d()
{
    agStartOutline2dGenerators();
    FigGenServices f = apFigGenServices();
    bindBand(f);
    apSetFigGenServices(&f);
}

}  // namespace klvstart
