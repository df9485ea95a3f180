// The start routine of JWC, JWW and MPX import (subsystem 45).
#pragma once

namespace kv::jww {

// Installs what the subsystem provides into JwwApi: nothing is built yet.
void start();

}  // namespace kv::jww
