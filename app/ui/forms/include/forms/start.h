// The start routine of the screen toolkit: installs into the tables of the
// libraries it links what the toolkit answers.
#pragma once

namespace kv::forms {

// Binds the figure store's image-file entries (a file's size and its picture
// element, for the image paste from a file) to the toolkit's image reader.
void start();

}  // namespace kv::forms
