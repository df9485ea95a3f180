// Binds the solid and surface generators: the shape-list dispatchers enter
// the engine's generator table; the generators the dispatchers call stay
// on their defaults until they are built (see ShapeGenerators).
#include "solidgenbind.h"

#include "graphics/shapes.h"

namespace klvstart {

void bindSolidGenerators() { agStartSolidGenerators(); }

}  // namespace klvstart
