// The start routine of drawing generation, hidden surfaces and shadows (subsystem 40).
#pragma once

namespace kv::drawgen {

// Installs what the subsystem provides: nothing is built yet.
void start();

}  // namespace kv::drawgen
