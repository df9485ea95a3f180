// The snap trace: the snapped elements written into a stream that the
// feedback draws.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// Colour number of the trace (114 at start).
KV_EXPORT extern int32_t SnapColour;
// The trace stream (capacity and use are SnapSettings 8 and 9).
KV_EXPORT double* aqSnapTraceWords(void);
KV_EXPORT void aqSnapTrace(int32_t window, int32_t position1, int32_t position2, int32_t snapCode, int32_t id1,
                           int32_t id2, const double* point);
// 0 written; 1 no room or unusable, 2 not read, 3 point off the line, 4 bad
// expansion (also in azerr).
KV_EXPORT int32_t aqTraceGuide(int32_t entry, const double* point, double* out, int32_t room, int32_t* length);
KV_EXPORT void aqTraceElement(int32_t window, int32_t snapCode, int32_t position1, int32_t position2);

KV_END_C
