// The start routine of the figure settings: installs into its own table what
// the libraries it links answer.
#pragma once

namespace kv::figset {

// Binds the text display's default face and the renderer's mode word into
// the figure settings' table, and a pattern hatching's lines into the view
// core's.
void start();

}  // namespace kv::figset
