// The start routine of solid Boolean operations (subsystem 37).
#pragma once

namespace kv::booleans {

// Installs what the subsystem has built into BooleansApi.
void start();

}  // namespace kv::booleans
