// Binds the solid and surface generators: the shape-list dispatchers and
// the mesh generator enter the engine's generator table, the stored-mesh and
// section generators the dispatchers' table (ShapeGenerators), the grid
// normals the renderer's services; the rest stay on their defaults until
// they are built.
#include "solidgenbind.h"

#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"

namespace klvstart {

void bindSolidGenerators()
{
    agStartSolidGenerators();
    // Sweeps along paths: axis-fixed, rotating, scaled and tapered, boards.
    agStartPathSweepGenerators();
    // Ruled and width solids, free-form, height, width and vertex-polyface
    // surfaces.
    agStartBandGenerators();
}

}  // namespace klvstart
