// The hidden-line pass driver's stream filter and shared state: the
// perspective scale applied to every projected stream of a perspective
// window, and the count of figures the pass had to leave out.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Scale centre x, y, z and factor of a perspective window's streams.
KV_EXPORT extern double bzPerspScale[4];
// Figures left out by the current pass because they could not be read,
// expanded or written; reset at each pass. The command reports a non-zero
// count (message 3901) instead of losing lines silently.
KV_EXPORT extern int32_t bzSkippedFigures;
// The message number of that report.
#define BZ_MSG_SKIPPED_FIGURES 3901

// bzPerspScale from the view frame origin O and the first view angle a:
// centre O, factor |O| / -a. 0; 1 (azerr 1) when a is 0, the scale left
// as it was.
KV_EXPORT int32_t bzSetPerspScale(const double* origin, double angle);

// Rewrites length words of stream into out (capacity words) so that what
// does not face the view is expanded into primitives: containers 35, 48,
// 22, 23, 49 and 68 are entered (at most 20 open), attribute records and
// brackets copied, the last dimension colour (88-90) and width (91-93)
// records put in force before an expansion. cellAttributes (attributeCount
// 32-bit words of records) give the cell's colour (first 74 record) for the
// dimension colour vector. drawingDb is selected while hatchings become
// display geometry (window + 10000). 0 (*outLength written); 1 out full;
// 2 more than 20 open brackets. Elements that cannot be expanded are left
// out and counted in bzSkippedFigures.
KV_EXPORT int32_t bzvchk(int32_t drawingDb, int32_t workDb, int32_t window, const double* stream, int32_t length,
                         const int32_t* cellAttributes, int32_t attributeCount, double* out, int32_t capacity,
                         int32_t* outLength);

KV_END_C
