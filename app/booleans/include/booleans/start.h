// The start routine of solid Boolean operations (subsystem 37).
#pragma once

namespace kv::booleans {

// Installs the subsystem's routines into BooleansApi.
void start();

}  // namespace kv::booleans
