// Change notices: every routine that creates, deletes, copies, moves,
// re-files or modifies elements hands them here inside its own undo step.
// The notice does the record work, refuses changes that would break
// relations held from outside, runs the layers' behaviour programs, keeps
// figure references valid and updates every view window.
//
// Element keys are ids of element records (type 2); element numbers are ids
// of records below them (usually the figure), turned into keys by m_a4gokk.
// Counts count int32 keys. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { kNoticeListCapacity = 200000 };

// The notice: type 1 created, 2 deleted, 3 copied, 4 moved, 5 re-filed, 6
// modified, with its sub-type; keys (type 3: receives the copies' keys),
// count, journal cell (type 2, sub-types 2 and 3), transform (types 3, 4),
// originals (type 3), collect mode with its failed list and count. 0, or the
// status of the failure (2 refused, 9 a list full, 10 no work memory, 14, 16,
// 17, 18, 23, 25, 26, 27, c*100+4 display failure).
KV_EXPORT int32_t B0CE0(int32_t type, int32_t subType, int32_t* keys, int32_t count, int32_t* journal,
                        const double* transform, const int32_t* originals, int32_t collect, int32_t* collectList,
                        int32_t* collectCount);

// ---- entries by element key ----
KV_EXPORT int32_t b0ceCreated(const int32_t* keys, int32_t count);
KV_EXPORT int32_t b0ceCreatedCollect(const int32_t* keys, int32_t count, int32_t* collectList, int32_t* collectCount);
KV_EXPORT int32_t b0ceDeleted(const int32_t* keys, int32_t count);
KV_EXPORT int32_t b0ceDeletedL(const int32_t* keys, int32_t count, int32_t* journal);
KV_EXPORT int32_t b0ceDeletedR(const int32_t* keys, int32_t count, int32_t journal);
KV_EXPORT int32_t b0ceDeletedB(const int32_t* keys, int32_t count);
// Copies the originals (placement operation 1-4 with its transform); the
// copies' keys into copies (count words).
KV_EXPORT int32_t b0ceCopied(const int32_t* originals, int32_t count, int32_t operation, const double* transform,
                             int32_t* copies);
KV_EXPORT int32_t b0ceMoved(const int32_t* keys, int32_t count, int32_t operation, const double* transform);
KV_EXPORT int32_t b0ceRelinkS(const int32_t* keys, int32_t count);
KV_EXPORT int32_t b0ceRelinkD(const int32_t* keys, int32_t count);
KV_EXPORT int32_t b0ceModified1(const int32_t* keys, int32_t count);
KV_EXPORT int32_t b0ceModified(const int32_t* keys, int32_t count);
KV_EXPORT int32_t b0ceModifiedCollect(const int32_t* keys, int32_t count, int32_t* collectList,
                                      int32_t* collectCount);

// ---- entries by element number (10: no work memory) ----
KV_EXPORT int32_t B0CEE1(const int32_t* numbers, int32_t count);
KV_EXPORT int32_t B0CEE2(const int32_t* numbers, int32_t count);
KV_EXPORT int32_t B0CEE2L(const int32_t* numbers, int32_t count, int32_t* journal);
KV_EXPORT int32_t B0CEE2R(const int32_t* numbers, int32_t count, int32_t journal);
KV_EXPORT int32_t B0CEE2B(const int32_t* numbers, int32_t count);
KV_EXPORT int32_t B0CEE2D(const int32_t* numbers, int32_t count, int32_t journal);
// The copies' figure numbers into copies, in input order.
KV_EXPORT int32_t B0CEE3(const int32_t* numbers, int32_t count, int32_t operation, const double* transform,
                         int32_t* copies);
KV_EXPORT int32_t B0CEE4(const int32_t* numbers, int32_t count, int32_t operation, const double* transform);
KV_EXPORT int32_t B0CEE5D(const int32_t* numbers, int32_t count);
KV_EXPORT int32_t B0CEE5S(const int32_t* numbers, int32_t count);
KV_EXPORT int32_t B0CEE6(const int32_t* numbers, int32_t count);
KV_EXPORT int32_t B0CEE62(const int32_t* numbers, int32_t count);

// Inserts each of the n keys the set lacks at its sorted place (ascending,
// unique). 0; 1 (azerr 1) when the set is full (keys added before stay).
KV_EXPORT int32_t b0KeySetAdd(int32_t* set, int32_t capacity, int32_t* count, const int32_t* keys, int32_t n);

KV_END_C

#ifdef __cplusplus
namespace kv::edit {
// Test seams: where reported messages go (null: the message box), and the
// capacity of a notice's work lists (0: the real 200000).
void setMessageSinkForTest(void (*sink)(const char* routine, int32_t number, int32_t value));
void setListCapacityForTest(int32_t capacity);
}  // namespace kv::edit
#endif
