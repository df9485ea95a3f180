// Binds the hatching of the solid generators: the hatch element entries,
// the lattice hatching and the work-plane grids enter the engine's
// generator table, the resumable user hatching and the grids the
// renderer's services (its user-hatch and grid entries call them), and the
// view core's device records and pen drawing the services that hatch lines
// printed straight on the device use. The print job's state stays on its
// default until the print output is built. A pattern hatching (136) is
// drawn with the lines of its entry of the hatch pattern table the figure
// settings hold (asked at each call, so that the materials' own list takes
// over when it is bound).
#include "solid97bind.h"

#include "figset/services.h"
#include "graphics/hatching.h"
#include "graphics/services.h"
#include "view/overlay.h"
#include "view/services.h"

namespace klvstart {

void bindHatching()
{
    agStartHatchGenerators();
    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, awzstop, awzstop);
    KV_BIND(graphics, awGdiPolyline, awGdiPolyline);
    setGraphicsServices(&graphics);

    ViewServices view = awViewServices();
    KV_BIND(view, hatchListEntry, [](int32_t entry, double* out, int32_t capacity, int32_t* words) {
        return apHatchPatternLines(entry, out, capacity, words);
    });
    awSetViewServices(&view);
}

}  // namespace klvstart
