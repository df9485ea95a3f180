// Record fields of structured figures, their reference lists and the part
// keys of member figures.
//
// A figure record (type 10, prefix words 12-14 = 1, element code, 0) keeps
// its integer fields where its kind's field list says: kind 0 a data word,
// 1 a single link at the position (to the partner position of the other
// record), 2 the figure's membership in another record's member chain, 3 a
// member chain held here, 99 all remaining values; negative entries repeat.
// Its real fields are doubles at the positions of the real-field list. The
// kind's reverse rule and pair name the fields of its reference list.
// Statuses are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Mode 1 integers and doubles, 2 integers, 3 doubles (counts are not
// cleared here). 0; 1 the record is not positive or its class words cannot
// be read.
KV_EXPORT int32_t a7FieldReader(int32_t mode, int32_t record, int32_t* code, int32_t* ints, int32_t intCapacity,
                                int32_t* intCount, double* doubles, int32_t doubleCapacity, int32_t* doubleCount);
KV_EXPORT int32_t a7GetFields(int32_t record, int32_t* code, int32_t* ints, int32_t intCapacity, int32_t* intCount,
                              double* doubles, int32_t doubleCapacity, int32_t* doubleCount);
KV_EXPORT int32_t a7GetIntFields(int32_t record, int32_t* code, int32_t* ints, int32_t capacity, int32_t* count);
KV_EXPORT int32_t a7GetRealFields(int32_t record, int32_t* code, double* doubles, int32_t capacity, int32_t* count);
// Writes fields 1..count from values[first - 1 ...], keeping links: a
// replaced link target that had no owner entity is deleted with what it
// owns unless it is among the new values. 0; 1 class words unreadable or
// the code differs; 2 such a delete failed.
KV_EXPORT int32_t a7PutFields(int32_t record, int32_t code, int32_t first, const int32_t* values, int32_t count);
// 1 when the record has no owner entity (and is not a coordinate system).
KV_EXPORT int32_t a7IsUnowned(int32_t record);
// The reference list. 0; 1 it does not fit; 2 no kind slot, no reverse
// rule or pair, or a rule other than 1-4; 3 fields unreadable.
KV_EXPORT int32_t a7GetRefList(int32_t record, int32_t* ids, int32_t capacity, int32_t* count);
// Replaces the reference list. 0; 1 a pair given other than 2 ids; 2 as
// above, or fewer fields than the pair's first; 3; 4 the store failed.
KV_EXPORT int32_t a7SetRefList(int32_t record, const int32_t* ids, int32_t count);
// The entity records reached from the reference list, each once. 0; 1 no
// rule, a rule outside 1-4, or a record without exactly one owner; 2 no
// kind slot; 3 fields unreadable; 4 more than capacity.
KV_EXPORT int32_t a7RefEntities(int32_t record, int32_t* ids, int32_t capacity, int32_t* count);
// Reverses the sense of a figure graph. 0; 1 more than 100 records; 2
// fields unreadable; 3 a store failed.
KV_EXPORT int32_t a7ReverseFigure(int32_t record);
// The position of the first field whose data word equals value. 0; 2 not
// found; class words unreadable: 0 with position 0.
KV_EXPORT int32_t a7FindFieldPos(int32_t record, int32_t value, int32_t* position);
KV_EXPORT int32_t a7FieldOfRecord(int32_t record, int32_t value, int32_t* position);
// Part keys a member figure places; a set member in batches (cursor 0 to
// start, 0 on return when complete).
KV_EXPORT void a7MemberRefs(int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor);
// Replaces a part key. 0; 1 the stored key differs from old (set member:
// no entry holds old, or old is 0); 2 not a member figure or a broken
// redirection or entry.
KV_EXPORT int32_t a7SetMemberRef(int32_t figure, int32_t oldKey, int32_t newKey);
// The kind name of a figure without trailing blanks, cut to capacity;
// length 0 for a code the tables do not describe.
KV_EXPORT void a7FigureKindName(int32_t figure, char* text, int32_t capacity, int32_t* length);

KV_END_C
