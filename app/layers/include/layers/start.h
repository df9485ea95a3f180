// The start routine of the layers and sheets: installs what kvlayers
// provides to the tables of other subsystems.
#pragma once

namespace kv::layers {

// Binds the layer model (layers, groups, cells, the current kind, layer and
// group, the kinds' set-up and the layer-state undo) into the figure store's
// and the shell's tables; the sheets, the views on sheets and the sheet
// command into the shell's, view core's and figure store's tables, the
// grid-axis redraw and the window lights into the view core's, and the layer
// manager, view paste and masks into the layers' own.
void start();

}  // namespace kv::layers
