// The start routine of SXF, GDSII and PLY import (subsystem 46).
#pragma once

namespace kv::sxf {

// Installs the subsystem's routines into SxfApi.
void start();

}  // namespace kv::sxf
