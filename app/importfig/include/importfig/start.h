// The start routine of dimension and pipe figures (subsystem 38).
#pragma once

namespace kv::importfig {

// Installs what the subsystem provides: nothing is built yet.
void start();

}  // namespace kv::importfig
