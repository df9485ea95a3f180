// Routines of the schedule that later work replaces: the tool commands, the
// in-cell choice list, the camera of viewpoint tasks and the display of a
// figure at a schedule time.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The schedule tool commands run inside CKMAIN (op 101): 0.
KV_EXPORT int32_t CKCOMD(void);
// The kind chosen from the kinds offered (n of them): the first.
KV_EXPORT int32_t ckCellChoice(const int32_t* kinds, int32_t n);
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

KV_END_C
