// Layers, groups and sheets bound into the tables at start-up.
#pragma once

namespace klvstart {
// Fills the figure store's and the shell's entries of the layer model (new
// layers and groups, the current kind, layer and group, cells, the kinds'
// set-up and the layer-state undo) with the layers' routines.
void bindLayers();
}  // namespace klvstart
