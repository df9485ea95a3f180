// Copying, moving and placing records with everything they own: the
// operations the edit commands, the parts library and the imports call.
// Each opens and closes one record copy (b4PlaceListed and the stepped
// copies excepted), leaves the engine empty, the drawing current at the
// call current again and every visit mark restored.
//
// Id lists: a positive id is copied with what it owns; a negated id names
// an existing record that the copies refer to instead (its new id is its
// absolute value). Operations and parameter blocks are those of
// db/placement.h. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// 0; 10 no memory; 1 the ids could not be entered or the walk failed with
// 1; 2, 3 the walk's failures; 4 the copy or the set-membership copy failed.
KV_EXPORT int32_t b4CopyWithOwned(const int32_t* ids, int32_t n, int32_t* newIds);
// In place. 0; 2 n below 1; 1 entering, the walk's 1 or its key-file note;
// 2, 3 the walk's failures; 10 no memory.
KV_EXPORT int32_t b4PlaceOwnedOp(int32_t op, const int32_t* ids, int32_t n, int32_t system, const double* prm);
KV_EXPORT int32_t b4PlaceOwned1(const int32_t* ids, int32_t n, int32_t system, const double* prm);
KV_EXPORT int32_t b4PlaceOwned2(const int32_t* ids, int32_t n, int32_t system, const double* prm);
KV_EXPORT int32_t b4PlaceOwned3(const int32_t* ids, int32_t n, int32_t system, const double* prm);
KV_EXPORT int32_t b4PlaceOwned4(const int32_t* ids, int32_t n, int32_t system, const double* prm);
// Copies, then places the copies (an all-zero block places and repairs
// nothing). Statuses of both above.
KV_EXPORT int32_t b4CopyThenPlace(int32_t op, const int32_t* ids, int32_t n, int32_t system, const double* prm,
                                  int32_t* newIds);
KV_EXPORT int32_t b4CopyThenPlace1(const int32_t* ids, int32_t n, int32_t system, const double* prm, int32_t* newIds);
KV_EXPORT int32_t b4CopyThenPlace2(const int32_t* ids, int32_t n, int32_t system, const double* prm, int32_t* newIds);
KV_EXPORT int32_t b4CopyThenPlace3(const int32_t* ids, int32_t n, int32_t system, const double* prm, int32_t* newIds);
KV_EXPORT int32_t b4CopyThenPlace4(const int32_t* ids, int32_t n, int32_t system, const double* prm, int32_t* newIds);
// Places the records a caller queued and walked (op 1 move, 2 matrix, any
// other a mirror) and restores the marks; the caller ends the copy. 0.
KV_EXPORT int32_t b4PlaceListed(int32_t op, int32_t system, const double* prm);
KV_EXPORT int32_t b4PlaceListed1(int32_t system, const double* prm);
KV_EXPORT int32_t b4PlaceListed2(int32_t system, const double* prm);
KV_EXPORT int32_t b4PlaceListed3(int32_t system, const double* prm);
// While a copy is open: the set memberships of the copied entity records
// follow them. 0; 1 no memory; the set copy's status * 100.
KV_EXPORT int32_t b4CopySetMembers(void);

// Copies into the target drawing, re-frames the copied figures into
// `system` through the matrix and makes two work records listing the
// copied entity records and their copies word for word. 0; 10; 2 n below
// 1; 1, 2, 3 as above; 4 the copy or the set copy; 5 no work record (both
// outputs 0).
KV_EXPORT int32_t b4CopyReframed(const int32_t* ids, int32_t n, int32_t system, const double* matrix,
                                 int32_t* newIds, int32_t* sourceList, int32_t* copyList);
// For roots the caller entered and walked: copy, place (op 1-3) and list
// the copied entity records (a work record beside the copies). 0; 1, 2, 3.
KV_EXPORT int32_t b4CopyFillPlaced(int32_t op, int32_t system, const double* prm, int32_t* list);
KV_EXPORT int32_t b4CopyFillPlaced1(int32_t system, const double* prm, int32_t* list);
KV_EXPORT int32_t b4CopyFillPlaced2(int32_t system, const double* prm, int32_t* list);
KV_EXPORT int32_t b4CopyFillPlaced3(int32_t system, const double* prm, int32_t* list);
// Walks the entered roots and lists the walked entity records. 0; 1, 2, 3.
KV_EXPORT int32_t b4CopyQueueList(int32_t mode, int32_t* list);
KV_EXPORT int32_t b4CopyQueueList1(int32_t* list);
KV_EXPORT int32_t b4CopyQueueList2(int32_t* list);
// Ends a stepped copy: overflow record, read state and entity list go.
KV_EXPORT void b4CopySessionEnd(void);
// Copies what entity a's followed relations reach into the target drawing
// and relinks the copies to a new entity record (or to *newEntity when it
// is not 0); a keeps its relations. 0; 5 a is no entity; 10; 1 more than
// 100,000 related records; 2 a relation of an unknown kind; 3 the copy
// failed; 4 no new entity record. The crossing ends.
KV_EXPORT int32_t b4CopyEntity(int32_t a, int32_t* newEntity);

// The entity records a copy (1), a move (2) or a delete (3) of ids would
// carry along. 0; 2 a mode outside 1-3; 1 the ids could not be entered; 3
// more than capacity; 4 a walker failed; 10 no memory.
KV_EXPORT int32_t b4CollectEntities(int32_t mode, const int32_t* ids, int32_t n, int32_t* entities,
                                    int32_t capacity, int32_t* count);
KV_EXPORT int32_t b4ReachEntity(int32_t entity);
KV_EXPORT int32_t b4ReachList(int32_t list);
KV_EXPORT void b4ReachUnmark(void);

// Takes entities out of their named sets and cuts the relations a delete
// would not follow, writing quadruples [id, relation, other, partner] to
// a new journal work record. 0; 1 no journal record.
KV_EXPORT int32_t b4CutLinks(const int32_t* ids, int32_t n, int32_t* journal);
// Relinks everything a journal lists and deletes it. 0.
KV_EXPORT int32_t b4RestoreLinks(int32_t journal);
// Relinks, then deletes the records with what they own. 0 or the delete's.
KV_EXPORT int32_t b4RestoreDelete(const int32_t* ids, int32_t n, int32_t journal);
// Related records last first, in batches with a cursor.
KV_EXPORT void b4ListBack(int32_t a, int32_t relation, int32_t* ids, int32_t max, int32_t* count, int32_t* cursor);
// Deletes a named record with what it owns and its peer links. 0; 1 not
// found; the failing delete's status.
KV_EXPORT int32_t b4DeleteNamed(const char* name, int32_t length);

KV_END_C

#ifdef __cplusplus
namespace kv::db {
// Test hook: b4CopyEntity's limit of related records (0: the real 100,000).
void copyEntityLimitForTest(int32_t records);
}  // namespace kv::db
#endif
