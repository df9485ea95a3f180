// The start routine of dimension and pipe figures (subsystem 38).
#pragma once

namespace kv::importfig {

// klv's start of the subsystem: its builders are called directly, so it
// installs nothing.
void start();

}  // namespace kv::importfig
