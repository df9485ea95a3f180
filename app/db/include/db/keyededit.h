// Building and editing alternative sets: keyed sets (entries [L, L
// condition words, link word]) and ranged sets (6-word entries [key-from,
// key-to, from, to, ref, link word], the default entry first). A member
// links to the set's link word on its side through a relation the caller
// gives (0: its default relation); a link word holds one member or a link
// record of several. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Files d (its side: relation e) under the condition in the keyed set of
// relation b of a, made when missing. 0; 1 the relation holds another
// single record, or no record can be made; 2 several records including a
// set, or a set of another subkind, or a damaged set; 3 d is not among
// several related records, or their list is not a's.
KV_EXPORT int32_t b4kl3(int32_t a, int32_t b, const int32_t* condition, int32_t length, int32_t d, int32_t e);
// Files e under [option, key] and puts it into the attribute set of a's
// class. 0; 3 a is not in a "@@" set; 2 no such option or key; b4kl3's
// status + 100.
KV_EXPORT int32_t b4KeyedAttach(int32_t a, int32_t b, int32_t option, int32_t key, int32_t e);
// Dissolves the keyed or ranged set of relation b of a: its records are
// unlinked (their side: relation d) and deleted unless still related
// through d or equal to c, which is linked from a directly. A damaged set
// (see b4RangePut and b4kl3) is left as it is.
KV_EXPORT void b4kdel(int32_t a, int32_t b, int32_t c, int32_t d);
// Unlinks c from link word b of set a; a reference record (code 103) is
// dissolved and its target given out.
KV_EXPORT void b4UnlinkMember(int32_t a, int32_t b, int32_t c, int32_t d, int32_t* out);

// Removes member d (0: all) of the entry with exactly that condition; mode
// 1 also delivers them. 0; 1 room too small; 2 no such entry; 3 relation r
// of a is empty; 4 not a set; 5 not keyed; 6 d not in the entry.
KV_EXPORT int32_t b4KeyedRemove(int32_t mode, int32_t a, int32_t r, const int32_t* condition, int32_t n, int32_t d,
                                int32_t e, int32_t* ids, int32_t room, int32_t* count);
// The one-pair form: 0; 2 (room); 100 + b4KeyedRemove's 2-6.
KV_EXPORT int32_t b4KeyedRemovePair(int32_t mode, int32_t a, int32_t r, int32_t list, int32_t key, int32_t d,
                                    int32_t* ids, int32_t room, int32_t* count);
KV_EXPORT int32_t b4KeyedDrop(int32_t a, int32_t r, const int32_t* condition, int32_t n, int32_t d, int32_t e);
KV_EXPORT int32_t b4KeyedDropPair(int32_t a, int32_t r, int32_t list, int32_t key, int32_t d);
// Collapses the keyed set to the members of one condition (deleting the
// other alternatives nothing else holds through e). 0; 2 not a keyed set.
KV_EXPORT int32_t b4kdelTwin(int32_t a, int32_t r, const int32_t* condition, int32_t n, int32_t e);
KV_EXPORT int32_t b4KeyedFix(int32_t a, int32_t r, int32_t list, int32_t key);

// Puts entry [key-from, key-to, from, to, ref] with record c into the
// ranged set of relation b of a (made when missing), in key order behind
// the default entry, replacing the entry of the same ref. 0; 1 no record;
// 2 a damaged set (a link word holding a record that does not point back,
// or one record in two link words), nothing changed.
KV_EXPORT int32_t b4RangePut(int32_t a, int32_t b, const int32_t* entry, int32_t c, int32_t d);
// The record and the five words of the entry with that ref (record 0: none).
KV_EXPORT void b4RangeFind(int32_t a, int32_t b, int32_t ref, int32_t* record, int32_t* entry);
// Removes the entry with the entry's ref. 0; 1 no ranged set or no such
// entry; 2 the entry holds another record than c (reported on the debug
// channel, nothing changed); 3 a damaged set, nothing changed.
KV_EXPORT int32_t b4RangeRemove(int32_t a, int32_t b, const int32_t* entry, int32_t c, int32_t d);

KV_END_C
