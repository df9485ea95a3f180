// Guide lines (準線) that figures of a task travel along: the drawing mode
// the input keeps between calls, and the lookups of a figure option's guide
// line. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

// The ways a guide line is given: an existing line, points, a smooth curve
// through points, arcs.
enum { kCkGuideReference = 0, kCkGuidePoints = 1, kCkGuideCurve = 2, kCkGuideArc = 3 };

KV_BEGIN_C

// The mode the guide-line input starts in (0 at start, kept between calls).
KV_EXPORT int32_t ckGuideMode(void);
// 0; 2 (status 2) a mode outside 0-3, the mode unchanged.
KV_EXPORT int32_t ckSetGuideMode(int32_t mode);
// The guide line (figure record) of a figure option element. 0; 1 option
// is no figure option element; 2 it cannot be read. *guide 0 on failure.
KV_EXPORT int32_t ckGetGuideLine(int32_t option, int32_t* guide);
// The guide line's stream (at most capacity words, *words of them) and the
// start and end fractions of a figure option element. 0, with *words 0
// when it has no guide line; 1 (status 1) the option or its guide line
// cannot be read.
KV_EXPORT int32_t ckReadGuideLine(int32_t option, float* fractions, double* stream, int32_t capacity, int32_t* words);
// 1 when the guide line's element record is linked to a task or guides two
// or more figures, else 0.
KV_EXPORT int32_t ckGuideLineShared(int32_t guide);

KV_END_C
