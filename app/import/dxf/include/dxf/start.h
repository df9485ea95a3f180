// The start routine of DXF import (subsystem 44).
#pragma once

namespace kv::dxf {

// Installs the command, its switches and its options into DxfApi.
void start();

}  // namespace kv::dxf
