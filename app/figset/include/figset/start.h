// The start routine of the figure settings: installs into its own table what
// the libraries it links answer, and into theirs what it answers.
#pragma once

namespace kv::figset {

// Binds the marker length, the old-record converters, the line-type records
// of old numbers and the figure dimension mode into the graphics, solid,
// figure store and view core tables; the text geometry's corners, the text
// display's default face and the renderer's mode word into the figure
// settings' table; and a pattern hatching's lines into the view core's.
void start();

}  // namespace kv::figset
