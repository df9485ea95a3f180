// The start routine of the edit commands: installs what kvedit provides to
// the tables of other subsystems.
#pragma once

namespace kv::edit {

// Binds TransformApi.bqStructList to the class walk kept here
// (edit/classwalk.h) until the transform editor takes it over.
void start();

}  // namespace kv::edit
