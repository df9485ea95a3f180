// The start routine of the parts library (subsystem 33).
#pragma once

namespace kv::parts {

// Installs the subsystem's routines into PartsApi.
void start();

}  // namespace kv::parts
