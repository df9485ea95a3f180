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
// Plays an element's attribute records (words 8-byte words), as into its
// attribute list: records that set no colour (a cell's, whose colour is
// off) start from the foreground colour, so that neither the colour the
// context drew last nor a transparency record repeating it reaches the
// element's figures. The player's status.
KV_EXPORT int32_t aoPlayAttrRecords(const int32_t* records, int32_t words, int32_t* flags);
// Word 6 of display record key of ks to depth, journaling kind 28 (w, parent,
// key, old word 6) first; an absent record: nothing.
KV_EXPORT void aoSetDispDepth(int32_t w, int32_t parent, KeySetNo ks, int32_t key, float depth);
// Moves the display records of a sheet element's members at oldDepth that
// have no depth of their own to newDepth, and redraws them. 0; 2 (azerr 2)
// when the set cannot be read.
KV_EXPORT int32_t alkspr(KeySetNo ks, float oldDepth, float newDepth);
// Trims the display sets of entries (5 words each, nWords in all) to their
// hidden members (mark 0x80); an entry without any leaves w. 0; 2 (azerr 2).
KV_EXPORT int32_t alectx(int32_t w, const int32_t* entries, int32_t nWords);
// Sets the attribute override of element key in w to the override records
// among n attrs (n 0 takes it away). 0; azerr x 1000 + 1 the pool refused
// them, + 2 the entry could not take them.
KV_EXPORT int32_t aoSetOverride(int32_t w, int32_t key, const int32_t* attrs, int32_t n);
// The window whose attribute overrides apply while lists are compiled.
KV_EXPORT void aoSetOverrideWin(int32_t w);
KV_EXPORT int32_t aoGetOverrideWin(void);
// The slot's master for key in w: the model master for pseudo keys other
// than -2 and in model views, else the drawing master; 0 when none.
KV_EXPORT int32_t aoMasterFor(int32_t w, int32_t key);

}
