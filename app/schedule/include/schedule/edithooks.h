// The schedule's side of the figure edits: a picked figure's task opened,
// copies freed of task versions and guide links, and deletions and moves
// refused when they would leave a figure without the guide line it
// follows. Statuses are also stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The task property dialog of the first task linked to element record
// element, with figure treated as picked. 0 when the element is linked to
// no task; otherwise the dialog's result. The event that ended the dialog
// in *window, *event.
KV_EXPORT int32_t ckEditHook(int32_t element, int32_t figure, int32_t* window, int32_t* event);
// The element records of fresh copies: a copy whose first version is a
// figure option keeps only the figure it wraps and follows no guide line.
KV_EXPORT void ckStripCopies(const int32_t* ids, int32_t count);
// The element records among ids that are guide lines of records outside
// ids, at most capacity into list (*n of them). 0; 1 (status 1) the list
// overflowed.
KV_EXPORT int32_t ckDeleteGuard(const int32_t* ids, int32_t count, int32_t* list, int32_t capacity, int32_t* n);
// Before a move of ids: the records following one of them from outside
// (users, once each) and those of ids whose guide line stays (stranded). 0;
// 1 (status 1) a list overflowed.
KV_EXPORT int32_t ckMoveGuard(const int32_t* ids, int32_t count, int32_t* users, int32_t usersCapacity, int32_t* nUsers,
                              int32_t* stranded, int32_t strandedCapacity, int32_t* nStranded);
// The figure a record stands for: the wrapped figure of a figure option.
KV_EXPORT int32_t ckResolveFigure(int32_t record);
// 1 when the element record (or the owner of the figure given) is linked
// to a task, else 0.
KV_EXPORT int32_t ckHasTask(int32_t record);

KV_END_C

// The names the edit commands knew these by.
inline int32_t ckMotionCheckDelete(const int32_t* ids, int32_t count, int32_t* list, int32_t capacity, int32_t* n)
{
    return ckDeleteGuard(ids, count, list, capacity, n);
}
inline int32_t ckMotionCheckMove(const int32_t* ids, int32_t count, int32_t* users, int32_t usersCapacity,
                                 int32_t* nUsers, int32_t* stranded, int32_t strandedCapacity, int32_t* nStranded)
{
    return ckMoveGuard(ids, count, users, usersCapacity, nUsers, stranded, strandedCapacity, nStranded);
}
inline void ckMotionDropCopies(const int32_t* ids, int32_t count) { ckStripCopies(ids, count); }
inline int32_t ckResolveRecord(int32_t record) { return ckResolveFigure(record); }
