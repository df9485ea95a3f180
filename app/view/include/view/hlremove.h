// Highlights taken away, a window's lists deleted, visibility switched, and
// the representation swap: window-level upkeep of what is displayed.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The worker of the highlight removals: for each key the first pair of the
// list (0 the every-window list, else window list's own) whose element is
// the key goes, the list's last pair moved into its place. List and colour
// highlights are repainted plainly unless keepDisplay is set (in the list's
// window, every window for the every-window list); overlay highlights are
// dropped, erased unless keepDisplay is set.
KV_EXPORT void aohlrList(int32_t keepDisplay, int32_t list, const int32_t* parents, const int32_t* keys, int32_t n);
// Element records (parents and display keys looked up) off the every-window
// list; aohlr2 leaves the screen as it is.
KV_EXPORT void aohlr(const int32_t* ids, int32_t n);
KV_EXPORT void aohlr2(const int32_t* ids, int32_t n);
// Element ids off the every-window list (aohlrd) or w's list (aohlrdw);
// aohlrd2 takes display keys whose parents are searched in the indexes.
KV_EXPORT void aohlrd(const int32_t* ids, int32_t n);
KV_EXPORT void aohlrd2(const int32_t* keys, int32_t n);
KV_EXPORT void aohlrdw(int32_t w, const int32_t* ids, int32_t n);
// Empties the every-window list: its elements repainted plainly in every
// window unless keepDisplay is set, its overlays dropped.
KV_EXPORT void aohlr0(int32_t keepDisplay);
// w's highlights taken away: which 0 the every-window list then w's, 1 the
// every-window list only, 2 w's only (w's list is freed unless which is 1).
KV_EXPORT void aohlrw(int32_t keepDisplay, int32_t w, int32_t which);
// Erases and deletes the lists of n index entries (5 words each) in w: its
// own sets in its context, sets only w uses in the master's; sets two or
// more windows use stay. The entries stay.
KV_EXPORT void aodell2(int32_t w, const int32_t* entries, int32_t n);
// Deletes the lists w holds alone before its display is discarded, then
// its own highlight list (the screen kept) and its overlay items.
KV_EXPORT void aodelwTwin(int32_t w);
// The screen of w after the drawn flags (0x2) of n entries changed: newly
// shown ones drawn over the picture, hidden ones erased (the window then
// repainted whole), the view presented.
KV_EXPORT void aovsb(int32_t w, const int32_t* entries, int32_t n);
// Replaces the display old (11 words) of element rec of entry (5 words) in
// w by the display of its new representative r: a record of class 2 is
// written without a list (0xA000), journal kinds 15 and 16; else it is
// built. 0, or the build's status (the old display gone already).
KV_EXPORT int32_t aoReprSwap(int32_t w, const int32_t* entry, int32_t rec, const int32_t* old, int32_t r);
// After parts changed: every record of w and its sub-views that shows an
// element in more than one range (0x8000) is compared with its window
// function's representative and swapped where that changed; k1-k3 are the
// part keys of the part-key test. 0, or the last swap's status (9999 stops
// at once).
KV_EXPORT int32_t aoReprRefresh(int32_t w, int32_t k1, int32_t k2, int32_t k3);
// aoReprRefresh over every view window; the last non-zero status (9999 stops).
KV_EXPORT int32_t aoReprRefreshAll(int32_t k1, int32_t k2, int32_t k3);

}  // extern "C"
