// The start of the graphics library: the renderer first, then the figure
// generators into their slots of the engine's tables.
#include "graphics/start.h"

#include "graphics/annotation.h"
#include "graphics/hatching.h"
#include "graphics/outline2d.h"
#include "graphics/pathsweep.h"
#include "graphics/render.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"

namespace kv::graphics {

void start()
{
    ajStartRenderer();
    agStartSolidGenerators();
    // Sweeps along paths: axis-fixed, rotating, scaled and tapered, boards.
    agStartPathSweepGenerators();
    // Ruled and width solids, free-form, height, width and vertex-polyface
    // surfaces.
    agStartBandGenerators();
    agStartHatchGenerators();
    agStartOutline2dGenerators();
    agStartAnnotationGenerators();
}

}  // namespace kv::graphics
