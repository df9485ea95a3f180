// Registration of elements in a window's element index: entries, own or
// master-shared display sets, attribute lists and the journal batches of
// added (kind 4) and changed (kind 17) entries.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "view/keyset.h"

extern "C" {

// entries: n x (key, link word, flags, depth as float); sets[i] receives
// element i's display set. Existing entries keep their link word.
KV_EXPORT int32_t alect2(int32_t w, const int32_t* entries, int32_t* sets, int32_t n);
// entries: n x 5 words; word 4 receives the set. Existing entries take
// words 1-3 from the caller.
KV_EXPORT int32_t alect3(int32_t w, int32_t* entries, int32_t n);
// pairs: n x (key, link word); new entries get flags 7, existing ones only
// the new depth. Master windows always get own sets.
KV_EXPORT int32_t alecst(int32_t w, const int32_t* pairs, const float* depths, int32_t* sets,
                         int32_t n);
// 1 = key needs a display set of its own in w, 0 = it may share the master's.
KV_EXPORT int32_t aoOwnSetTest(int32_t w, int32_t key);
KV_EXPORT void aoOwnSetsForAll(int32_t on);
// Compile the attribute lists of entries (5 words each) with w's context
// made current for the slot's master, or for w itself.
KV_EXPORT int32_t aoAttrListMaster(int32_t w, const int32_t* entries, int32_t n);
KV_EXPORT int32_t aoAttrListOwn(int32_t w, const int32_t* entries, int32_t n);
KV_EXPORT int32_t aoAttrListBuild(int32_t w, int32_t owner, const int32_t* entries, int32_t n);
// Word 6 of display record key of ks to depth, journaling kind 28 (w, parent,
// key, old word 6) first; an absent record: nothing.
KV_EXPORT void aoSetDispDepth(int32_t w, int32_t parent, KeySetNo ks, int32_t key, float depth);
// The window whose attribute overrides apply while lists are compiled.
KV_EXPORT void aoSetOverrideWin(int32_t w);
KV_EXPORT int32_t aoGetOverrideWin(void);
// The slot's master for key in w: the model master for pseudo keys other
// than -2 and in model views, else the drawing master; 0 when none.
KV_EXPORT int32_t aoMasterFor(int32_t w, int32_t key);

}
