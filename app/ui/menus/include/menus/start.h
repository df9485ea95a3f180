// The start routine of the menus: installs what kvmenus provides to the
// tables of the libraries it links.
#pragma once

namespace kv::menus {

// Installs the menus' control of the command language, the docked strips'
// dragging in the window layer's table, and the full window style and the
// check mark of the guidance item in the screen toolkit's.
void start();

}  // namespace kv::menus
