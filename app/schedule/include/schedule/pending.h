// Routines of the schedule that later work replaces: the property windows
// of tasks, the camera of viewpoint tasks, the play bar and the display of
// a figure at a schedule time.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The camera of the viewpoint tasks at the current time: 0.
KV_EXPORT int32_t CKSOPN(void);
// The element record's display at the current time: redrawn.
KV_EXPORT void ckShowElementAtTime(int32_t element);
KV_EXPORT void ckRefreshFigure(int32_t element);
// The same for n element records at once.
KV_EXPORT void ckRefreshFigures(const int32_t* elements, int32_t n);

// The current time set (negative: none): no current time is kept yet.
KV_EXPORT void ckSetC(int32_t t);
// The time cursor, slider marker and date and time texts for t: none drawn.
KV_EXPORT void ckShowCurrentTime(int32_t t);

// An event of the play bar (pane 4 of the schedule window, in cell field,
// column): nothing is done. 0; 1 when a dialog it opened was ended by event
// 999 (*event 999).
KV_EXPORT int32_t ckPlayBarEvent(int32_t code, int32_t field, int32_t column, int32_t* window, int32_t* event);
// The task property dialog of a general task: 1, no window.
KV_EXPORT int32_t cktopn(int32_t task, int32_t mode, int32_t* window, int32_t* event);
// The property window of a special task of kind 1-4: 1, no window.
KV_EXPORT int32_t ckOSO(int32_t task, int32_t kind, int32_t* window, int32_t* event);
// The light options: 1, no window.
KV_EXPORT int32_t CKOLOP(int32_t* window, int32_t* event);

KV_END_C
