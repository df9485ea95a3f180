// Routines of the schedule that later work replaces: the tool commands, the
// camera of viewpoint tasks and the display of a
// figure at a schedule time.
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

// The in-place rename of a general row's name cell: 1, nothing renamed;
// 999 when an event ended it.
KV_EXPORT int32_t ckRenameRowInPlace(int32_t cellRow);
// The scale dialog placed at a screen point: 1, nothing changed.
KV_EXPORT int32_t ckScaleDialog(int32_t kind, int32_t x, int32_t y);
// The schedule properties dialog: 1, no window.
KV_EXPORT int32_t ckkopn(int32_t schedule, int32_t* window, int32_t* event);
// The task property dialog of a general task: 1, no window.
KV_EXPORT int32_t cktopn(int32_t task, int32_t mode, int32_t* window, int32_t* event);
// The property window of a special task of kind 1-4: 1, no window.
KV_EXPORT int32_t ckOSO(int32_t task, int32_t kind, int32_t* window, int32_t* event);
// The light options: 1, no window.
KV_EXPORT int32_t CKOLOP(int32_t* window, int32_t* event);

KV_END_C
