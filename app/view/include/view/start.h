// The start routine of the view core: installs what kvview provides to the
// tables of other subsystems.
#pragma once

namespace kv::view {

// Registers the view commands the view core carries out beside its own
// dispatcher: the render settings (5), views by picked points (6, 23, 24),
// the background panel (16), the function panel (28), the window settings
// (100), the window pick (101) and the walk-through script (116). Installs
// the group display as the element display's group hook, and binds into its
// own table the figure store's member references, the message box, the
// screen toolkit's edit fields and scroll bars of the panels, the forced
// projection, limit boxes and clips, the walk-through panel, the rendering
// settings' dialog, the backgrounds' image files and the clones' offscreen
// switch; the offscreen switch and texture upload go into the window
// layer's, toolkit's and graphics' tables.
void start();

// Binds the grid-snap distance, the movement flags of a sheet window and its
// placed windows around a pan, the cursor figure's settings from the input
// settings' overlay and a sheet's views on a window turned into its window
// into the view core's table, and the element's box in a window into the
// model display's hooks; start() calls it.
void startSheetWindows();

// Binds the overlay entries, the snap symbols, the temporary figures and
// their compile into the view core's table; start() calls it.
void startOverlays();

}  // namespace kv::view
