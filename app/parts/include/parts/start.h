// The start routine of the parts library (subsystem 33).
#pragma once

namespace kv::parts {

// Installs what the subsystem provides into PartsApi: nothing is built yet.
void start();

}  // namespace kv::parts
