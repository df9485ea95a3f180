// Element pick: the elements under the cursor in a view window, best first,
// each written into the snap buffer as a SnapRecord with the primitives hit.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hlwaz/export.h"
#include "view/pickscope.h"

KV_BEGIN_C

// The apertures are the view settings' bwPickAperture (ordinary elements)
// and bwSnapAperture (guide elements), in pixels.

// Window n, the point in n's view coordinates, the event code; at most
// count keys (10 are collected at least), *found how many. Memory shortage
// gives no keys and an empty buffer (azerr 10).
KV_EXPORT void aqgpik(int32_t n, const double* point, int32_t event, int32_t count, int32_t* keys, int32_t* found);
// The hit test of the display-list entries (11 words each, n of them) of one
// top-level entry; hits go to keys, kinds and squared distances (at most
// capacity), *hits their number. 0; 1 the snap buffer could not grow; 2 a
// further mouse move waits (everything given up).
KV_EXPORT int32_t bgxchk(int32_t window, const double* point, double aperture, int32_t event, const int32_t* entries,
                         int32_t n, int32_t* keys, int32_t* kinds, double* dist2, int32_t capacity, int32_t* hits);
// A stream from sub-view window sub's view coordinates into those of sheet
// window sheet; *outWords written (at most capacity). 0; 1 no room.
KV_EXPORT int32_t aqztrss(int32_t sub, const double* stream, int32_t words, int32_t sheet, double* out,
                          int32_t capacity, int32_t* outWords);
KV_EXPORT int32_t aqSubViewStreamToSheet(int32_t sub, const double* stream, int32_t words, int32_t sheet, double* out,
                                         int32_t capacity, int32_t* outWords);
// Grows the snap buffer by n words (0: 20000) keeping its content; 0, or 1
// when memory cannot be had (capacity unchanged).
KV_EXPORT int32_t aqSnapBufferGrow(int32_t n);
// Lets the part-group display builders give up for a waiting mouse move.
KV_EXPORT void aoSetInputPolling(int32_t on);
KV_EXPORT int32_t aoGetInputPolling(void);

KV_END_C

namespace kv::input {
// Makes every growth of the snap buffer fail (tests of memory shortage).
void setSnapGrowFailure(bool on);
// The elements whose measured shapes the pick keeps for window w (tests).
size_t keptPickShapes(int32_t w);
}  // namespace kv::input
