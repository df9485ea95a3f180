// Guide paths of the schedule animation: where a figure moving along a path
// stands at a moment of its task, and path fractions to points and back.
//
// Motion record: the task's 180-byte parameter block (little-endian floats
// and ints, doubles for the rotation axis of the second family), its fields
// read by record version (offset 12). Placement frame: origin, x, y and z
// axes, then the scale factors along x, y and z (15 doubles). Attribute:
// a header of code 0 (none), 75 (transparency, one double) or 74 (colour,
// four floats in two words).
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The placement at time fraction c (clamped to 0..1) along the path (null or
// no words: the identity placement, effects still applied). 0, or 10 when a
// work array cannot be had.
KV_EXPORT int32_t agkotm(const double* path, int32_t words, const void* motion, double c, double* frame,
                         double* attribute);
// The points at fractions of the path's length (3 doubles each); past the
// end the last point, a negative fraction extends the first segment.
KV_EXPORT int32_t agkotp(const double* path, int32_t words, const double* fractions, int32_t count,
                         double* points);
// The fractions (0..1) at which the points lie, by their nearest segment.
KV_EXPORT int32_t agkott(const double* path, int32_t words, const double* points, int32_t count,
                         double* fractions);

KV_END_C
