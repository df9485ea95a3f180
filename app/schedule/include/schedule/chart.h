// The chart of the schedule window: time to x and rows to y, over the view
// state the window fills (row tables, scale, fit mode, field rectangles).
// The state is defined here so the geometry works without a window.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

enum { kCkRowCapacity = 1024 };

// Fields of pane 1 of the schedule window: 4 time scale, 5 general names,
// 6 general chart, 7 special names, 8 special chart.
struct ckField {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

struct ckViewState {
    // Row tables in display order.
    int32_t general[kCkRowCapacity] = {};
    int32_t generalCount = 0, firstGeneral = 0, generalShown = 0;
    int32_t special[kCkRowCapacity] = {};
    int32_t specialCount = 0, firstSpecial = 0, specialShown = 0;
    // Scale: unit 1 minute, 2 hour, 3 day, 4 month, 5 year.
    int32_t unit = 3, perColumn = 1, columnWidth = 40, rowHeight = 20;
    // Fit mode 0 none, 4 month, 6 week, 10 whole schedule; the scale and
    // scroll positions to return to when it is left.
    int32_t fitMode = 0, savedUnit = 3, savedPerColumn = 1;
    int32_t savedSpecialShown = 0, savedFirstColumn = 0, savedFirstGeneral = 0;
    int32_t origin = 0, firstColumn = 0, visibleColumns = 0, columnCount = 0;
    int32_t leftTime = 0, rightTime = 0;
    // The schedule's earliest start and latest end.
    int32_t scheduleStart = 0, scheduleEnd = 0;
    ckField field[9] = {};
    // The window size and the playback settings saved with the schedule.
    int32_t windowWidth = 0, windowHeight = 0;
    int32_t showNames = 0, highlight = 0;
    float labelB = 6.0f, labelA = 6.0f;
    int32_t playUnit = 2, playCount = 1;
    // The pointer in pane 1 (the window's input keeps it).
    int32_t pointerX = 0, pointerY = 0;
};

// The module's view state.
KV_EXPORT ckViewState& ckView();

KV_BEGIN_C

// Start and end time of column n (n may be negative).
KV_EXPORT void ckColumnTimes(int32_t n, int32_t* start, int32_t* end);
// The time under x in the chart whose left edge is field's.
KV_EXPORT void ckXToTime(int32_t window, int32_t pane, int32_t field, int32_t x, int32_t* t);
// The x of time t in the chart whose left edge is field's (the inverse of
// ckXToTime).
KV_EXPORT int32_t ckTimeToX(int32_t window, int32_t pane, int32_t field, int32_t t);
// The column of x (flag 1) or of time value (flag 0) in the time scale.
KV_EXPORT void ckXToColumn(int32_t flag, int32_t value, int32_t* column);
// Left and right time of the general chart field.
KV_EXPORT void ckVisibleTimes(void);
// The origin from time t (aligned to the scale) and the column count.
KV_EXPORT void ckSetOrigin(int32_t t);
// In month fit: the first visible column and the origin moved to a month start.
KV_EXPORT void ckAlignMonth(void);
// The bar of a task in the general chart field: clip -1 left, 1 right, 0
// inside; 9 both when the task has no times.
KV_EXPORT void ckTaskXRange(int32_t task, int32_t* x0, int32_t* x1, int32_t* startClip, int32_t* endClip);
// The y extent of a row's bar: clip 0 shown, -1 above, 1 below.
KV_EXPORT void ckGeneralRowY(int32_t row, int32_t* y0, int32_t* y1, int32_t* clip);
KV_EXPORT void ckSpecialRowY(int32_t row, int32_t* y0, int32_t* y1, int32_t* clip);
// The task under the pointer in field 6 or 8: part 1 body, 2 start edge, 3
// end edge; task and part 0 without a hit.
KV_EXPORT void ckHitTask(int32_t wholeRow, int32_t field, int32_t cellRow, int32_t* task, int32_t* part);
// The nearest quarter column to a pixel (byPixel 1) or time.
KV_EXPORT void ckSnapTime(int32_t byPixel, int32_t v, int32_t* out);
// The XOR outline of dragged rows of field 5 or 7, moved by dy; the lines
// kept (x1, y1, x2, y2 each) up to capacity lines.
KV_EXPORT void ckDrawRowOutline(int32_t field, const int32_t* rows, int32_t n, int32_t dx, int32_t dy, int32_t* lines,
                                int32_t capacity, int32_t* count);
// Draws kept lines again (which erases them).
KV_EXPORT void ckDrawLines(int32_t field, const int32_t* lines, int32_t count);
// Where the outline lines go: the window draws each (x1, y1, x2, y2) in XOR
// mode, solid, 1 pixel, black; null while no window is there.
typedef void (*ckLineDrawer)(int32_t field, const int32_t* line);
KV_EXPORT void ckSetLineDrawer(ckLineDrawer drawer);

KV_END_C
