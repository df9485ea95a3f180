// The interference check (command 629): the elements of the current model
// group's targets tested against one another, each interference shown as
// the solid intersection of the two with a marker in a plan window, listed
// in the table window 320.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

constexpr int32_t kInterferenceWindow = 320;
constexpr int32_t kInterferenceMost = 100;

KV_BEGIN_C

// The command: 0 ended normally; 2 the point input failed; 3 the table
// window cannot be built. source and event are the driver's, in and out.
KV_EXPORT int32_t aqInterferenceCheck(int32_t* source, int32_t* event);
// The pairs of the selected target (0-based row) against the other
// targets switched on (positive keys): record ids of both sides. 0; 1 more
// than capacity pairs; 2 a target's entries cannot all be read; 3 the
// overlap check failed; 4 no current view window.
KV_EXPORT int32_t bgChek(const int32_t* targets, int32_t n, int32_t selected, int32_t* mine, int32_t* others,
                         int32_t capacity, int32_t* pairs);
// Shows each pair's intersection (temporary element keys out, 2 per pair:
// the solid and the marker, 0 when none) and its box (6 doubles per pair,
// work frame; zeros when it failed). 0; 1 no work memory.
KV_EXPORT int32_t bgChekShow(const int32_t* mine, const int32_t* others, int32_t pairs, int32_t* temps,
                             double* boxes);

KV_END_C
