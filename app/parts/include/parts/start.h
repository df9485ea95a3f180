// The start routine of parts library (subsystem 33).
#pragma once

namespace kv::parts {

// Installs what the subsystem provides: nothing is built yet.
void start();

}  // namespace kv::parts
