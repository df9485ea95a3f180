// The start routine of dimension editing (subsystem 39).
#pragma once

namespace kv::dimedit {

// Installs what the subsystem provides: nothing is built yet.
void start();

}  // namespace kv::dimedit
