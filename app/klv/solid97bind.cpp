// Binds the hatching of the solid generators: the hatch element entries,
// the lattice hatching and the work-plane grids enter the engine's
// generator table, the resumable user hatching and the grids the
// renderer's services (its user-hatch and grid entries call them), and the
// view core's device records and pen drawing the services that hatch lines
// printed straight on the device use. The print job's state stays on its
// default until the print output is built.
#include "solid97bind.h"

#include "graphics/hatching.h"
#include "graphics/services.h"
#include "view/overlay.h"

namespace klvstart {

void bindHatching()
{
    agStartHatchGenerators();
    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, awzstop, awzstop);
    KV_BIND(graphics, awGdiPolyline, awGdiPolyline);
    setGraphicsServices(&graphics);
}

}  // namespace klvstart
