// Removal of elements from the display: erase, list deletion and record
// deletion for (parent key, display key) pairs in one or every window, and
// the resolution of elements to their parent keys.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Modes: -1 erase only; 0 erase and delete the lists, records stay; 1 erase,
// delete records and lists, journal; 99 as 1 without erasing. w 0: every
// window. Pairs with parent 0 are skipped; pairs whose parent shares its
// set with a master are removed once, in the master.
KV_EXPORT void aodel0(int32_t mode, int32_t w, const int32_t* parents, const int32_t* keys, int32_t n);
// Elements removed everywhere (parents by aoElemKeys).
KV_EXPORT void aodeld(const int32_t* elems, int32_t n);
// Display keys removed everywhere (parents by aoggun).
KV_EXPORT void aoDelDispRecs(const int32_t* keys, int32_t n);
// Elements removed with parent and display key from their relations.
KV_EXPORT void aodelk(const int32_t* elems, int32_t n);
// Temporary elements removed (erase by DelRedrawSwitch) and their records
// deleted; aoDelTempAll looks at all four temporary keys.
KV_EXPORT void aodelt(const int32_t* ids, int32_t n);
KV_EXPORT void aoDelTempAll(const int32_t* ids, int32_t n);
// The moved-element preview: list `list` of pseudo entry -4 removed in
// every window; shown in every window.
KV_EXPORT void aoDelMovePreview(int32_t list);
KV_EXPORT void aodptzAll(const double* placement, const int32_t* ids, int32_t n, int32_t* list);
// elem's parent key and second record; 0 and 0 for elem 0 and for parts-
// database elements; unresolved elements give parent 0.
KV_EXPORT void aoElemKeys(int32_t elem, int32_t* parent, int32_t* sub);
// Reverse search of display keys: the index entry whose set holds each;
// parents[i] 0 when none.
KV_EXPORT void aoggun(const int32_t* keys, int32_t n, int32_t* parents);
// Repaints the windows the last erase left to a whole repaint, with the
// drag flag -1 (no list rebuilt) for the call.
KV_EXPORT void aoDelRedrawPending(void);
// Deletes the lists (records stay) of the elements w holds but does not
// draw (entries without flag 0x2).
KV_EXPORT void aoDropHiddenLists(int32_t w);
// The erase mode of temporary-element removals (1 at start).
KV_EXPORT extern int32_t DelRedrawSwitch;
KV_EXPORT void aoSetDelRedraw(int32_t on);
// While on (the display journal's replay), a pair whose parent is not in a
// window still has its list deleted. Gives the previous value.
KV_EXPORT int32_t aoSetDelAbsent(int32_t on);
// The display-list build's nesting: while above 0 removals write no journal.
KV_EXPORT void aoSetBuildNesting(int32_t depth);
KV_EXPORT int32_t aoGetBuildNesting(void);

}
