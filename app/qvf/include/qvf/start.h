// The start routine of exchange format import and export (subsystem 42).
#pragma once

namespace kv::qvf {

// Installs what the subsystem provides: nothing is built yet.
void start();

}  // namespace kv::qvf
