// The property window of a light task (sub-window 196 laid out for lights,
// beside the light list, sub-window 115): the lights linked to the task in a
// five-row grid, each switched on or off at the task's start and end, given
// a guide line or its light options, the task's times, and lights linked
// by marking them in the list and clicking into the grid. Every change is
// one undo step "工程表光源タスクプロパティ"; a run of them in one opening
// merges into one, the movement and OPTION steps starting a new run.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkLightTaskRows = 5, kCkLightTaskHeight = 162 };

KV_BEGIN_C

// The window of light task, running until it is left. An event of another
// window that ended it stays in (*window, *event) for the caller. 0; 1 the
// light list cannot be shown; 2 the times changed while the task has not
// exactly one data record; 100 x the pick input's code + 10 waiting failed
// (azerr the same). Both windows are closed on return.
KV_EXPORT int32_t CKOLOP(int32_t task, int32_t* window, int32_t* event);
// While the window runs: mode 1 marks, 0 unmarks the light of figure (0 or
// below: from list entry, or else from row), list entry (0 the ambient
// light, i light i - 1; -1 from the figure) and row (-1 the row owning the
// figure), with the edit selection and the row's guide marks following;
// mode -1 clears every mark and selection.
KV_EXPORT void ckLightMark(int32_t mode, int32_t figure, int32_t entry, int32_t row);
// 1 when a marked light (the ambient one included) is not yet a row.
KV_EXPORT int32_t ckLightUnlinked(void);
// What field 1 (the light), 2 or 3 (the switching at the start, the end)
// of grid row i (from 0, the rows of the task) shows; its length.
KV_EXPORT int32_t ckLightCellText(int32_t i, int32_t field, char* text, int32_t capacity);

KV_END_C
