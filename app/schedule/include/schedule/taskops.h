// The operations on the rows and tasks of the current schedule and on the
// links between tasks and figures, keeping the window's row tables and the
// selection in step. They run inside the undoable operations of the
// schedule commands.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkSelectionCapacity = 1024, kCkPendingCapacity = 1024 };

// The selection of the schedule window: kind 0 none, 1 general rows, 2
// general tasks, 3 special rows, 4 special tasks; count pairs of row index
// and record id.
struct ckSelectionState {
    int32_t kind = 0, count = 0;
    int32_t rows[kCkSelectionCapacity] = {};
    int32_t ids[kCkSelectionCapacity] = {};
};
// The figures waiting to be linked to the next task.
struct ckPendingFiguresState {
    int32_t count = 0;
    int32_t ids[kCkPendingCapacity] = {};
};

KV_EXPORT ckSelectionState& ckSelection();
KV_EXPORT ckPendingFiguresState& ckPendingFigures();

KV_BEGIN_C

// 0 with *task; 1 (status 1, *task 0) when nothing was made.
KV_EXPORT int32_t ckCreateTask(int32_t field, int32_t cellRow, int32_t x, int32_t* task);
KV_EXPORT int32_t ckCreateRow(int32_t field, int32_t cellRow);
KV_EXPORT int32_t ckDeleteSelection(void);
KV_EXPORT void ckDeleteRecords(const int32_t* ids, int32_t count);
KV_EXPORT void ckCopyTasks(int32_t field, int32_t* rowIndexes, int32_t* ids, int32_t count, int32_t* row,
                           int32_t* done);
KV_EXPORT void ckMoveTasks(int32_t field, int32_t* rowIndexes, int32_t* ids, int32_t count, int32_t* row,
                           int32_t* done);
// 0; 1 (status 1) when the task has not exactly one data record.
KV_EXPORT int32_t ckLinkFigures(int32_t task, const int32_t* figures, int32_t count);
// The figure-link entries of the task's elements follow new times.
KV_EXPORT void ckMoveFigureTimes(int32_t task, int32_t start, int32_t end);
KV_EXPORT void ckAfterTaskChange(int32_t task);
// A single-task row turned into a row holding it; *newRow 0 when not done.
KV_EXPORT void ckWrapSingleTask(int32_t row, int32_t* newRow);
// 0 created; 10 (status 10) a child of exactly that name exists (*child it);
// 1 (status 1) creation failed.
KV_EXPORT int32_t ckFindOrAddChild(int32_t parent, const char* name, int32_t length, const int32_t* words, int32_t n,
                                   int32_t* child);
// The prefix and one more than the largest number after it in the current
// schedule; *outLength 0 when capacity < length + 1.
KV_EXPORT void ckNewTaskName(const char* prefix, int32_t length, char* buffer, int32_t capacity, int32_t* outLength);
// The record side of unlinking an element record from a task: the task's
// +35 / element's +34 link and the element's entry for the task, the version
// set dissolved to its base when only that is left.
KV_EXPORT void ckUnlinkFigure(int32_t task, int32_t element);
// A task copied into a row (name, data, figure link, option element
// duplicated). 0 with *copy; 1 no source data or the copy not made; 2 the
// option element could not be duplicated (the copy is deleted again).
KV_EXPORT int32_t ckcpts(int32_t task, int32_t row, int32_t* copy);
// Rebuilds the row tables from the current schedule's children. 0; 1 (status
// 1, message 13701 once) when an area has more than 1023 rows: the first
// 1023 are kept.
KV_EXPORT int32_t ckhset(void);

KV_END_C
