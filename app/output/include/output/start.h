// The start routine of print, PDF, video and image output (subsystem 41).
#pragma once

namespace kv::output {

// Installs what the subsystem provides: the JPEG-coded picture pair.
void start();

}  // namespace kv::output
