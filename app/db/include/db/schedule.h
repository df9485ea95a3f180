// Helpers of the construction schedule and the view windows: the schedule
// date field and the redraw of three-dimensional windows.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// "YYYY/MM/DD" and a NUL; 9 blanks before the first date.
KV_EXPORT extern char ScheduleDateText[11];
// The field := the drawing's reference date plus offset in the unit of its
// reference time (1 seconds, 0 minutes); unchanged when the drawing has no
// reference time or the date leaves the calendar or four-digit years.
KV_EXPORT void ckDateText(int32_t offset);
KV_EXPORT void b4SetScheduleDate(int32_t offset);
// Redraws every view window of the current drawing and kind that shows
// three dimensions and has view option 5 set, with the wait cursor.
KV_EXPORT void awRedraw3DWins(void);

KV_END_C
