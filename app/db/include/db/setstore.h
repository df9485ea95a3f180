// The sets (集合) of the open drawing.
//
// A set has a positive number n and is addressed by its set id -n; member
// lists mix record ids (> 0) and set ids (< 0), so sets nest. While a
// drawing is open its sets live in the session's scratch database: one work
// record per set, data words [n, k, k members], and a member index (a key
// file of [member, n] entries, one per member) that tells which set holds a
// record or a set. The drawing keeps them under the variable "集合" of
// record 1: a record whose data words are every set's [n, k, members] in
// number order.
//
// Every routine that returns a status also stores a failure in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Loads the sets of the current database (the store is emptied first, not
// written). 0; 1 a stored number cannot be taken; 2 a set cannot be
// written; 3 the stored list contradicted itself (a member in two sets, a
// member count running past the end) and was repaired ("NG" and "ID"
// lines on the debug channel) before it loaded.
KV_EXPORT int32_t b5init(void);
// Cleans the stored list of the current database in place: drops members
// that name no entity record, members met before, and the sets left empty
// (with the set ids of dropped sets, again and again).
KV_EXPORT void b5repa(void);
// *id 0: a new number; -n: number n. On success *id = -n and the number is
// taken (its set not yet written). 0; 1 the free count found no free
// slot; 2 a positive id or a number above 2^24; 3 the number holds a set.
KV_EXPORT int32_t b5TakeNumber(int32_t* id);
// Writes a set whose number is taken. 0; 1 number above the highest; 2 id
// not negative; 3 no scratch database, or the set record or the member
// index cannot be made; 4 an index entry refused; 5 a member belongs to a
// set already or is listed twice (nothing written).
KV_EXPORT int32_t b5put(int32_t id, int32_t count, const int32_t* members);
// The set id of the set that holds a record or a set, 0 when none.
KV_EXPORT int32_t b5SetOf(int32_t member);
// The outermost set above a record or set, 0 when it is in none; a chain
// that comes round again ends at the last set before the repeat.
KV_EXPORT int32_t b5RootSetOf(int32_t member);
// The members of a set. 0; 1 more than size (the count says how many); 2
// no such set.
KV_EXPORT int32_t b5Members(int32_t id, int32_t* buffer, int32_t size, int32_t* count);
// The records of a set and of every set nested in it. 0, 1, or 2 (no such
// set, or more nested sets wait than size).
KV_EXPORT int32_t b5get2(int32_t id, int32_t* buffer, int32_t size, int32_t* count);
// The ids of every set nested in a set, at any depth. 0, 1, or 2 (no such
// set, or more sets than size).
KV_EXPORT int32_t b5get2Sets(int32_t id, int32_t* buffer, int32_t size, int32_t* count);

// Editing with undo: each edit registers its inverse on the open undo step
// with b5Undo as the callback.
// A set with a new number. 0; b5TakeNumber's status; b5put's + 1000.
KV_EXPORT int32_t b5NewSet(int32_t* id, int32_t count, const int32_t* members);
// 0; 1 number above the highest; 2 not a set id or no set record; 4 the
// member belongs to a set already (the set stays as it was).
KV_EXPORT int32_t b5AddMember(int32_t id, int32_t member);
// Takes a record or set out of its set; a set left empty goes too, and so
// on upward. 0 (also when it is in no set); 100 + code when the store
// contradicts its member index (reported on the debug channel as "b5fid").
KV_EXPORT int32_t b5RemoveMember(int32_t member);
// Deletes a set; its members become free. 0; 1 no such set; 100 + code as
// b5RemoveMember.
KV_EXPORT int32_t b5DeleteSet(int32_t id);
// The journal callback: [1, id] delete, [2, id, k, members] make again,
// [3, id, member] add, [4, member] take out. 0, or the operation's status.
KV_EXPORT int32_t b5Undo(const int32_t* entry, int32_t count);

// Bit 1 writes the sets into the current database (a store with no sets
// empties an existing "集合" record of the drawing it was loaded from);
// bit 2 releases them. 0, or 1 when the drawing's set record cannot be made.
KV_EXPORT int32_t b5term(int32_t mode);

KV_END_C

#ifdef __cplusplus
namespace kv::db {

struct SetStoreState {
    int32_t capacity, highest, freeCount, indexRecord, indexHandle, loadedDb;
};
SetStoreState setStoreState();
// Slot value of number n: 0 free, -1 taken without record, > 0 the record.
int32_t setSlot(int32_t n);
// While non-zero b5init repairs the stored list before it loads (0 at start).
void setRepairSwitch(int32_t value);

}  // namespace kv::db
#endif
