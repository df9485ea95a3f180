// Figure helpers: box outlines as line elements, the base figure of swept
// and solid elements, the figure records a member record places, and the
// composite reader's switch for old texts.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Mode 3: a 3D box of 6 doubles (minimum x, y, z, maximum x, y, z) as one
// closed polyline of ten points and three segments (52 words); any other
// mode: a 2D box of 4 doubles as one closed polyline of five points at z = 0
// (16 words). Nothing is written and *outWords is 0 when room is short.
KV_EXPORT void a7BoxToLines(int32_t mode, const double* box, double* output, int32_t room, int32_t* outWords);
// The base figure of a swept or solid element: 0 (with *outWords 0 when the
// kind has none); 1 room is short; 2 the element is too short for its parts.
// Also in azerr.
KV_EXPORT int32_t a7BaseProfile(const double* element, int32_t elementWords, double* output, int32_t room,
                                int32_t* outWords);
// The figure records that a member record places, with their kinds; a set
// member is listed in batches of at most maxCount, *cursor carrying the next
// entry between calls (0: start, and 0 again when complete).
KV_EXPORT void a7MemberTargets(int32_t record, int32_t* targets, int32_t* kinds, int32_t maxCount, int32_t* count,
                               int32_t* cursor);
// The members of a set member as a7MemberTargets lists them (ids and codes).
KV_EXPORT void a7SetMembers(int32_t record, int32_t* ids, int32_t* codes, int32_t maxCount, int32_t* count,
                            int32_t* cursor);
// The composite reader's switch: old texts are copied unconverted while it
// is not 0 (0 at start).
KV_EXPORT void a7SetSkipOldTextConversion(int32_t value);
KV_EXPORT int32_t a7GetSkipOldTextConversion(void);

KV_END_C
