// The start routine of parametric fittings (subsystem 34).
#pragma once

namespace kv::fittings {

// Installs what the subsystem provides into FittingsApi.
void start();

}  // namespace kv::fittings
