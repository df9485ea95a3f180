// The element pick and the interference check read the model display
// through this seam, so that tests can hand out box buffers, geometry,
// members and overlaps without a display behind them; its defaults are the
// display's own routines (view/boxcache.h, view/pickfeed.h,
// view/members.h, view/overlap.h).
#pragma once
#include <cstdint>

namespace kv::input {

struct InputPickHooks {
    // The display box buffer holding window n's boxes: the buffer's words
    // (32-bit) and the words of its top-level area; 0, else the pass is
    // skipped.
    int32_t (*aoBoxBuffer)(int32_t window, const int32_t** words, int32_t* length, int32_t* topWords);
    // The display geometry of an element for window n (a temporary element
    // for a negative key), as an element stream in the current coordinate
    // system; 0, else not hit.
    int32_t (*aoElemGeometry)(int32_t window, int32_t key, double* out, int32_t capacity, int32_t* words);
    // Member index (from 0) of an element placed by point members, read
    // member by member for window n: its geometry as for aoElemGeometry, its
    // sub-id and its frame (origin and three axes, 12 doubles); 0, 1 no such
    // member, and 1 for every index of an element whose geometry does not
    // begin with a point member (it is measured as read whole).
    int32_t (*aoElemMember)(int32_t window, int32_t key, int32_t index, double* out, int32_t capacity, int32_t* words,
                            int32_t* subId, double* frame);
    // The display-list entries (11 words each) of a record in window n's
    // element index: 0 and *count, 1 not displayed, 2 more than capacity.
    int32_t (*aoElemEntries)(int32_t window, int32_t key, int32_t* entries, int32_t capacity, int32_t* count);
    // The overlap of record key with each candidate (results > 0 overlap);
    // 0.
    int32_t (*bgpchkDefault)(int32_t key, const int32_t* candidates, int32_t n, int32_t* results);
};

const InputPickHooks& pickHooks();
// Null entries keep the real routines; nullptr puts them all back (the
// library's reset does).
void setPickHooks(const InputPickHooks* hooks);

}  // namespace kv::input
