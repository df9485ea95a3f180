// The window settings: new-window defaults, the plan eye height, the window
// caption, the auto-scroll switch, the wheel direction and the fill of a
// maximised window's frame. Their dialog belongs to the window-settings
// command; these are the words it writes.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT extern int32_t awNewWinScale;      // denominator of a new window
KV_EXPORT extern int32_t awNewWinScaleMode;
KV_EXPORT extern int32_t awNewWinSizeMode;
KV_EXPORT extern int32_t awNewWinWidth;
KV_EXPORT extern int32_t awNewWinHeight;
KV_EXPORT extern int32_t awNewWinLayers;
KV_EXPORT extern double awPlanEyeHeight;
KV_EXPORT extern int32_t awWinCaptionOff;
KV_EXPORT extern int32_t awWinCaptionHeight;
KV_EXPORT extern int32_t awAutoScroll;       // 1: the window edges scroll during an input
KV_EXPORT extern int32_t awWheelZoomDir;     // its sign is the wheel's zoom direction
KV_EXPORT extern int32_t awWinFillFrame;

}  // extern "C"
