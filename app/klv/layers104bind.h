// The layer table window, its target window, its input and the layer
// command bound at start-up.
#pragma once

namespace klvstart {
// Fills the entries the layer table and the layer command answer in the
// shell's, view's, figure store's, point input's and edit commands' tables,
// and the layer table's own entries from the edit commands; called last by
// start.
void bindLayerTable();
}  // namespace klvstart
