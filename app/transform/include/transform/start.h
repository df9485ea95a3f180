// The start routine of element transform editor (subsystem 32).
#pragma once

namespace kv::transform {

// Installs what the subsystem provides into TransformApi: nothing is built yet.
void start();

}  // namespace kv::transform
