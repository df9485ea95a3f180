// The start routine of drawing generation, hidden surfaces and shadows (subsystem 40).
#pragma once

namespace kv::drawgen {

// Installs what the subsystem has built into DrawGenApi.
void start();

}  // namespace kv::drawgen
