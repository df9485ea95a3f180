// What dimension and pipe figures (subsystem 38) offers its callers. It has
// no late-bound table: its callers, the import readers of app/import, sit
// above it and call its builders directly through importfig/dimfigure.h,
// dxfhelpers.h, gdsii.h, heights.h and meshparts.h.
#pragma once

namespace kv::importfig {

// klv's start of the subsystem: its builders are called directly, so it
// installs nothing.
void start();

}  // namespace kv::importfig
