// What the element pick of the point input reads from the display: the pick
// point handed over for a pass, an element's display geometry for a window,
// whether it is shown there and its display records.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The pick point (3 doubles, view coordinates) and aperture of window w for
// the display: kind 1 a cursor move, 2 another event, 3 the whole window, 0
// clears.
KV_EXPORT void aoSetPickPoint(int32_t kind, int32_t w, const double* point, double aperture);
// What was handed over last: the kind (0 none) and, when not 0, its window,
// point and aperture.
KV_EXPORT int32_t aoGetPickPoint(int32_t* w, double* point, double* aperture);

// The display record (11 words) of the element the pick reads next in
// window w, as its box buffer holds it (null clears): the geometry read for
// that element takes from its flags whether it is drawn at screen size
// instead of looking the record up in the window's index again.
KV_EXPORT void aoSetPickRecord(int32_t w, const int32_t* rec);

// The whole display geometry of element record key for window w as an
// element stream in the current coordinate system (a negative key: the
// temporary element, read from the session's work database). 0 and *words;
// 1 (azerr 1) it does not fit in capacity words; else the geometry's status.
KV_EXPORT int32_t aoElemGeomWin(int32_t w, int32_t key, double* out, int32_t capacity, int32_t* words);
// 1 when the element's parent entry in w's index is there and has bit 0 of
// its flags (it is drawn), else 0.
KV_EXPORT int32_t aoElemShownIn(int32_t w, int32_t key);
// The display records (11 words each) of top-level key (or, when w's index
// has no such entry, of the element's parent) in w's index. 0 and *count; 1
// (azerr 1) the key is not displayed in w; 2 (azerr 2) more than capacity
// records (*count the number there is).
KV_EXPORT int32_t aoElemRecordsIn(int32_t w, int32_t key, int32_t* entries, int32_t capacity, int32_t* count);

}
