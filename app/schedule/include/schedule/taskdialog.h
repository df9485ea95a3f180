// The property dialog of a general task (sub-window 201): its name, start
// and end, the element records linked to it with what their figures do at
// the task's start and end, the guide line each moving figure follows and
// its movement or figure parameters. Every change is an undo step
// "工程表タスクプロパティ", the run of changes of one opening merged into one.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkTaskDialog = 201, kCkTaskDialogRows = 8 };

KV_BEGIN_C

// The dialog of task, figure (an element number, 0 none) taken as picked in
// a view before the first event. The event that ended it in *window,
// *event for the caller. 0.
KV_EXPORT int32_t cktopn(int32_t task, int32_t figure, int32_t* window, int32_t* event);
// Fills the open dialog from the task: name, start and end, the grid and its
// scroll bar.
KV_EXPORT void ckTaskPropShow(int32_t task);
// Applies the name and the four date and time fields. 0 applied; 1 refused
// (32 an empty name, 13702 a name another task or row has, 5701 a start not
// before the end, the fields reset; silently without one data record).
KV_EXPORT int32_t cktset(int32_t task);
// For each element record whose option element for task has a guide line,
// the line shown with its start (blue) and end (cyan) marks in every
// window; the display's id in ids[i], 0 otherwise.
KV_EXPORT void ckShowGuideMarks(int32_t task, const int32_t* elements, int32_t* ids, int32_t count);
// The row label of an element record: its number, one blank, the part's name
// for a point member or the kind name of its figure, at most 24 characters.
KV_EXPORT void ckFigureLabel(int32_t element, char* text, int32_t capacity, int32_t* length);
// What the figure does at time t of the link entry (start, end, shown from,
// hidden from): 1 shown (tested first), 2 hidden, 0 nothing.
KV_EXPORT int32_t ckDisplayAt(const int32_t* entry, int32_t t);
// The entry after choice 0 nothing, 1 shown, 2 hidden at time t.
KV_EXPORT void ckSetDisplayAt(int32_t* entry, int32_t t, int32_t choice);

KV_END_C
