// Alternative sets standing in relation slots, and the relation searches
// that resolve them.
//
// An alternative set is a type-10 record of kind 2 (prefix word 12). A
// keyed set (subkind 3) holds entries [c, c condition words, link word]:
// the condition is c/2 postfix pairs (a, b): a > 0 option list a has key b
// current, (0, 114) and, (0, 115) or, a < 0 ignored. A ranged set (any
// other subkind) holds 6-word entries [k0, k1, from, to, ref, link word];
// a first entry with k0 = azimax is the default entry. The link word of an
// entry is the set's data-side relation of its position: one member, or a
// link record of several.
//
// Searches follow the kernel's cursor convention: cursor 0 starts, 0 on
// return means complete. The selection keys, the search state of
// b4SearchRel and of b4FirstRelatedKeyed are process-wide; starting an
// enumeration restarts one in progress.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- selection keys and conditions ----
KV_EXPORT void b4SetSelectKeys(const int32_t* keys, int32_t count);
KV_EXPORT void b4GetSelectKeys(int32_t* keys, int32_t room, int32_t* count);
// 0, 1 (more than 20 values), 2 (malformed); *value 0 or 1. A test of an
// option without a current key (or a missing option) is true.
KV_EXPORT int32_t b4CondEval(const int32_t* words, int32_t length, int32_t* value);

// The ranged-lookup mode (0 or 1, any non-zero is 1; 1 at start). A change
// registers an undo record that b4RangedModeUndo runs.
KV_EXPORT void b4SetRangedMode(int32_t mode);
KV_EXPORT int32_t b4GetRangedMode(void);
// The undo record's callback: the mode in words[0] set again. 0.
KV_EXPORT int32_t b4RangedModeUndo(const int32_t* words, int32_t count);

// ---- choosing an alternative ----
// The record chosen for relation r of record a: the set resolved by option
// conditions (the set itself when no condition holds) or by the selection
// keys (range and entry keys out). Returns *result.
KV_EXPORT int32_t b4ksf(int32_t a, int32_t r, int32_t* range, int32_t* keys, int32_t* result, int32_t* cursor);
KV_EXPORT int32_t b4ksfFirst(int32_t a, int32_t r, int32_t* range, int32_t* keys, int32_t* result);
// Converts a legacy 5-word ranged set in place (nothing for other sizes).
KV_EXPORT void b4RangeUpgrade(int32_t set);
// The subkind of the ranged set that holds a figure (0 none) with the
// range for the first open window's scope.
KV_EXPORT int32_t b4RangeOfRecord(int32_t record, int32_t* range, int32_t* status);
// The subkind of the set that holds a figure (0 none, ranged 0 as 1) and
// the figure's entry: keyed, its condition words (returns 3); ranged,
// [k0, k1, from, to, ref].
KV_EXPORT int32_t b4EntryOfRecord(int32_t record, int32_t* words, int32_t* count);
// The motion record (a task figure option element wrapping record) that
// an entry of record's ranged set puts in effect at scope value v (count c
// of scope values; none when 0), with the entry's range (from, to). Returns
// *motion, 0 when none.
KV_EXPORT int32_t b4MotionRecordAt(int32_t record, int32_t v, int32_t c, int32_t* motion, int32_t* range);

// ---- relation search ----
// Records related to a through r; a single related alternative set is
// replaced by its members (ranged: default member first).
KV_EXPORT void b4SearchRel(int32_t a, int32_t r, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor);
// The one record r of a leads to, sets resolved; 0 when none (or when no
// condition of a keyed set holds).
KV_EXPORT int32_t b4FirstRelated(int32_t a, int32_t r, int32_t* id);
KV_EXPORT int32_t b4FirstRelatedEx(int32_t a, int32_t r, int32_t* id, int32_t* cursor);
// Members of the keyed set in r of a with the (option list, key) of their
// entries. 0 (count 0 when r leads to a record that is not a set); 2 no
// record or not a keyed set; 4 an entry with other than one pair.
KV_EXPORT int32_t b4FirstRelatedKeyed(int32_t a, int32_t r, int32_t* lists, int32_t* keys, int32_t* ids,
                                      int32_t room, int32_t* count, int32_t* cursor);
// Distinct option lists the keyed sets of a depend on. 0; 1 more than
// room; 2 no work memory; 4 an entry with other than one pair.
KV_EXPORT int32_t b4getkidl3(int32_t a, int32_t* lists, int32_t room, int32_t* count);
// The named set that holds a (a itself for a named-set record).
KV_EXPORT int32_t b4SharedRecord(int32_t a, int32_t* id);
// r of a listed by the relation's kind (pairs, chains from the far end).
KV_EXPORT void b4SearchRelKind(int32_t a, int32_t r, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor);
// Those of b4SearchRelKind that belong to a named set.
KV_EXPORT void b4SearchRelInSet(int32_t a, int32_t r, int32_t set, int32_t* ids, int32_t room, int32_t* count,
                                int32_t* cursor);
// Data-side slots of a in use (not forward or backward pointers). 0, or 2
// when room < 1.
KV_EXPORT int32_t b4RelSlots(int32_t a, int32_t* relations, int32_t room, int32_t* count, int32_t* cursor);
// 1 when relation r of a leads outside the list, else 0.
KV_EXPORT int32_t b4RelLeaves(int32_t a, int32_t r, const int32_t* ids, int32_t n);
// 1 when a record of the list relates outside it: mode 0 every relation,
// 1 the m given, other modes every relation but the m given.
KV_EXPORT int32_t b4RelClosed(const int32_t* ids, int32_t n, int32_t mode, const int32_t* relations, int32_t m);

KV_END_C

#ifdef __cplusplus
#include <vector>

namespace kv::db {

// Type-10 record of kind 2 (an alternative set).
bool isAlternativeSet(int32_t id);
// Type-10 record of kind 1 (a figure).
bool isFigureRecord(int32_t id);
// The members a link word value of record stands for, in batches (a value
// that names no record stands for nothing).
void linkMembers(int32_t record, int32_t linkValue, int32_t* ids, int32_t room, int32_t* count, int32_t* cursor);
// The first member that a link word value of record stands for, 0 none.
int32_t firstMember(int32_t record, int32_t linkValue);
// The figure a task figure option element (code 103) wraps, 0 when id is
// none: a structured element leads to it through relation 5, a composite
// whose stream opens with the element names it in the element's word 2.
int32_t optionWrapped(int32_t id);
// The ranged-lookup mode back to 1 (the library's reset).
void resetRangedMode();

}  // namespace kv::db
#endif
