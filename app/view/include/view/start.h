// The start routine of the view core: installs what kvview provides to the
// tables of other subsystems.
#pragma once

namespace kv::view {

// Registers the view commands the view core carries out beside its own
// dispatcher: the render settings (5), views by picked points (6, 23, 24),
// the background panel (16), the function panel (28), the window settings
// (100), the window pick (101) and the walk-through script (116). Installs
// the group display as the element display's group hook; puts the offscreen
// switch and texture upload into the window layer's, toolkit's and
// graphics' tables. Binds the view core's frames into the figure store's
// table, its list-number ranges into the graphics' (and the window layer's
// allocator when the renderer left it unbound), its work plane into the
// solids', its click reading and key-in flag into the toolkit's and its swap
// and held-button marks into the window layer's; and into its own table the
// toolkit's event reader and the bound window's draw state.
void start();

// Sets the compile of overlay figures; start() calls it.
void startOverlays();

// Binds the view core's windows (walks, kind, dimension, view options, draw
// mode, redraw, the current and the partner master window) into the figure
// store's table; start() calls it.
void startFigureWindows();

// Binds the view windows' frames (the toolkit's sub-windows 400 + n) into the
// view core's table, the windows' model points and database scope into the
// figure store's and their count into the menus'. A start routine of its
// own, after start(): fixtures that stand for the frames with windows of
// their own call start() without it.
void startWindowEntries();

}  // namespace kv::view
