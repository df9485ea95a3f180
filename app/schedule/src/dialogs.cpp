// The current-time dialog (sub-window 205) and the scale dialog (203) of
// the schedule window, with their placement on the screen and the reader
// of their events.
#include "forms/lists.h"
#include "schedule/dialogs.h"

#include <algorithm>
#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "reftime.h"
#include "state.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/tables.h"

using kv::schedule::state;

namespace {

constexpr int32_t kScaleWindow = 203, kTimeWindow = 205;
constexpr const char* kUnits[4] = {"分", "時", "日", "月"};

kvui::Hwnd control(int32_t n, int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(n, p, f, &h);
    return h;
}

// Moves the dialog to (x, y), flush with the screen's right and bottom edges
// when it would pass them, and opens it; false when it could not be.
bool placeAndOpen(int32_t n, int32_t x, int32_t y)
{
    // The definition has to be loaded first, since the width and height used for the placement are
    // read from it. Any failing step returns false and leaves the closing to the caller.
    if (bxLoadWindowDef(n) != 0) return false;
    int32_t dx = 0, dy = 0, width = 0, height = 0, screenWidth = 0, screenHeight = 0;
    bxWindowRect(n, &dx, &dy, &width, &height);
    myScreenPixels(&screenWidth, &screenHeight);
    int32_t at[2] = {x, y};
    ckPlaceDialog(x, y, width, height, screenWidth, screenHeight, &at[0], &at[1]);
    if (bxMoveWindow(n, at[0], at[1]) != 0) return false;
    return bxOpenWindow(n) == 0;
}

void buttons(int32_t n)
{
    // OK sits in column 1 and CANCEL in column 2 of the same row; commonStep tells the buttons
    // apart by that column, so the two must change together.
    bxCellTextBoxed(n, 1, 1, 1, 1, 0, "  OK  ", 6, 1, 3, 4, 0);
    bxCellTextBoxed(n, 1, 1, 1, 2, 0, "CANCEL", 6, 1, 3, 4, 0);
}

// How one event of a dialog's loop ends it: not at all, OK or cancelled.
enum class Step { Wait, Ok, Cancel, Away };

// The rules both dialogs share; ignored is the change event of the
// dialog's own controls.
Step commonStep(int32_t n, int32_t window, int32_t* code, int32_t ignored)
{
    // This may rewrite the code, so it runs before the code is read.
    bxEscapeAsCancel(window, code);
    const int32_t c = *code;
    // 999 is what ckReadEvent gives when no event could be read. It ends the dialog whichever
    // window is named, ahead of the window test.
    if (c == 999) return Step::Away;
    // Idle events and mouse moves are passed over even from other windows; without this, moving
    // the pointer outside would end the dialog at the next test.
    if (c == kEvNone || c == kEvMouseMove) return Step::Wait;
    if (window != n) return Step::Away;
    if (c == kEvClose || c == kEvRightDown) return Step::Cancel;
    if (c == ignored) return Step::Wait;
    int32_t value = 0;
    // The value is fetched for key events alone; for other events it stays 0 and the Enter test on
    // it is not reached.
    if (c == kEvKey || c == kEvControlKey) bxEventValue(&value);
    if (c == kEvEnter || ((c == kEvKey || c == kEvControlKey) && value == kKeyEnter)) return Step::Ok;
    if (c == kEvLeftDown) {
        int32_t en = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&en, &p, &f, &row, &column);
        if (en == n && p == 1 && f == 1 && column == 1) return Step::Ok;
        if (en == n && p == 1 && f == 1 && column == 2) return Step::Cancel;
    }
    return Step::Wait;
}

// The dialog closed with the event that ended it left to the caller (its
// own events taken: -1).
int32_t finish(int32_t n, int32_t result, Step step, int32_t window, int32_t code, int32_t* outWindow,
               int32_t* outEvent)
{
    // Both the OK and the cancel paths end here, so the window is closed once. An event of another
    // window is handed on with its own window and code for the caller to act on.
    bxCloseWindow(n);
    *outWindow = step == Step::Away ? window : n;
    *outEvent = step == Step::Away ? code : -1;
    return result;
}

MyDateRecord pickerDate(const AzDateTime& d, int32_t flag)
{
    // With flag 1 the time counts seconds, otherwise minutes: 34200 seconds become 570 minutes,
    // shown as 9:30. The clamps keep the record valid for the picker, so 1440 minutes show as
    // 23:00.
    const int32_t minutes = flag == 1 ? d.time / 60 : d.time;
    MyDateRecord r;
    r.year = d.year;
    r.month = d.month;
    r.day = d.day;
    r.hour = static_cast<int8_t>(std::clamp(minutes / 60, 0, 23));
    r.minute = static_cast<int8_t>(std::clamp(minutes % 60, 0, 59));
    r.second = 0;
    return r;
}

}  // namespace

void ckSetEventReader(ckEventReader reader) { state().reader = reader; }

void ckReadEvent(int32_t* window, int32_t* event)
{
    // An installed reader replaces aqPoint entirely, and its events are passed on unchanged.
    // Without one, a failed read becomes 999, which ends a dialog's loop.
    if (const ckEventReader r = state().reader) {
        r(window, event);
        return;
    }
    double point[3] = {};
    if (aqPoint(window, event, point) != 0) *event = 999;
}

int32_t ckScaleLimit(int32_t kind, int32_t unit)
{
    // Largest counts for units 1 to 4, in the order of kUnits. Kind 2 ignores the unit, and a unit
    // outside the four shares the limit 11 of the last one.
    static constexpr int32_t kChart[4] = {59, 23, 30, 11};
    if (kind == 2) return 9999;
    return unit >= 1 && unit <= 4 ? kChart[unit - 1] : 11;
}

// Each axis is handled alone: x 1800 with width 300 on a screen 1920 wide becomes 1620. A screen
// size of 0 leaves the position as asked.
void ckPlaceDialog(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight,
                   int32_t* outX, int32_t* outY)
{
    *outX = screenWidth > 0 && x + width > screenWidth ? screenWidth - width : x;
    *outY = screenHeight > 0 && y + height > screenHeight ? screenHeight - height : y;
}

KV_BEGIN_C

int32_t ckTimeDialog(int32_t x, int32_t y, AzDateTime* date, int32_t* window, int32_t* event)
{
    int32_t w = 0, e = 0;
    // Null outputs are pointed at locals, so finish can write through both without testing them.
    if (!window) window = &w;
    if (!event) event = &e;
    const int32_t n = kTimeWindow;
    if (!date || !placeAndOpen(n, x, y)) {
        bxCloseWindow(n);
        return kv::fail(2);
    }
    // The flag is taken once, so the time is converted back on OK by the same rule it was shown
    // with.
    const kv::schedule::Reference ref = kv::schedule::reference();
    buttons(n);
    kvui::Hwnd day = control(n, 2, 1), time = control(n, 2, 2);
    ajwDateSetFormat(time, "tt hh':'mm");
    const MyDateRecord shown = pickerDate(*date, ref.flag);
    ajwDateSetTime(day, &shown);
    ajwDateSetTime(time, &shown);
    if (bxhdsp(n) != 0) {
        bxCloseWindow(n);
        return kv::fail(2);
    }
    for (;;) {
        int32_t source = 0, code = -1;
        ckReadEvent(&source, &code);
        // Changes in the pickers are waited through, as their values are read together on OK.
        const Step step = commonStep(n, source, &code, kEvDateChanged);
        if (step == Step::Wait) continue;
        // Cancelling or leaving returns 1 with the caller's date untouched.
        if (step != Step::Ok) return finish(n, 1, step, source, code, window, event);
        // The day comes from one picker and the clock time from the other. Both records start from
        // the values shown at opening.
        MyDateRecord d = shown, t = shown;
        ajwDateGetTime(day, &d);
        ajwDateGetTime(time, &t);
        date->year = d.year;
        date->month = d.month;
        date->day = d.day;
        // The reverse of pickerDate: 9:30 gives 570, or 34200 when flag is 1. Seconds are not
        // kept, so 34245 comes back as 34200 even if nothing was changed.
        date->time = (t.hour * 60 + t.minute) * (ref.flag == 1 ? 60 : 1);
        return finish(n, 0, step, source, code, window, event);
    }
}

int32_t ckScaleDialog(int32_t x, int32_t y, int32_t kind, int32_t* unit, int32_t* count, int32_t* window,
                      int32_t* event)
{
    int32_t w = 0, e = 0;
    if (!window) window = &w;
    if (!event) event = &e;
    const int32_t n = kScaleWindow;
    if (!unit || !count || !placeAndOpen(n, x, y)) {
        bxCloseWindow(n);
        return kv::fail(1);
    }
    buttons(n);
    kvui::Hwnd combo = control(n, 2, 1), edit = control(n, 3, 1), upDown = control(n, 3, 2);
    myComboClear(combo);
    for (const char* text : kUnits) {
        int32_t at = 0;
        myComboAdd(combo, text, &at);
    }
    // A unit the dialog does not offer (years) is kept unless one is chosen.
    int32_t chosen = *unit;
    // Units count from 1 and list entries from 0. Unit 5 selects nothing, and chosen still holds 5
    // when OK is pressed.
    myComboSetSel(combo, chosen >= 1 && chosen <= 4 ? chosen - 1 : -1);
    ajwUpDownSetBuddy(upDown, edit);
    ajwUpDownSetRange(upDown, 1, ckScaleLimit(kind, chosen));
    ajwUpDownSetPos(upDown, std::clamp(*count, 1, ckScaleLimit(kind, chosen)));
    if (bxhdsp(n) != 0) {
        bxCloseWindow(n);
        return kv::fail(1);
    }
    for (;;) {
        int32_t source = 0, code = -1;
        ckReadEvent(&source, &code);
        // Taken before commonStep because choosing a unit changes the dialog and keeps it open.
        if (source == n && code == kEvComboSelect) {
            bxFocusWindow(n);
            int32_t selected = -1;
            myComboGetSel(combo, &selected);
            // A selection event with no entry selected closes the dialog as cancelled, with unit
            // and count unchanged.
            if (selected < 0) return finish(n, 1, Step::Cancel, source, code, window, event);
            chosen = selected + 1;
            int32_t value = 1;
            ajwUpDownGetPos(upDown, &value);
            // The limit follows the new unit, and the current count is pulled into it: going from
            // unit 1 to unit 2 with 45 set leaves 23, unless kind is 2.
            const int32_t limit = ckScaleLimit(kind, chosen);
            ajwUpDownSetRange(upDown, 1, limit);
            ajwUpDownSetPos(upDown, std::clamp(value, 1, limit));
            continue;
        }
        const Step step = commonStep(n, source, &code, kEvScroll);
        if (step == Step::Wait) continue;
        if (step != Step::Ok) return finish(n, 1, step, source, code, window, event);
        // The count starts from the caller's value and is clamped once more after reading, so what
        // is stored lies between 1 and the limit of the chosen unit. Unit and count are stored on
        // OK alone.
        int32_t value = *count;
        ajwUpDownGetPos(upDown, &value);
        *unit = chosen;
        *count = std::clamp(value, 1, ckScaleLimit(kind, chosen));
        return finish(n, 0, step, source, code, window, event);
    }
}

KV_END_C
