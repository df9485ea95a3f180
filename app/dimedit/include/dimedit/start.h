// The start routine of dimension editing (subsystem 39).
#pragma once

namespace kv::dimedit {

// Installs the dimension editors into DimEditApi.
void start();

}  // namespace kv::dimedit
