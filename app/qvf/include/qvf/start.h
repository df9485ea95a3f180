// The start routine of exchange format import and export (subsystem 42).
#pragma once

namespace kv::qvf {

// Installs the subsystem's routines into QvfApi.
void start();

}  // namespace kv::qvf
