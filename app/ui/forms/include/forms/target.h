// The current-target path (sub-window, pane, entry) through which attribute
// tables fill cells and draw grid lines; relief borders and bevels around
// fields and cells, texts at offsets; small panel helpers (plain field
// rectangles, the control entries of a pane, UTF-16 field texts); the
// progress window's poll for cancel; the calendar window.
//
// Invariants
//  - The path's depth is 0 to 3; level k is set only while the depth is at
//    least k - 1, and setting it drops every deeper level.
//  - Every operation is safe against a missing target, sub-window, pane,
//    field or control: it draws nothing and returns its code.
//  - bxProgressPoll takes at most one queued press and never waits.
#pragma once
#include <cstdint>

#include "forms/pool.h"
#include "hlwaz/export.h"
#include "kvui/window.h"
#include "window/winops.h"

using kvui::Hwnd;

inline constexpr int32_t kBxProgressWindow = 1;
inline constexpr int32_t kBxCalendarWindow = 199;

struct BxTarget {
    int32_t depth = 0;
    int32_t number[3] = {};
    int32_t record[3] = {};
    Hwnd window[3] = {};
};
const BxTarget& bxTarget();
void bxResetTarget();
// Forgets the last position shown on the progress window (start value 0).
void bxResetProgressPoll();

extern "C" {
// 0; 1 too deep or no parent record; 2 the number names nothing; 3 level not 1-3.
KV_EXPORT int32_t bxSetTarget(int32_t level, int32_t number);
// 0; 1 no level-3 target or no such cell.
KV_EXPORT int32_t bxTargetCellText(int32_t row, int32_t column, int32_t fill, const char* text, int32_t length,
                                   int32_t textColour, int32_t multiLine, int32_t alignment);
// 0; 1 no level-3 target.
KV_EXPORT int32_t bxksen(int32_t penWidth, int32_t penStyle, int32_t colour);

// 0; 2 (azerr 2) a number not positive, no pane window, or an empty field.
KV_EXPORT int32_t bxSunkenFieldBorder(BxWindowNo n, int32_t p, int32_t f);
KV_EXPORT int32_t bxRaisedFieldBorder(BxWindowNo n, int32_t p, int32_t f, int32_t full);
KV_EXPORT void bxCellBevel(int32_t type, BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column,
                           int32_t colourA, int32_t colourB);
KV_EXPORT void bxGridCellBevelSunken(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                     int32_t b);
KV_EXPORT void bxGridCellBevelRaised(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                     int32_t b);
KV_EXPORT void bxListCellBevelSunken(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                     int32_t b);
KV_EXPORT void bxListCellBevelRaised(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                     int32_t b);
KV_EXPORT void bxGridCellBevelSunkenWide(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                         int32_t b);
KV_EXPORT void bxGridCellBevelRaisedWide(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t a,
                                         int32_t b);
KV_EXPORT void bxCellTextFillAt(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                const char* text, int32_t length, int32_t dx, int32_t dy, int32_t textColour);
KV_EXPORT void bxCellTextStripAt(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, int32_t fill,
                                 const char* text, int32_t length, int32_t dx, int32_t dy, int32_t textColour);
KV_EXPORT void bxCellTextRgb(BxWindowNo n, int32_t p, int32_t f, int32_t row, int32_t column, const char* text,
                             int32_t length, const int32_t* rgb);
// 0; 1 the pane is of kind 0 or 2 (or missing); 2 no window.
KV_EXPORT int32_t bxRemoveCellTip(BxWindowNo n, int32_t p, int32_t f, int32_t toolId);

// 0; 1 no such pane; 2 not a canvas, a control entry, or the store failed.
KV_EXPORT int32_t bxDefineFieldRect(BxWindowNo n, int32_t p, int32_t f, int32_t x, int32_t y, int32_t width,
                                    int32_t height);
// 0; 2 no such pane; 3 the pane carries no controls.
KV_EXPORT int32_t bxgino(BxWindowNo n, int32_t p, int32_t* numbers, int32_t capacity, int32_t* count,
                         int32_t* cursor);
KV_EXPORT void bxSetScrollBarPos(BxWindowNo n, int32_t p, int32_t f, int32_t position);
KV_EXPORT void bxSetFieldTextW(BxWindowNo n, int32_t p, int32_t f, const char16_t* text, int32_t length,
                               int32_t limit);
KV_EXPORT void bxFocusTextW(int32_t* n, int32_t* p, int32_t* f, char16_t* buffer, int32_t capacity, int32_t* length);
// 1 the user asked to cancel; 0 go on.
KV_EXPORT int32_t bxProgressPoll(int32_t position);
// The interrupt poll of long passes (the hidden-surface kernel's): the count
// shown in the progress window's field (1, 2, 1) when it changed, 1 when a
// pending left press hits its interrupt field (1, 3, 1) or its close box.
// The progress poll under the name the passes call it by.
KV_EXPORT int32_t bxInterruptPoll(int32_t count);
KV_EXPORT int32_t bxCalendarOpen(void);
KV_EXPORT void bxCalendarClose(void);
KV_EXPORT int32_t bxCalendarGet(CalendarDate* date);
KV_EXPORT int32_t bxCalendarSet(const CalendarDate* date);
KV_EXPORT void bxPaneBackColour(BxWindowNo n, int32_t p, int32_t* colour);
KV_EXPORT void bxPoolWord12(int32_t record, int32_t* value);
}
