// What dimension and pipe figures (subsystem 38) offers its callers. It has
// no late-bound table: its callers, the import readers of app/import, sit
// above it and call its builders directly through importfig/dimfigure.h,
// dxfhelpers.h, gdsii.h, heights.h and meshparts.h; its start routine
// (importfig/start.h) installs nothing.
#pragma once
