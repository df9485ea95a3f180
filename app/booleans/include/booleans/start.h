// The start routine of solid Boolean operations (subsystem 37).
#pragma once

namespace kv::booleans {

// Installs what the subsystem provides: nothing is built yet.
void start();

}  // namespace kv::booleans
