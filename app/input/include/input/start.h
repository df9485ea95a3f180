// The start routine of the point input: installs what kvinput provides to
// the tables of other subsystems.
#pragma once

namespace kv::input {

// Binds the rubber band, the height state, the input options, the guide
// panel's close and the input aids' erasers into the view core's table.
void start();

}  // namespace kv::input
