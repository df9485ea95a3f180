// Services the parts library gives the display and the command language:
// screen-dependent unions resolved in a projected display stream, and the
// source of the innermost action level.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The display stream with its screen-dependent unions (code 49) resolved:
// a face inside one, given as offsets from the union's point, ends at the
// point + offset / scale; everything else is copied, code 0 dropped, and an
// output of nothing but attribute records loses the brackets around
// nothing. 0 with *written; 1 the output is full; 2 an element runs past
// the stream; 3 more than 20 unions open. Every failure empties the union
// stack; the words written before it are not reported.
KV_EXPORT int32_t abScreenUnionFilter(int32_t unused, double scale, const double* in, int32_t words, double* out,
                                      int32_t capacity, int32_t* written);
// Both union stacks empty.
KV_EXPORT void abScreenUnionReset(void);
// The expansion engine's base tolerance (its real option 101).
KV_EXPORT void abBaseTolGet(double* value);
KV_EXPORT void abBaseTolSet(double value);
// The base tolerance for window's screen pixel: a key up to 1 saves it and
// sets the millimetres of a pixel over the window's display scale (nothing
// while sheets are kept at full scale), a higher key puts the saved one
// back (174.609375 before any switch); the key of the last switch again
// changes nothing. The third argument is not used.
KV_EXPORT void abBaseTolForWindow(int32_t window, int32_t key, int32_t unused);
// The source of the innermost action level of the command language (the
// command language's acCurrentLevelText under the parts library's name).
KV_EXPORT int32_t abActionLevelCopy(int32_t* kind, char* buffer, int32_t capacity, int32_t* length);

KV_END_C
