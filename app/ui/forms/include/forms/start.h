// The start routine of the screen toolkit: installs into the tables of the
// libraries it links what the toolkit answers.
#pragma once

namespace kv::forms {

// Installs the toolkit's entries of the window layer, the status line and
// the command language (bxInstallToolkitServices) and the catalogue's error
// reporter of the command language (azmInstallHostReporter); binds the
// figure store's image-file entries (a file's size and its picture element,
// for the image paste from a file) to the toolkit's image reader, and the
// figure store's bitmap words, field grid and message box; and binds into
// the toolkit's own table the figure store's reading (a plain picture where
// it finds no figure), checking, replacing and record-tree delete, and the
// message catalogue's database set-up.
void start();

}  // namespace kv::forms
