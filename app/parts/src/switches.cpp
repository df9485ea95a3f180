// The two parts switches of the tool commands: the second outline of
// fittings in the 3D views (sub-window 297) and making the registered
// elements into a placement of their part (sub-window 282).
#include "parts/switches.h"

#include <cstring>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwa4/recmode.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "parts/content.h"
#include "parts/maintain.h"
#include "view/drawmode.h"
#include "view/memlimits.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

constexpr int32_t kOutlinePanel = 297, kPartifyPanel = 282;
constexpr int32_t kEnd = 999, kCancel = 3;
constexpr char kOn[] = " ON ", kOff[] = " OFF";
constexpr char kPartifyCaption[] = "部品登録時の部品化";

kv::parts::SwitchWait gWait = nullptr;

// The cell of the chosen side pressed, the other plain.
void paint(int32_t panel, bool on)
{
    bxCellTextBoxedSwapped(panel, 1, 1, 1, on ? 1 : 2, 3, on ? kOn : kOff, 4, 1, 3, 4, 1);
    bxCellTextBoxed(panel, 1, 1, 1, on ? 2 : 1, 0, on ? kOff : kOn, 4, 1, 3, 4, 1);
}

// The switch's dialogue: true when *on changed. A cell click sets its
// side; the right button, Esc or closing the panel end with event -1; an
// event on another window ends and is handed back. 2 the wait failed.
int32_t dialogue(int32_t panel, bool* on, int32_t* window, int32_t* event, void (*changed)(bool))
{
    for (;;) {
        int32_t n = 0, e = 0;
        double point[3] = {};
        if ((gWait ? gWait : aqPoint)(&n, &e, point) != 0) return 2;
        bxEscapeAsCancel(n, &e);
        if (e == kEnd) {
            *event = e;
            return 0;
        }
        if (e == kCancel || (n == panel && e == kEvClose)) {
            *event = -1;
            return 0;
        }
        if (n <= 0) continue;
        if (n != panel) {
            *window = n;
            *event = e;
            return 0;
        }
        if (e != kEvLeftDown) continue;
        int32_t s = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&s, &p, &f, &row, &column);
        if (s != panel || p != 1 || f != 1 || row != 1 || (column != 1 && column != 2)) continue;
        const bool chosen = column == 1;
        if (chosen == *on) continue;
        *on = chosen;
        paint(panel, *on);
        if (changed) changed(*on);
    }
}

void outlineChanged(bool on)
{
    fitHidePlanIn3D = on ? 0 : 1;
    int32_t shape = 0;
    myGetCursorShape(&shape);
    mySetCursorShape(1);
    awSetDrawModeAll14(1);
    abRedisplayDoorsWindows(2);
    awSetDrawModeAll14(0);
    mySetCursorShape(shape);
}

}  // namespace

namespace kv::parts {
void setSwitchWait(SwitchWait wait) { gWait = wait; }
}  // namespace kv::parts

extern "C" {

int32_t abFittingOutlineOff(void) { return fitHidePlanIn3D; }

int32_t abFittingOutlinePanel(int32_t* window, int32_t* event, int32_t* result)
{
    *result = 0;
    if (bxOpenWindow(kOutlinePanel) != 0) {
        *result = 1;
        return azerr = 1;
    }
    bool on = fitHidePlanIn3D == 0;
    paint(kOutlinePanel, on);
    if (bxhdsp(kOutlinePanel) != 0) {
        bxCloseWindow(kOutlinePanel);
        *result = 1;
        return azerr = 1;
    }
    const int32_t r = dialogue(kOutlinePanel, &on, window, event, outlineChanged);
    bxCloseWindow(kOutlinePanel);
    *result = r;
    return azerr = r;
}

int32_t abMakeIntoPartPanel(int32_t* window, int32_t* event)
{
    if (bxOpenWindow(kPartifyPanel) != 0) return kv::fail(azerr * 1000 + 1);
    if (bxhdsp(kPartifyPanel) != 0) {
        bxCloseWindow(kPartifyPanel);
        return kv::fail(azerr * 1000 + 1);
    }
    bxPaneText(kPartifyPanel, 1, 2, 5, 3, kPartifyCaption, int32_t(std::strlen(kPartifyCaption)), 1);
    const bool before = abMakeIntoPart == 1;
    bool on = before;
    paint(kPartifyPanel, on);
    const int32_t r = dialogue(kPartifyPanel, &on, window, event, nullptr);
    bxCloseWindow(kPartifyPanel);
    if (r != 0) return kv::fail(azerr * 1000 + 2);
    if (on != before) {
        abMakeIntoPart = on ? 1 : 0;
        // The switch is kept with the drawing.
        m_a4hflg(1);
    }
    return azerr = 0;
}

}  // extern "C"
