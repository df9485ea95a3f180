// The point-input core loop: one event read, converted, constrained,
// snapped and rounded for the driver.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// 0 an ordinary result, 1 a key changed the point, else a status word.
KV_EXPORT int32_t aqpn0(int32_t pickMode, int32_t snap, int32_t* source, int32_t* code, double* point, int32_t* keys,
                        int32_t capacity, int32_t* count);
KV_EXPORT int32_t aqCorePoint(int32_t snap, int32_t* source, int32_t* code, double* point);
KV_EXPORT int32_t aqCorePick(int32_t snap, int32_t* source, int32_t* code, double* point, int32_t* keys,
                             int32_t capacity, int32_t* count);
// Value window 99: 0 handled, 1 not (azerr 1).
KV_EXPORT int32_t aqValueWinEvent(int32_t* source, int32_t* code);
KV_EXPORT void aqValueWinClose(void);
// The value window's last Enter text (at most 256 bytes).
KV_EXPORT int32_t aqValueWinText(char* out, int32_t capacity);
KV_EXPORT void aqSnapHoldTimer(int32_t on);
KV_EXPORT int32_t aqSnapHoldActive(void);
// The snap hold's time and radius are the view settings' bwHoverTimerMs
// (0 off) and bwHoverTolerance (pixels); the input grid step is
// bwCoordRoundStep (model units, 0 or less no rounding).
// kind 1 free, 2 plane, 3 line, 4 point; geometry 6 doubles.
KV_EXPORT void aqGridRound(int32_t kind, const double* geometry, int32_t window, double* point);
// The nesting depth of running core calls.
KV_EXPORT int32_t aqCoreDepth(void);

KV_END_C
