// The beams of the figure command line: a square (section 118) or H-steel
// (121) beam placed by the beam input (placement.h) on a skeleton of a
// sweep turned along its path (37): the section, then the path as an open
// polyline of two points.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Commands 52 (word state 4, 25 words) and 53 (word state 5, 27 words),
// with the section picture (117, 122) and the section's keys in the
// parameter table while they run. 0 (words 0 when the input ended without
// a beam; event -1 and nothing drawn in the 2D form); 1 (azerr 1) the
// capacity below the beam.
KV_EXPORT int32_t apbmsq(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                         double* list, int32_t listCapacity, int32_t* count);
KV_EXPORT int32_t apbmh(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                        double* list, int32_t listCapacity, int32_t* count);

KV_END_C
