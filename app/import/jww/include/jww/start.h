// The start routine of JWC, JWW and MPX import (subsystem 45).
#pragma once

namespace kv::jww {

// Installs the subsystem's routines into JwwApi.
void start();

}  // namespace kv::jww
