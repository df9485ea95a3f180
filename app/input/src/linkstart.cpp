// The point input's routines in the tables of the libraries it links (the
// shell's waits, the view core's picks, snaps and event reading, the
// graphics', solids' and toolkit's), and theirs in its own.
#include "internal.h"

#include <algorithm>
#include <cstring>

#include "db/coordsys.h"
#include "forms/events.h"
#include "forms/services.h"
#include "graphics/generators.h"
#include "graphics/services.h"
#include "input/coordbar.h"
#include "input/coordkeyin.h"
#include "input/divide.h"
#include "input/guides.h"
#include "input/interference.h"
#include "input/keypad.h"
#include "input/driver.h"
#include "input/feedback.h"
#include "input/height.h"
#include "input/pick.h"
#include "input/services.h"
#include "input/snaprecord.h"
#include "input/snapsearch.h"
#include "input/trace.h"
#include "menus/menuwin.h"
#include "menus/shortcuts.h"
#include "shell/driver.h"
#include "shell/script.h"
#include "shell/services.h"
#include "solid/services.h"
#include "view/dispoverlay.h"
#include "view/planeinput.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/events.h"

extern "C" int32_t aqSnapProj(double* distance);

namespace kv::input {
namespace {

// The view window whose GL canvas the last event came from (0 none), and
// the corner of its area inside that canvas.
int32_t gCanvasView = 0;
int32_t gCanvasLeft = 0, gCanvasTop = 0;

// The view window that shows the pixel (x, y) of a canvas: the synonym
// window of a sheet whose area holds it (they share the sheet's canvas),
// else the window the canvas belongs to; 0 none. *left, *top: the corner
// of its area in the canvas.
int32_t canvasView(kvui::Hwnd window, int32_t x, int32_t y, int32_t* left, int32_t* top)
{
    *left = *top = 0;
    if (!window) return 0;
    const auto& t = kv::view::table();
    int32_t owner = 0, first = 0;
    for (int32_t n = 1; n <= kv::view::kWindows; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        if (t.canvasWnd[i] != window) continue;
        if (first == 0) first = n;
        if (t.parentWin[i] <= 0) {
            if (owner == 0) owner = n;
            continue;
        }
        const auto& r = t.clientRect[i];
        const int32_t l = std::min(r[0], r[2]), tp = std::min(r[1], r[3]);
        if (x >= l && x < std::max(r[0], r[2]) && y >= tp && y < std::max(r[1], r[3])) {
            *left = l;
            *top = tp;
            return n;
        }
    }
    return owner != 0 ? owner : first;
}

// The points of the face the last snap took (state 5 or 8), from the trace.
void pickedPoints(double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    const int32_t state = aqGetLastPointState();
    if (state != 5 && state != 8) return;
    const double* t = aqSnapTraceWords();
    const int32_t used = SnapSettings[9];
    for (int32_t at = 0; at < used;) {
        const int32_t code = snapLow(t[at]), count = snapHigh(t[at]);
        if (count < 0 || at + count >= used) break;
        if ((code == 25 || code == 26) && count >= 1 && snapLow(t[at + 1]) == 8) {
            const int32_t values = std::min(snapHigh(t[at + 1]), count - 1);
            const int32_t n = std::min(values, capacity);
            if (n > 0) std::memcpy(out, t + at + 2, sizeof(double) * static_cast<size_t>(n));
            *words = n;
            return;
        }
        at += count + 1;
    }
}

void getPointInput(ViewPointInput* p)
{
    aqGetHoldFlag(&p->hold);
    aqGetHeightMode(&p->heightMode);
    double record[6] = {};
    int32_t state = 1;
    aqGetHeightState(&state, record);
    p->height = state == 1 ? 0.0 : record[2];
    p->constraint = aqGetTempState();
    double band[1];
    p->rubber = aqRubberBandStream(band, 0);
}

void setPointInput(const ViewPointInput* p)
{
    aqSetHoldFlag(p->hold);
    aqSetHeightMode(p->heightMode);
    if (p->heightMode == 2) {
        const double record[6] = {0, 0, p->height, 0, 0, 1};
        aqSetHeightState(2, record);
    }
    aqSetTempState(p->constraint);
    if (p->rubber == 0) aqSetRubberBand(0, nullptr, 0);
}

// A headless point wait that the script has nothing more for ends the input
// rather than waiting on an exhausted window layer; the GL canvas covers a
// view window's drawing pane: its mouse events are the pane's (sub-window
// 400 + n, pane 2, the canvas's pixels).
void readThroughCanvas(int32_t* source, int32_t* code)
{
    // A busy view command (scroll, zoom) reads its own clicks and moves.
    b1ScriptViewWait(viewBusy != 0, true);
    bxWaitEventCore(0, source, code);
    gCanvasView = 0;
    if (*source == 0 && *code != -1) {
        const int32_t at = myEventState().position;
        const int32_t x = static_cast<int16_t>(at & 0xFFFF), y = static_cast<int16_t>((at >> 16) & 0xFFFF);
        if (const int32_t n = canvasView(myEventState().window, x, y, &gCanvasLeft, &gCanvasTop); n != 0) {
            gCanvasView = n;
            *source = 400 + n;
        }
    }
    if (*code == -1 && b1ScriptQueuedWait()) {
        *source = 0;
        *code = 999;
    } else if (*code == -1 && b1ScriptWaitExhausted()) {
        b1RequestEnd();
        *source = 0;
        *code = 999;
    }
    b1ScriptViewWait(false);
}

void posThroughCanvas(int32_t sub, int32_t* pane, int32_t* x, int32_t* y)
{
    if (gCanvasView != 0 && sub == 400 + gCanvasView) {
        const int32_t at = myEventState().position;
        *pane = 2;
        *x = static_cast<int16_t>(at & 0xFFFF) - gCanvasLeft;
        *y = static_cast<int16_t>((at >> 16) & 0xFFFF) - gCanvasTop;
        return;
    }
    int32_t n = 0;
    bxEventPos(&n, pane, x, y);
}

}  // namespace

void startLinked()
{
    ShellServices shell = shellServices();
    KV_BIND(shell, aqPointSnap, aqPointSnap);
    KV_BIND(shell, aqPick, aqPick);
    KV_BIND(shell, aqSetRubberBand,
            [](int32_t type, const double* anchor) { aqSetRubberBand(type, anchor, anchor ? 1 : 0); });
    KV_BIND(shell, aqSnapBufferInit, [] { aqSnapBufferInit(); });
    KV_BIND(shell, aqSnapBufferFree, aqSnapBufferFree);
    KV_BIND(shell, aqToggleOption, aqToggleOption);
    KV_BIND(shell, aqInputNewCommand, aqInputNewCommand);
    KV_BIND(shell, aqSetInputOption, aqSetInputOption);
    // Command 629: the driver's event comes in and goes out.
    KV_BIND(shell, aqInterferenceCheck, [](int32_t* event, int32_t*) {
        int32_t source = 0;
        return aqInterferenceCheck(&source, event);
    });
    KV_BIND(shell, aqGetHoldFlag, [] {
        int32_t flag = 0;
        aqGetHoldFlag(&flag);
        return flag;
    });
    KV_BIND(shell, aqSetHoldFlag, aqSetHoldFlag);
    setShellServices(&shell);

    ViewServices view = awViewServices();
    KV_BIND(view, pointPick, aqPick);
    KV_BIND(view, pointSnap, aqPointSnap);
    // The acceleration panel's wait: the next event, no pick, no snap.
    KV_BIND(view, pointInput, aqPoint);
    KV_BIND(view, lastPointState, aqGetLastPointState);
    KV_BIND(view, pickedPoints, pickedPoints);
    KV_BIND(view, pickElements,
            [](int32_t n, const double* point, int32_t event, int32_t* keys, int32_t capacity, int32_t* count) {
                double v[3];
                *count = 0;
                if (awModelToView(a7CurrentCoordSystem(), point, 1, n, v) != 0) return;
                aqgpik(n, v, event, capacity, keys, count);
            });
    // The main wait reads through the view core's reader: its keys run the
    // shortcut files' items and the menus repaint their items, as they did
    // when the shell waited on its own.
    KV_BIND(view, shortcutKey, BSSINP);
    KV_BIND(view, getPointInput, getPointInput);
    KV_BIND(view, setPointInput, setPointInput);
    // While a command waits for a point the menus, strips and the native
    // menu bar take their window events first, as they do in the main wait:
    // a pick runs its item (999 ends the wait so that its command text
    // runs), a view window's strip button comes back as 400 + n, event 19.
    KV_BIND(view, toolbar, [](int32_t* source, int32_t* code) {
        // Native menu entries and tool-bar buttons (16, 32) may come from no
        // sub-window of the toolkit.
        const bool native = *code == 16 || *code == 32;
        if ((*source <= 0 && !(native && *source == 0)) || *code == -1 || *code == 999 || *code == 30 || *code == 307)
            return;
        int32_t n = *source, e = *code;
        bnMenuEvent(&n, &e);
        // A menu program ended by MNEND (3 out of an event that was not a
        // right press) leaves the rest of the item's text to the program
        // under it: the wait ends as another command's pick ends it.
        if (e == 3 && *code != 3) e = 999;
        if (e == 19) *source = n;
        *code = e;
    });
    // The view core's events are the toolkit's, read through the GL canvas
    // of a view window; a headless point wait that the script has nothing
    // more for ends the input rather than waiting on an exhausted window
    // layer.
    KV_BIND(view, readEvent, readThroughCanvas);
    KV_BIND(view, eventPos, posThroughCanvas);
    awSetViewServices(&view);

    // Point elements and line members divide through the point input.
    AgGenerators generators = agGenerators();
    KV_BIND(generators, aqgdvn, aqgdvn);
    agSetGenerators(&generators);

    GraphicsServices graphics = graphicsServices();
    KV_BIND(graphics, aqSnapStream, aqSnapBuffer);
    KV_BIND(graphics, aqGrowSnapStream, aqSnapBufferGrow);
    setGraphicsServices(&graphics);

    SolidServices solid = kv::solid::services();
    KV_BIND(solid, aqSnapProj, aqSnapProj);
    a8SetSolidServices(&solid);

    FormsServices forms = bxFormsServices();
    KV_BIND(forms, pointWait, [](int32_t* source, int32_t* code) {
        double point[3];
        return aqPoint(source, code, point);
    });
    bxSetFormsServices(&forms);
}

}  // namespace kv::input
