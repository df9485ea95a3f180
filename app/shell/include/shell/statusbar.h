// The status bar rebuild (sub-window 152) after its layout or the coordinate
// read-out mode changed; the window layer asks whether it is running.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// With a native status bar nothing is touched; otherwise sub-window 152 is
// closed and, when the bar is switched on, opened again with the read-out.
KV_EXPORT void b1RebuildStatusBar(void);
// 1 while b1RebuildStatusBar runs.
KV_EXPORT int32_t b1StatusBarRebuilding(void);
}
