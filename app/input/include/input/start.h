// The start routine of the point input: installs what kvinput provides to
// the tables of other subsystems.
#pragma once

namespace kv::input {

// Binds the rubber band, the height state, the input options, the guide
// panel's close, the input aids' erasers, the key-in table, the snap stream
// and the coordinate toolbar with its cells, the snap-kind switches and the
// input aids into the view core's table, and the view core's key-in table
// switch and guide track into its own.
void start();

}  // namespace kv::input
