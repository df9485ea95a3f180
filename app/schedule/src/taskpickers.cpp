// The start and end pickers of the task dialogs and their placement.
#include "taskpickers.h"

#include <algorithm>

#include "forms/lists.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "kvui/window.h"
#include "reftime.h"
#include "schedule/dialogs.h"
#include "schedule/records.h"
#include "schedule/window.h"
#include "window/controls.h"
#include "window/tables.h"

namespace kv::schedule {

namespace {

// Converts between task times in the reference unit and the date records of the controls:
// showTaskTimes sends the stored times out and pickedTaskTime reads the edited ones back. The two
// must scale the time of day alike, or an unchanged time would shift. Picker pairs are numbered
// 2k+1 for the date and 2k+2 for the time. Placement is separate and works on window rectangles
// alone.
constexpr int32_t kTimes = 11;

kvui::Hwnd picker(int32_t window, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(window, kTimes, f, &h);
    return h;
}

}  // namespace

void showTaskTimes(int32_t window, int32_t task)
{
    const int32_t d = ckTaskData(task);
    if (d == 0 || m_a4gdsz(d) < 2) return;
    const Reference ref = reference();
    for (int32_t k = 0; k < 2; ++k) {
        const AzDateTime at = toDate(ref, m_a4gd(d, 1 + k));
        // With flag 1 the time of day has 60 units to the minute: 34200 / 60 gives 570, which
        // splits into hour 9 and minute 30.
        const int32_t minutes = ref.flag == 1 ? at.time / 60 : at.time;
        MyDateRecord r;
        r.year = static_cast<int16_t>(at.year), r.month = static_cast<int8_t>(at.month);
        r.day = static_cast<int8_t>(at.day);
        r.hour = static_cast<int8_t>(std::clamp(minutes / 60, 0, 23));
        r.minute = static_cast<int8_t>(std::clamp(minutes % 60, 0, 59));
        ajwDateSetTime(picker(window, 2 * k + 1), &r);
        ajwDateSetTime(picker(window, 2 * k + 2), &r);
    }
    // The pickers of a dialog placed after it opened stay blank until they
    // are painted again.
    for (int32_t f = 1; f <= 4; ++f) {
        kvui::invalidateRect(picker(window, f), nullptr, true);
        kvui::updateWindow(picker(window, f));
    }
}

int32_t pickedTaskTime(int32_t window, int32_t k)
{
    MyDateRecord day, time;
    ajwDateGetTime(picker(window, 2 * k + 1), &day);
    ajwDateGetTime(picker(window, 2 * k + 2), &time);
    const Reference ref = reference();
    AzDateTime at{};
    at.year = day.year, at.month = day.month, at.day = day.day;
    const int32_t minutes = time.hour * 60 + time.minute;
    at.time = ref.flag == 1 ? minutes * 60 : minutes;
    return toTime(ref, at);
}

void placeBesideSchedule(int32_t window)
{
    int32_t x = 0, y = 0, w = 0, h = 0, dw = 0, dh = 0, dx = 0, dy = 0, sw = 0, sh = 0;
    bxWindowRectScreen(kCkWindow, &x, &y, &w, &h);
    bxWindowRect(window, &dx, &dy, &dw, &dh);
    myScreenPixels(&sw, &sh);
    // Asks for a spot 8 pixels right of the schedule window, so x 100 and w 600 give 708;
    // ckPlaceDialog gets the dialog and screen sizes and returns the place in dx and dy.
    ckPlaceDialog(std::max(x + w + 8, 0), std::max(y, 0), dw, dh, sw, sh, &dx, &dy);
    bxMoveWindow(window, dx, dy);
}

}  // namespace kv::schedule
