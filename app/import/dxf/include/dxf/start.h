// The start routine of DXF import (subsystem 44).
#pragma once

namespace kv::dxf {

// Installs what the subsystem provides into DxfApi: nothing is built yet.
void start();

}  // namespace kv::dxf
