// The schedule's side of the figure edits: copies lose their task versions
// and guide links, and deletions and moves that would strand a figure
// following a guide line are refused by the edit commands (message 4402).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Copied element records: a copy whose first version is a figure option
// keeps only the plain figure and follows no guide line; one whose first
// version is a plain type-2 record keeps that record alone.
KV_EXPORT void ckStripCopies(const int32_t* ids, int32_t count);
// The guide lines among ids still followed by a record outside ids, into
// list (at most capacity, *n of them). 0; 1 (status 1) when the list
// overflowed.
KV_EXPORT int32_t ckDeleteGuard(const int32_t* ids, int32_t count, int32_t* list, int32_t capacity, int32_t* n);
// The records among ids whose guide line stays behind (stranded) and the
// records outside ids that follow one of them (users, each once). 0; 1
// (status 1) when a list overflowed.
KV_EXPORT int32_t ckMoveGuard(const int32_t* ids, int32_t count, int32_t* users, int32_t usersCapacity, int32_t* nUsers,
                              int32_t* stranded, int32_t strandedCapacity, int32_t* nStranded);
// The figure a record stands for: the figure a figure option wraps, else
// the record itself.
KV_EXPORT int32_t ckResolveFigure(int32_t record);
// 1 when the element record (or the element of a figure option) lists a
// task, else 0.
KV_EXPORT int32_t ckHasTask(int32_t element);

KV_END_C

inline void ckMotionDropCopies(const int32_t* ids, int32_t count) { ckStripCopies(ids, count); }
inline int32_t ckMotionCheckDelete(const int32_t* ids, int32_t count, int32_t* list, int32_t capacity, int32_t* n)
{
    return ckDeleteGuard(ids, count, list, capacity, n);
}
inline int32_t ckMotionCheckMove(const int32_t* ids, int32_t count, int32_t* users, int32_t usersCapacity,
                                 int32_t* nUsers, int32_t* stranded, int32_t strandedCapacity, int32_t* nStranded)
{
    return ckMoveGuard(ids, count, users, usersCapacity, nUsers, stranded, strandedCapacity, nStranded);
}
inline int32_t ckResolveRecord(int32_t record) { return ckResolveFigure(record); }
