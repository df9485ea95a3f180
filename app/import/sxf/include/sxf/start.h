// The start routine of SXF, GDSII and PLY import (subsystem 46).
#pragma once

namespace kv::sxf {

// Installs what the subsystem provides into SxfApi: nothing is built yet.
void start();

}  // namespace kv::sxf
