// Selection highlight: elements painted again in the highlight class, in a
// caller's colour, or drawn as an overlay, and the per-window highlight
// lists of [element, marker] pairs that a repaint draws again.
//
// Markers: 1 display-list highlight; low byte 2 a colour highlight (red,
// green, blue in the bytes above); any other value the overlay id of an
// overlay highlight (0 while none was registered).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The highlight mode: 1 display lists (start), 0 overlays.
KV_EXPORT void aoGetHighlightMode(int32_t* mode);
KV_EXPORT void aoSetHighlightMode(int32_t mode);
KV_EXPORT void aoGetHlKind(int32_t* mode);
KV_EXPORT void aoSetHlKind(int32_t mode);
// Non-zero: every pair is appended (no duplicate check); 0 at load.
KV_EXPORT void aoSetHighlightAppendAll(int32_t value);

// For each record its display key (the first pair of relation 1) and its
// element (the first record of relation 5 under the current window's
// scope); 0 and 0 for a record that is not valid.
KV_EXPORT void aoRecDispKeys(const int32_t* records, int32_t n, int32_t* keys, int32_t* elems);
// Records highlighted in every window, their keys and elements from
// aoRecDispKeys (aohls2 in a colour: red, green, blue); recorded in the lists.
KV_EXPORT void aohls(const int32_t* records, int32_t count);
KV_EXPORT void aohls2(const int32_t* rgb, const int32_t* records, int32_t count);
// Elements highlighted in every window (aohlsd) or in window w (aohlsdw),
// their display keys from aoElemKeys; recorded in the lists.
KV_EXPORT void aohlsd(const int32_t* elems, int32_t count);
KV_EXPORT void aohlsdw(int32_t w, const int32_t* elems, int32_t count);
// The same in a colour (red, green, blue; the low byte of each is taken).
KV_EXPORT void aohlsdColour(const int32_t* rgb, const int32_t* elems, int32_t count);
KV_EXPORT void aohlsdwColour(int32_t w, const int32_t* rgb, const int32_t* elems, int32_t count);

// Workers over parallel display keys and elements: record 0 paints only,
// non-zero also updates the list of w (0: the every-window list). aohls0
// sends elements flagged overlay-only (0x200000) to the overlay.
KV_EXPORT void aohls0(int32_t record, int32_t w, const int32_t* keys, const int32_t* elems, int32_t count);
KV_EXPORT void aohls0List(int32_t record, int32_t w, const int32_t* keys, const int32_t* elems, int32_t count);
// pairs: count x [element, colour marker].
KV_EXPORT void aohls0Colour(int32_t record, int32_t w, const int32_t* keys, const int32_t* pairs, int32_t count);
// The overlay highlight.
KV_EXPORT void aohlst(int32_t record, int32_t w, const int32_t* keys, const int32_t* elems, int32_t count);

// The colour marker of an RGB triple.
KV_EXPORT int32_t aoHighlightMarker(const int32_t* rgb);
// The highlight list of w (0: every window) as pairs, at most capacity
// words; *n its length in words. 0; 1 capacity is short (*n still the length).
KV_EXPORT int32_t aoHighlightList(int32_t w, int32_t* words, int32_t capacity, int32_t* n);
// Takes element's pairs out of w's list; *marker the last one removed (0 none).
KV_EXPORT void aoHighlightListRemove(int32_t w, int32_t elem, int32_t* marker);
// Takes element's first pair out of w's list, the list's last pair moved
// into its place; 1 and *marker its marker, 0 when none.
KV_EXPORT int32_t aoHighlightListTake(int32_t w, int32_t elem, int32_t* marker);
// Empties w's list (0: the every-window list).
KV_EXPORT void aoHighlightListClear(int32_t w);

// The size of w's highlight marker for its scale, kept with the window: 0.3,
// 0.9 or 2.0 by the model length a pixel covers (screen millimetres per
// pixel over the window's scale, its reference scale in perspective): up to
// 1, up to 10, beyond. A window not open gives 0.9 and keeps nothing.
KV_EXPORT double aoHighlightMarkSize(int32_t w);
// The size last computed for w; 0.9 before any.
KV_EXPORT double aoHighlightMarkSizeOf(int32_t w);

// While non-zero (a function change runs) the workers record highlights
// but do not paint them; the setter gives the previous value.
KV_EXPORT extern int32_t aoHighlightSuspend;
KV_EXPORT int32_t aoSetHighlightSuspend(int32_t value);

// A window's saved highlights: per pair an item of the element with one
// word, the marker in its low half and in its high half 0 for the
// every-window list, else the window's own. aoSetHighlight puts an item back
// into window w's list or the every-window list, painted, once (a pair the
// list holds is not added again; an overlay highlight gets a new overlay).
KV_EXPORT double aoHighlightItemWord(int32_t marker, int32_t list);

// The overlay highlight of element elem in window w, drawn under overlay id
// overlay: the marker attribute (71: 1, 1.0) and the element's display
// records for w, handed to aordp (type -1 replaces the stored item's data,
// 1 adds items under the id). 0, else aordp's status. aoHighlightOverlayStream
// writes that figure into out (capacity words) and gives the words used.
KV_EXPORT int32_t aoHighlightOverlay(int32_t w, int32_t elem, int32_t overlay, int32_t type);
KV_EXPORT int32_t aoHighlightOverlayStream(int32_t w, int32_t elem, double* out, int32_t capacity);
KV_EXPORT void aoSetHighlight(int32_t w, int32_t key, const double* data, int32_t count);

}

namespace kvview {

// Lists empty, mode 1, append-all 0 (tests and the session end).
void highlightReset();
// The source of an element's overlay geometry (aoElemGeom's form); null
// puts aoElemGeom back (tests).
using HighlightGeometry = int32_t (*)(int32_t rec, int32_t view, int32_t* viewFunc, int32_t* key, double* out,
                                      int32_t capacity, int32_t* written, int32_t* state);
void highlightSetGeometry(HighlightGeometry source);

}  // namespace kvview
