// The start routine of construction schedule and animation (subsystem 36).
#pragma once

namespace kv::schedule {

// Installs what the subsystem provides: nothing is built yet.
void start();

}  // namespace kv::schedule
