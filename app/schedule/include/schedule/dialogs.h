// The small dialogs of the schedule window, each with its own event loop:
// the current time (sub-window 205), the chart scale and the playback step
// (203), and the properties of a schedule (208). The event that ends a
// dialog is given back so that the caller can act on it (a click into the
// schedule window cancels a dialog and then does what a click does there).
//
// Invariants
//  - Every way out closes the dialog's sub-window.
//  - The caller's values change only after OK (the properties dialog's
//    switches and sizes excepted: they change as they are set).
#pragma once
#include <stdint.h>

#include "hlwaz/date.h"
#include "hlwaz/export.h"

// The reader of the dialogs' events: the point input (aqPoint) unless set;
// null puts it back.
typedef void (*ckEventReader)(int32_t* window, int32_t* event);
KV_EXPORT void ckSetEventReader(ckEventReader reader);
// The next event as the dialogs read it.
KV_EXPORT void ckReadEvent(int32_t* window, int32_t* event);

// The largest count of the scale dialog: kind 1 the chart scale (59
// minutes, 23 hours, 30 days, 11 months; 11 for a unit outside 1-4), kind 2
// the playback step (9999).
KV_EXPORT int32_t ckScaleLimit(int32_t kind, int32_t unit);
// Where a dialog of width x height asked for at (x, y) opens on a screen of
// screenWidth x screenHeight: flush with the right and bottom edges when it
// would pass them.
KV_EXPORT void ckPlaceDialog(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth,
                             int32_t screenHeight, int32_t* outX, int32_t* outY);

KV_BEGIN_C

// The current-time dialog at screen (x, y) on date (in and out; its time of
// day in the drawing's time unit). 0 OK; 1 cancelled; 2 (status 2) the
// dialog could not be opened.
KV_EXPORT int32_t ckTimeDialog(int32_t x, int32_t y, AzDateTime* date, int32_t* window, int32_t* event);
// The scale dialog at screen (x, y): kind 1 the chart scale, 2 the playback
// step; unit (1 minutes to 4 months) and count in and out. A unit outside 1-4
// shows no unit and stays unless one is chosen. 0 OK; 1 cancelled or (status
// 1) not opened.
KV_EXPORT int32_t ckScaleDialog(int32_t x, int32_t y, int32_t kind, int32_t* unit, int32_t* count, int32_t* window,
                                int32_t* event);
// The properties dialog of the schedule: the name (renamed in one undo step
// "工程表名称変更"), its span shown only, the label switch with the two label
// sizes (0 to 30) and the highlight switch. 0 when it ran; 1 (status 1) when
// sub-window 208 could not be opened or shown.
KV_EXPORT int32_t ckkopn(int32_t schedule, int32_t* window, int32_t* event);

KV_END_C
