// The one delete of the program: records with everything they own.
//
// b4DeleteTree runs in three stages over the record-copy queue used as a
// work list: the given ids are seeded (marked in prefix word 4), the list
// is extended to its closure while every relation of every listed record is
// unlinked (a worker per record type follows the relation tables for entity
// records and the kinds' relation fields for figures), and the listed
// records are freed. A negative id keeps its record (its links are cut and
// what it owns is deleted). Statuses are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 0; 1 the ids could not be listed; 2 the closure failed (a worker failed
// or a record of another type than 2, 3, 4, 10, 11 was listed); 3 a record
// copy is open. On 1, 2 and 3 no record is freed and every mark is
// restored (links already cut by the closure stay cut).
KV_EXPORT int32_t b4DeleteTree(const int32_t* ids, int32_t n);
// Sets the delete-selection switch (1 at start); returns the previous one.
KV_EXPORT int32_t b4DeleteSelSwitch(int32_t value);
// Deletes every member of a named set (26 at a time), then the set record.
// 0; result * 1000 + 2 when a delete failed; or the named-set delete's code.
// A member that cannot be deleted (a coordinate system) is taken out of the
// set first.
KV_EXPORT int32_t b4DeleteNamedSet(int32_t set);
// Deletion watches: slot 0 the sheet module, slot 1 the work lists.
KV_EXPORT void b4DeleteListenerSet(int32_t slot, int32_t flag);
KV_EXPORT int32_t b4DeleteListenerGet(int32_t slot);
// Hands deleted figure ids to every enabled watch.
KV_EXPORT void b4DeleteNotify(const int32_t* ids, int32_t count);

// The workers of the closure: a signed work-list entry; 0, 1 (an add or a
// list record failed) or 2 (a back position not found, or an unexpected
// record); b4DelFigure also 3 and 4 from its owner step.
KV_EXPORT int32_t b4DelEntity(int32_t entry);
KV_EXPORT int32_t b4DelList(int32_t entry);
KV_EXPORT int32_t b4DelFigure(int32_t entry);
// Removes figure f from its holder b (slot: b's relation). 0; 1 a holder of
// an unexpected type; 2 a relation not found; 3 unused.
KV_EXPORT int32_t b4DelFigureOwner(int32_t figure, int32_t holder, int32_t slot);
// Unlinks the alternatives of an alternative set, adding those only it
// holds. 0; 2 an unexpected record; 3 a subkind other than 0 and 3.
KV_EXPORT int32_t b4DelSetMembers(int32_t set);
KV_EXPORT void b4Unlink(int32_t a, int32_t relationA, int32_t c, int32_t relationC);

KV_END_C

#ifdef __cplusplus
namespace kv::db {
// Test hook: while off, the closure names no list positions to the kernel,
// writes no entry of a link record itself, and every unlink searches the
// list as it always did.
void deleteHintsForTest(bool on);
// Test hook: unlinks so far that found their partner moved to the first
// entry of a long link record.
int32_t deleteFirstEntryUnlinksForTest();
}  // namespace kv::db
#endif
