// The schedule window, sub-window 202: its layout from the window size, and
// the fit modes and the time extent that choose the chart's scale.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkWindow = 202 };

// The rows that fit a window: the size asked for in, the size laid out,
// the row height and the rows of each area out.
struct ckRowFit {
    int32_t width = 0, height = 0, rowHeight = 20;
    int32_t general = 0, special = 0;
};

KV_BEGIN_C

// The row fitting of the layout for a window of width x height in fit mode
// fitMode with specialShown special rows shown before; rowHeight is the
// height to keep in the whole-schedule fit, rows the rows of both areas.
KV_EXPORT ckRowFit ckFitRows(int32_t width, int32_t height, int32_t fitMode, int32_t rowHeight, int32_t specialShown,
                             int32_t rows);
// Defines sub-window 202 from its size and opens it. 0; 1 (status 1) when
// the definition or the opening failed, the window closed then.
KV_EXPORT int32_t ckLayoutWindow(void);
// The recording mode of the play bar: 1 on, 0 off.
KV_EXPORT int32_t ckRecordMode(void);
KV_EXPORT void ckSetRecordMode(int32_t on);
// The fit mode's scale from the sizes of fields 6 and 8 of 202: 0 leaves the
// fit, 4 month, 6 week, 10 the whole schedule. 0; 1 the whole-schedule fit
// finds no rows or the column unit is invalid.
KV_EXPORT int32_t ckFitView(int32_t mode);
// The current schedule's earliest start and latest end from its rows and
// tasks, stored as words 1 and 2 of its data record; an empty schedule spans
// one unit from 08:00 tomorrow.
KV_EXPORT void ckExtents(void);
// A point of pane 1 of the schedule window on the screen; itself when the
// window is not open.
KV_EXPORT void ckPaneToScreen(int32_t x, int32_t y, int32_t* screenX, int32_t* screenY);

KV_END_C
