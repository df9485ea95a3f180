// The start routine of the view core: installs what kvview provides to the
// tables of other subsystems.
#pragma once

namespace kv::view {

// Registers the view commands the view core carries out beside its own
// dispatcher: the render settings (5), views by picked points (6, 23, 24),
// the background panel (16), the function panel (28), the window settings
// (100), the window pick (101) and the walk-through script (116); installs
// the group display as the element display's group hook, and binds the
// figure store's member references, the screen toolkit's edit fields and
// scroll bars of the view panels, the forced projection, the walk-through
// panel, the rendering settings' dialog, the backgrounds' image files and the
// clones' offscreen switch into its own table, and the offscreen switch and
// texture upload into the window layer's, toolkit's and graphics' tables.
void start();

}  // namespace kv::view
