// The start routine of element transform editor (subsystem 32).
#pragma once

namespace kv::transform {

// Installs what the subsystem provides into TransformApi: the element list
// of a stream (the class walk) and the structure table view.
void start();

}  // namespace kv::transform
