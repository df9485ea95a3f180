// What a view window shows, queried by area: the display boxes of the box
// buffer that meet a 2D box, the elements drawn wholly inside a polygon, and
// the polygon itself clicked in a view with a rubber band.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The box records (11 words each) of the box buffer whose x-y boxes meet
// the query box (6 doubles: minimum x, y, z, maximum x, y, z; z is not
// tested), from the index entries of element keys (word 1 above 1) that
// are drawn (flag 2). At most capacity records into records, *found of
// them. *cursor 0 starts the walk; a non-zero cursor coming back means more
// may follow, and handing it back resumes there; 0 when the walk is done. A
// cursor that is not the one last handed back restarts nothing: *found 0,
// *cursor 0. Capacity 0 or less: *found 0 at once. Always 0.
KV_EXPORT int32_t aoBoxQuery(const double* box, int32_t* records, int32_t capacity, int32_t* found, int32_t* cursor);

// The keys of the elements whose displayed pieces in view window `view`
// all lie inside the polygon (count points of 3 doubles in the current
// coordinate system, closed or not); at most capacity keys, *found of them
// (0 when nothing could be computed). The box buffer and the element pick's
// state are as they were afterwards. Always 0.
KV_EXPORT int32_t b0bnget(int32_t view, const double* points, int32_t count, int32_t* keys, int32_t capacity,
                          int32_t* found);

// A polygon clicked in a view window with a rubber band, at most capacity
// points of 3 doubles into points, *count of them (closed: the last is the
// first). 0 (the count may be below 3 when the user ended early; on a
// finished polygon *event 1 and *window the view where input started); 101
// (azerr 101) for a capacity of 2 or less; or the point input's failure.
KV_EXPORT int32_t b0inpnn(int32_t* window, int32_t* event, double* points, int32_t capacity, int32_t* count);
}

namespace kvview {

// Tests, fuzz entries and benches: loads n box records (11 words each)
// into the box buffer as window w's drawn fill under one entry of key `key`,
// so that aoGetDispBox(w, 0) keeps it. 0; 1 when it does not fit.
int32_t boxBufferLoad(int32_t w, int32_t key, const int32_t* records, int32_t n);

}  // namespace kvview
