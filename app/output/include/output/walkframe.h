// One recorded walk-through frame applied to a view window: the camera moved
// to a recorded eye and target, recorded lights set, the model shown at a
// recorded schedule time, and the window redrawn.
//
// A frame is a run of records in 8-byte words, each an element header word
// (32-bit code, 32-bit count of the words that follow) and its words:
//   52, 6 words   eye (3 doubles) and target (3 doubles) in the work frame
//   111, 29 words a light-source element's 28 words, the light number in
//                 the low 32 bits of word 29
//   115, 1 or 2   one date-time word, or two for an interval
// Any other record is skipped.
//
// Invariants
//  - The caller's words are never written: a light goes on as a copy.
//  - A record is applied when its header lies in [first, end), and then
//    read whole: the caller's words hold every record they name (a whole
//    frame, or one record with end = first + 1). A negative count ends the
//    walk; a negative or reversed range applies nothing.
//  - With a window number n <= 0 window |n| is left in deferred draw mode
//    (3) and not redrawn; with n > 0 its draw mode is restored after the
//    redraw.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Applies the records whose headers lie in words [first, end) of `words`
// to window |n|.
KV_EXPORT void awShowWalkFrame(int32_t n, int32_t first, int32_t end, const double* words);
}
