// The guide line a figure of a task moves along: the line a figure option
// element names, its stream with the start and end fractions, and whether
// a guide line serves more than one figure.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The guide line a figure option element names (0 none). 0; 1 the record
// is not a figure option element; 2 it cannot be read.
KV_EXPORT int32_t ckGetGuideLine(int32_t option, int32_t* guide);
// The stream of that guide line (at most capacity words, *words of them; 0
// words when there is none) and the start and end fractions. 0; 1 the
// option or its guide line cannot be read (nothing written).
KV_EXPORT int32_t ckReadGuideLine(int32_t option, float* fractions, double* stream, int32_t capacity, int32_t* words);
// 1 when the guide line's element record is linked to a task or is
// followed by two or more figures, else 0.
KV_EXPORT int32_t ckGuideLineShared(int32_t guide);

KV_END_C
