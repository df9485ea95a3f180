// The XOR outline drawn on the desktop overlay while a window is dragged.
//
// Invariants
//  - Drawing the same list twice with the same pen leaves the overlay as it was.
//  - Records are read only within the list's length.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// list: records of a kind, a count n and n screen coordinates; length in
// int32 values. Kind 5 or 10005 (a segment) draws the line from its first to
// its second point; any other kind a polyline through its n / 2 points.
// lineType 1 dash, 2 dot, 3-4 dash-dot, 5-7 dash-dot-dot, else solid; the
// colour is the exclusive-or of the two colour records (red, green, blue).
KV_EXPORT void ajwXorOutline(const int32_t* list, int32_t length, int32_t lineType, int32_t penWidth,
                             const int32_t* colourA, const int32_t* colourB);
}
