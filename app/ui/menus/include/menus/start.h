// The start routine of the menus: installs what kvmenus provides to the
// tables of the libraries it links.
#pragma once

namespace kv::menus {

// Installs the menus' control of the command language, the docked strips'
// dragging in the window layer's table, and the full window style and the
// check mark of the guidance item in the screen toolkit's.
void start();

// Binds the menus' clearing of the items listed under a command and the run
// of a named item into the figure store's table, and the window layer's
// frame metrics into the menus' own; start() calls it.
void startFigureItems();

}  // namespace kv::menus
