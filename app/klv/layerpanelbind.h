#pragma once

namespace klvstart {

// The layer model's groups, samples, panels and close-time reset, the
// point input's edit-point modes, the figure commands' points flag and the
// selection's temporary outline, bound into the tables of their callers.
void bindLayerPanels();

}  // namespace klvstart
