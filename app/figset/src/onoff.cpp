// The ON/OFF switch window (sub-window 19) of SweepPickSwitch: two cells
// next to where the user last clicked, the current state pressed.
#include <cstring>

#include "figset/dialogs.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "input/api.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "hlwaz/status.h"

namespace {

constexpr int32_t kWindow = 19;

void drawCell(int32_t column, bool pressed)
{
    const char* text = column == 1 ? " OFF" : " ON ";
    if (pressed) bxDrawButtonCellPressed(kWindow, 1, 1, 1, column, 3, text, 4, 0, 0, 1);
    else bxDrawButtonCell(kWindow, 1, 1, 1, column, 0, text, 4, 0, 0, 1);
}

void draw()
{
    const bool on = SweepPickSwitch != 0;
    drawCell(1, !on);
    drawCell(2, on);
}

// Where the window goes: beside the last mouse event.
void place(int32_t* x, int32_t* y)
{
    int32_t n = 0, p = 0, ex = 0, ey = 0, main = 0;
    bxEventPos(&n, &p, &ex, &ey);
    bxMainWindowNumber(&main);
    if (n == main || n <= 0) {
        *x = 300;
        *y = 90;
        return;
    }
    int32_t wx = 0, wy = 0, ww = 0, wh = 0;
    bxWindowRect(n, &wx, &wy, &ww, &wh);
    *x = wx + ex - 55;
    *y = wy + ey - 20;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t apOnOffSwitch(int32_t* window, int32_t* event)
{
    int32_t x = 0, y = 0;
    place(&x, &y);
    struct Closer {
        ~Closer() { bxCloseWindow(kWindow); }
    } closer;
    if (bxMoveWindow(kWindow, x, y) != 0 || bxOpenWindow(kWindow) != 0) return kv::fail(4);
    draw();
    if (bxhdsp(kWindow) != 0) return kv::fail(4);
    for (;;) {
        int32_t n = 0, code = 0;
        if (kv::input::nextEvent(&n, &code) != 0) continue;  // a failed wait is asked again
        bxEscapeAsCancel(n, &code);
        if (code == 999) {
            *window = n;
            *event = code;
            return 0;
        }
        if (code == -1 || code == 30 || code == 31 || n < 0) continue;
        *window = n;
        *event = code;
        if (code == 3 || code == 9) {
            *event = -1;
            return 0;
        }
        if (n != kWindow) return 0;
        if (code == 15) {
            *event = -1;
            return 0;
        }
        if (code != 1) continue;
        int32_t sub = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&sub, &p, &f, &row, &column);
        if (sub != kWindow || p != 1 || f != 1) continue;
        const int32_t value = column == 1 ? 0 : column == 2 ? 1 : -1;
        if (value < 0) continue;
        const bool pressed = value == 0 ? SweepPickSwitch == 0 : SweepPickSwitch != 0;
        if (pressed) continue;
        SweepPickSwitch = value;
        draw();
    }
}

KV_EXPORT int32_t apOnOffPanel(int32_t* window, int32_t* event) { return apOnOffSwitch(window, event); }
KV_EXPORT int32_t apSweepAlignDialog(int32_t* window, int32_t* event) { return apOnOffSwitch(window, event); }

}  // extern "C"
