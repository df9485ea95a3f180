// Hatching and part groups per window: when elements of a window change,
// the figures that hang on them are brought up to date: dependent
// member-type figures redrawn, the base-group lists of part-database
// members rebuilt, and the base-group lists touched handed to the
// boundary-representation display.
//
// Entries are top-level element-index entries of 5 words (element key
// first). Window 0 means every view window.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The list numbers the base-group rebuilds append while aovsbbCollect runs
// (null otherwise), at most 1000, and their count.
KV_EXPORT extern int32_t* BaseGroupCollect;
KV_EXPORT extern int32_t BaseGroupCollectCount;

// Mode 0 rebuilds part-member base-group lists (aobpst), mode 1 rebuilds
// members in full. The no-journal switch is 1 meanwhile.
KV_EXPORT void aovsbb(int32_t mode, int32_t w, const int32_t* entries, int32_t n);
// aovsbb mode 0 with the collection present; azerr 1 when it could not be
// had or overflowed (what it held is still handed on).
KV_EXPORT void aovsbbCollect(int32_t w, const int32_t* entries, int32_t n);
// aovsbb mode 1 without the collection.
KV_EXPORT void aovsbbFull(int32_t w, const int32_t* entries, int32_t n);
// Redraws the member-type figures of w that refer to the sets (relation 7)
// of the entries' elements, the base group's through its rebuild. 0; 1
// (azerr 1) no work list; 2 (azerr 2) a display set cannot be read (the
// redraws made stay).
KV_EXPORT int32_t aovsbbDependents(int32_t w, const int32_t* entries, int32_t n);
// The part-database members of w's base group owned by the entries'
// elements, rebuilt (mode 0 aobpst, 1 in full), then the member-type
// entries referring to any of figures redrawn.
KV_EXPORT void aovsbbPartGroups(int32_t mode, int32_t w, const int32_t* entries, int32_t n, const int32_t* figures,
                                int32_t m);
// Compiles base-group list b of w again from its shown members; members
// not shown, and b when none is, are marked hidden (0x2000); b's box
// becomes the shown members'.
KV_EXPORT void aobpst(int32_t w, int32_t b);
// The part-element layer entries (5 words; their keys named-set records) of
// w's index from the start-th on, at most room: *n of them, *more 1 when
// further ones follow. 0.
KV_EXPORT int32_t aoIdxPartLayers(int32_t w, int32_t start, int32_t* entries, int32_t room, int32_t* n,
                                  int32_t* more);
// The parts database's named set "部品ＤＢ" in the current database (0
// none), looked up again when another database is current or it was not
// found.
KV_EXPORT int32_t aoPartsDbSet(void);
// Whether a member-type figure (class 1, codes 100, 115, 132, 133, 159)
// refers to a figure placing a part owned by one of the n records: *found 1.
// 0; 2 (azerr 2) no work list; 3 (azerr 3) the parts cannot be listed.
KV_EXPORT int32_t aorbalRefTest(int32_t figure, const int32_t* records, int32_t n, int32_t* found);
// Whether a part placed in figure (or, through relation 21, in what it
// holds) is owned by one of the n records.
KV_EXPORT int32_t aorbalParts(int32_t figure, const int32_t* records, int32_t n, int32_t* found);

}

namespace kvview {

// Tests: the work lists and the collection block are refused.
void partGroupsRefuseMemory(bool refuse);

}  // namespace kvview
