// The start routine of drawing generation, hidden surfaces and shadows (subsystem 40).
#pragma once

namespace kv::drawgen {

// Installs the subsystem's routines into DrawGenApi.
void start();

}  // namespace kv::drawgen
