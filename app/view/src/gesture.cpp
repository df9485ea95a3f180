// Clicks, panning and gestures in view windows.
//
// Invariants
//  - One pan (middle press to middle release) and one gesture (right press
//    to right release) at most, both global; a gesture moving into another
//    window is dropped.
//  - The hold tests look at the queue without taking from it (only small
//    moves are taken out) and yield one millisecond after each empty look,
//    so the clock moves while nothing happens.
//  - A direction whose length is 0 or negative never queues its text.
#include "view/displayhooks.h"
#include "view/gesture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "cmdlang/levels.h"
#include "internal.h"
#include "kvui/window.h"
#include "menus/menuwin.h"
#include "view/boxcache.h"
#include "view/cursor.h"
#include "view/dispoverlay.h"
#include "view/dispswitch.h"
#include "view/gesture2.h"
#include "view/gestureline.h"
#include "view/placeswitch.h"
#include "view/subview.h"
#include "view/transform.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"
#include "view/windowophooks.h"
#include "view/winhooks.h"

// Turns mouse events of view windows into clicks, pans and eight-direction gestures.
// awWaitWinEvent reads an event and rewrites a view window's source, 401 to 500, as the negative
// window number with a view point. awueww takes such a negative source and hands presses, moves
// and releases to their handlers, which return 1 when the event is used up and 0 when it is passed
// on, at times with a new source and code. All handlers share the file-wide state below, so what a
// move or release does depends on what the earlier press left there.
int32_t panWin = 0;
int32_t panMoved = 0;
// 0 for no direction, 1 to 8 for the live direction, -1 while the pointer is in a direction whose
// row is switched off.
int32_t gestureState = 0;
int32_t leftHeld = 0;
int32_t rightGesture = 0;

namespace kv::view {
namespace {

// The start table; rows 7 and 8 (redo, undo) are switched on and off with
// the journal's state and run on release while on.
constexpr std::array<GestureRow, 8> kStartGestures{{
    {"BNPOPF 1;BNDPOP0 1, 'TOOLXX', 0;", 32, 0, true, true, -40, -100, -40, -30},
    {"BNPOPF 1;BNDPOP0 1, 'TOOLJ', 0;", 31, 0, true, true, -150, -150, -80, -40},
    {"", 0, 0, false, false, 0, 0, 0, 0},
    {"JWBCZ;", 6, 80, false, true, 0, 0, -80, -40},
    {"AWDPOP AWWID;", 13, 0, true, true, -50, 50, -50, -20},
    {"BNMAV3 '表示', 'レイヤー表';", 28, 55, false, true, 0, 0, 0, 0},
    {"B3REDO;", -7, 75, false, true, 0, 0, 0, 0},
    {"B3UNDO;", -7, 54, false, true, 0, 0, 0, 0},
}};
// Working copy of the start table. The sign of a row's length is its switch, so the length itself
// survives being switched off.
std::array<GestureRow, 8> gestures = kStartGestures;

constexpr uint32_t kLeftHold = 400, kRightHold = 800;
constexpr int32_t kHoldTolerance = 5, kGestureThreshold = 10;
constexpr int32_t kHandCursor = 52;

// Compared with 1 where it is used, so another nonzero value also leaves the two-button movement
// off.
int32_t bothButtonMove = 1;
int32_t gestureSwitch = 1;
int32_t longLeftPress = 0;
int32_t gestureWin = 0;
std::array<double, 3> gestureStart{};
// Nine entries so that directions 1 to 8 index it directly; entry 0 goes unused.
std::array<int32_t, 9> shown{};  // by direction
int32_t panX = 0, panY = 0;
int32_t panOverlayId = 0;
int32_t savedCursor = 0;
// One left press put aside by onLeftPress; awueww puts it in place of the next event it handles
// and clears held before dispatching.
struct Deferred {
    bool held = false;
    int32_t source = 0, code = 0;
    std::array<double, 3> point{};
} deferred;

bool held(void (*read)(int32_t*))
{
    int32_t down = 0;
    read(&down);
    return down != 0;
}

// Pixel of a view point of window n in its sheet window's canvas (or its own).
kvui::Point canvasPixel(int32_t n, const double* point)
{
    // A quarter pixel inward, so a point made from a pixel's corner gives
    // that pixel back under the truncation of the view-to-pixel mapping.
    const auto& e = T().viewExtents[n - 1];
    // At least 1, because both sizes divide below and a client area can be empty.
    const int32_t w = std::max(clientWidth(dcOwner(n)), 1), h = std::max(clientHeight(dcOwner(n)), 1);
    // With extents 200 units wide over 100 pixels, a pixel is 2 units and the nudge 0.5. It is
    // subtracted in y because view y grows upward and pixel y downward.
    const double nudged[3] = {point[0] + 0.25 * (e[2] - e[0]) / w, point[1] - 0.25 * (e[3] - e[1]) / h, point[2]};
    int32_t px[2] = {};
    awViewToPixels(n, nudged, 1, px);
    if (dcOwner(n) != n) {
        const auto& r = T().clientRect[n - 1];
        // A sub view's pixels count from its own rectangle, so its corner is added to reach the
        // owner's canvas; min finds that corner whichever way round the rectangle is stored.
        px[0] += std::min(r[0], r[2]);
        px[1] += std::min(r[1], r[3]);
    }
    return {px[0], px[1]};
}

kvui::Point screenPixel(int32_t n, const double* point)
{
    kvui::Point p = canvasPixel(n, point);
    kvui::clientToScreen(T().canvasWnd[dcOwner(n) - 1], &p);
    return p;
}

int32_t gestureWindowNumber(int32_t n) { return 400 + (awResizeWin != 0 ? awResizeWin : n); }

// Queues direction d's text with the popup at the screen point plus the
// offset; true when the menu interpreter says the input ends.
bool runGesture(int32_t n, int32_t d, kvui::Point at, int32_t dx, int32_t dy)
{
    const GestureRow& g = gestures[d - 1];
    // Set before the text is queued and run, since a text may name the variable, as direction 5's
    // does.
    winStoreHooks().setIntVariable("AWWID", gestureWindowNumber(n));
    bnSetNextPopupPos(at.x + dx, at.y + dy);
    bnUseNextPopupPos(1);
    acQueueCommandText(g.text, g.length);
    return scriptHooks().runMenuCommand() != 0;
}

void clearShown() { shown.fill(0); }

// n is the window the line was drawn in. gestureState stays as it is, so the right release still
// sees a live gesture and restores the cursor.
void dropGesture(int32_t n)
{
    awGestureLine(n, 0, nullptr);
    rightGesture = 0;
    bnPutBackPopup();
    clearShown();
}

enum class Hold { Click, Both, Moved, Held, Other };

// Watches the queue after a press at screen point `at` until the release
// `up`, the other button's press `other`, a move beyond the tolerance, or
// the hold time.
Hold watch(kvui::Point at, uint32_t up, uint32_t other, uint32_t holdMs)
{
    const uint32_t start = kvui::getTickCount();
    for (;;) {
        kvui::Msg m;
        // Looking without removing leaves the release or the other press queued for the normal
        // event reading to deliver afterwards.
        if (kvui::peekMessage(&m, nullptr, kvui::WM_MOUSEMOVE, kvui::WM_MOUSEWHEEL, kvui::PM_NOREMOVE)) {
            if (m.message == up) return Hold::Click;
            if (m.message == other) return Hold::Both;
            if (m.message != kvui::WM_MOUSEMOVE) return Hold::Other;
            // The halves are signed: 0xFFFE means -2, a point left of or above the client area.
            kvui::Point p{static_cast<int16_t>(m.lParam & 0xFFFF), static_cast<int16_t>((m.lParam >> 16) & 0xFFFF)};
            kvui::clientToScreen(m.hwnd, &p);
            // Measured from the press, not from the last move, so slow drift adds up: two moves of
            // 3 pixels make 6 and count as Moved.
            if (std::abs(p.x - at.x) > kHoldTolerance || std::abs(p.y - at.y) > kHoldTolerance) return Hold::Moved;
            // Without taking the small move out, the next look would find it again and the loop
            // would never reach the time test.
            kvui::peekMessage(&m, m.hwnd, kvui::WM_MOUSEMOVE, kvui::WM_MOUSEMOVE, kvui::PM_REMOVE);
            continue;
        }
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        if (kvui::getTickCount() - start >= holdMs) return Hold::Held;
        ajwSleep(1);
    }
}

// Runs the two-button view movement; 0 consumed, or passes on a 999.
int32_t viewMovement(int32_t* source, int32_t* code, double* point)
{
    const int32_t busy = viewBusy;
    viewBusy = 1;
    // The movement reads the window by number, and a press in a view
    // window (1-100) is answered from it again.
    int32_t window = *source < 0 ? -*source : *source;
    awscmn(&window, code, point);
    *source = window >= 1 && window <= 100 ? -window : window;
    viewBusy = busy;
    // With both marks cleared, the right release that follows is used up without a popup or a
    // gesture.
    leftHeld = rightGesture = 0;
    return *code == 999 ? 0 : 1;
}

// A pan takes precedence over a gesture. x and y are canvas pixels of the window's owner.
int32_t onMove(int32_t n, int32_t* source, int32_t* code, double* point, int32_t x, int32_t y)
{
    const bool middle = held(myEventMButton);
    if (middle && panWin != 0) {
        mySetCursorShape(kHandCursor);
        // The pointer has crossed into another window; going through screen coordinates makes x
        // and y comparable with panX and panY again.
        if (n != panWin) {
            kvui::Point p{x, y};
            kvui::clientToScreen(T().canvasWnd[dcOwner(n) - 1], &p);
            kvui::screenToClient(T().canvasWnd[dcOwner(panWin) - 1], &p);
            x = p.x, y = p.y;
        }
        aoSetDragFlag(1);
        const int32_t target = awResizeWin != 0 ? awResizeWin : panWin;
        windowHooks().scrollPixels(target, x - panX, y - panY);
        if (panFlags(panWin) & 1) aoPanOverlay(panWin, &panOverlayId);
        aoSetDragFlag(0);
        // Jitter of 1 or 2 pixels leaves panMoved at 0, so the release still counts as a click and
        // centres the view; 3 pixels on either axis make it a drag.
        if (std::abs(x - panX) > 2 || std::abs(y - panY) >= 3) {
            panMoved = 1;
            panX = x, panY = y;
        }
        return 1;
    }
    // Ends a pan whose release never reached awueww.
    if (!middle) panWin = 0;
    if (!leftHeld && !rightGesture) return 0;
    // The right button is up although no release was handled, so the gesture is cleaned up here
    // and the move passed on.
    if (!held(myEventRButton)) {
        if (gestureState != 0 || rightGesture) mySetCursorShape(savedCursor);
        gestureState = 0;
        rightGesture = 0;
        gestureWin = 0;
        awGestureLine(n, 0, nullptr);
        return 0;
    }
    if (n != gestureWin) {
        dropGesture(gestureWin);
        return 0;
    }
    // The move is used up, but no direction is followed while the left button is also down or
    // gestures are off.
    if (held(myEventLButton) || gestureSwitch != 1) return 1;
    // Recomputed on each move because the start is kept as a view point; the direction runs from
    // the press, so it can change as the pointer swings round.
    const kvui::Point start = canvasPixel(n, gestureStart.data());
    const int32_t direction = gestureDirection(x - start.x, y - start.y);
    const int32_t before = gestureState;
    if (direction == 0) {
        // A -1 is kept, and onRightRelease then uses up the release instead of passing it on as
        // code 3.
        if (gestureState > 0) gestureState = 0;
    } else if (gestures[direction - 1].length > 0) {
        gestureState = direction;
        mySetCursorShape(gestures[direction - 1].cursor);
    } else {
        gestureState = -1;
    }
    if (gestureState > 0 && gestureState != before) {
        const GestureRow& g = gestures[gestureState - 1];
        // Entering a row that waits for the release takes back the popup an earlier direction
        // opened, and lets that direction open it again.
        if (!g.onEnter) {
            bnPutBackPopup();
            clearShown();
        } else if (!shown[gestureState]) {
            shown[gestureState] = 1;
            // When the interpreter ends the input, the move is turned into code 999 from source
            // 400 + n and passed on.
            if (runGesture(n, gestureState, screenPixel(n, gestureStart.data()), g.moveDx, g.moveDy)) {
                *source = 400 + n;
                *code = 999;
                return 0;
            }
        }
    }
    (void)point;
    return 1;
}

int32_t onLeftPress(int32_t* source, int32_t* code, double* point, int32_t n)
{
    longLeftPress = 0;
    awGestureLine(n, 0, nullptr);
    // A left press cancels a live gesture. Clearing rightGesture makes the coming right release
    // run nothing.
    if (gestureState > 0) {
        mySetCursorShape(savedCursor);
        gestureState = 0;
        leftHeld = rightGesture = 0;
        return 1;
    }
    if (held(myEventRButton)) {
        leftHeld = 1;
        return 0;
    }
    if (S().deferredClickWanted()) {
        deferred = {true, *source, *code, {point[0], point[1], point[2]}};
        return 0;
    }
    // Click, Moved and Other all end as an ordinary press with leftHeld set; the message that
    // decided it is still queued.
    switch (watch(screenPixel(n, point), kvui::WM_LBUTTONUP, kvui::WM_RBUTTONDOWN, kLeftHold)) {
    case Hold::Held:
        longLeftPress = 1;
        leftHeld = 1;
        return 0;
    case Hold::Both:
        if (bothButtonMove == 1) return viewMovement(source, code, point);
        break;
    default: break;
    }
    leftHeld = 1;
    return 0;
}

int32_t onRightPress(int32_t* source, int32_t* code, double* point, int32_t n)
{
    gestureWin = n;
    rightGesture = 1;
    gestureState = 0;
    clearShown();
    if (leftHeld) {
        rightGesture = 0;
        return 0;
    }
    // Saved before any move can put a direction's cursor in its place.
    myGetCursorShape(&savedCursor);
    if (held(myEventLButton)) return 0;
    switch (watch(screenPixel(n, point), kvui::WM_RBUTTONUP, kvui::WM_LBUTTONDOWN, kRightHold)) {
    // The press is used up here; the queued release finds rightGesture set and gestureState 0, and
    // is passed on as the click.
    case Hold::Click: return 1;
    case Hold::Both:
        if (bothButtonMove == 1) return viewMovement(source, code, point);
        return 0;
    case Hold::Moved:
        // The press point, not the place where the tolerance was exceeded, so the gesture
        // threshold counts from the press.
        gestureStart = {point[0], point[1], point[2]};
        if (gestureSwitch == 1) awGestureLine(n, 1, point);
        return 1;
    case Hold::Held:
        // Dropping the mark makes the later release do nothing more than be used up.
        rightGesture = 0;
        *code = 23;
        return 0;
    case Hold::Other: return 0;
    }
    return 0;
}

int32_t onRightRelease(int32_t* source, int32_t* code, double* point, int32_t n)
{
    awGestureLine(n, 0, nullptr);
    if (gestureState != 0) mySetCursorShape(savedCursor);
    clearShown();
    if (rightGesture) {
        rightGesture = 0;
        leftHeld = 0;
        *code = 3;
        // A plain click opens the window's popup; a gesture switched off or
        // cancelled does nothing.
        if (gestureState == 0 || held(myEventLButton)) return 0;
        if (gestureState > 0 && gestures[gestureState - 1].onRelease) {
            const GestureRow& g = gestures[gestureState - 1];
            const int32_t d = gestureState;
            shown[d] = 1;
            // Cleared before the text runs, so both ways out leave no live gesture; d keeps the
            // direction.
            gestureState = 0;
            if (runGesture(n, d, screenPixel(n, point), g.releaseDx, g.releaseDy)) {
                *source = 400 + n;
                *code = 999;
                return 0;
            }
            return 1;
        }
    } else {
        leftHeld = 0;
    }
    gestureState = 0;
    return 1;
}

}  // namespace

// direction must be 1 to 8; the gestureState values 0 and -1 have no row.
const GestureRow& gestureRow(int32_t direction) { return gestures[direction - 1]; }

// Numbers run anticlockwise from 1 for up, with dy negative upward. An axis wins only when more
// than three times the other: (5, -40) gives 1, (-30, -40) gives 2, and (10, 30) is still diagonal
// and gives 6.
int32_t gestureDirection(int32_t dx, int32_t dy)
{
    const int32_t ax = std::abs(dx), ay = std::abs(dy);
    if (ax <= kGestureThreshold && ay <= kGestureThreshold) return 0;
    if (ay > 3 * ax) return dy < 0 ? 1 : 5;
    if (ax > 3 * ay) return dx < 0 ? 3 : 7;
    if (dx < 0) return dy < 0 ? 2 : 4;
    return dy > 0 ? 6 : 8;
}

// Resets values only, including the rows' switches; a gesture line, popup or cursor on screen is
// not touched.
void resetGestures()
{
    panWin = panMoved = gestureState = leftHeld = rightGesture = 0;
    gestures = kStartGestures;
    bothButtonMove = gestureSwitch = 1;
    longLeftPress = gestureWin = 0;
    gestureStart = {};
    shown.fill(0);
    panX = panY = panOverlayId = savedCursor = 0;
    deferred = {};
}

}  // namespace kv::view

using namespace kv::view;

int32_t awSetToolButtonEnabled(int32_t button, int32_t enabled)
{
    if (button < 1 || button > static_cast<int32_t>(gestures.size())) return 2;
    GestureRow& g = gestures[static_cast<size_t>(button - 1)];
    // Taking the absolute value first makes repeated calls harmless: redo's -7 becomes 7 and stays
    // 7. A row of length 0 stays off either way.
    g.length = enabled != 0 ? std::abs(g.length) : -std::abs(g.length);
    return 0;
}

void awWaitWinEvent(int32_t mode, int32_t retry, int32_t* source, int32_t* code, double* point, int32_t* flag,
                    int32_t* reserved, int32_t* flag2)
{
    (void)reserved;
    // The drawing slot at entry; 0, as when there is no current window, accepts an event from any
    // view window.
    const int32_t current = exists(awCurWin) ? T().drawingSlot[awCurWin - 1] : 0;
    if (flag) *flag = 0;
    if (mode == 1 && flag2) *flag2 = 0;
    for (;;) {
        do S().readEvent(source, code);
        while (*code == -1);
        // Events from elsewhere, and codes 11 to 18, go back with source and code unchanged and no
        // point computed.
        if (*source < 401 || *source > 500 || (*code >= 11 && *code <= 18)) return;
        int32_t pane = 0, x = 0, y = 0;
        S().eventPos(*source, &pane, &x, &y);
        if (pane != 2) return;
        const int32_t n = *source - 400;
        if (!exists(n)) return;
        *source = -n;
        const int32_t pixel[2] = {x, y};
        const bool sameKind =
            !exists(awCurWin) || (T().drawingSlot[n - 1] == current && T().kind[n - 1] == T().kind[awCurWin - 1]);
        if (sameKind) awcus1(n, pixel);
        awPixelsToView(n, pixel, 1, point);
        if (awRubberBandState.mode) awRubberBand(n, point);
        if (current == 0 || T().drawingSlot[n - 1] == current) return;
        // The window belongs to another drawing slot, but one of its sub views may match; the
        // first that does becomes the source.
        int32_t list[100], count = 0, cursor = 0;
        awEnumSubViews(n, list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i)
            if (T().drawingSlot[list[i] - 1] == current) {
                *source = -list[i];
                return;
            }
        // With retry 1 the event is discarded and the next one read; otherwise it is returned with
        // source -n despite the different slot.
        if (retry != 1) return;
    }
}

void awReadWinClick(int32_t* source, int32_t* code, double* point)
{
    int32_t flag = 0, reserved = 0, flag2 = 0;
    awWaitWinEvent(0, 1, source, code, point, &flag, &reserved, &flag2);
}

void awReadWinClick1(int32_t* source, int32_t* code, double* point)
{
    int32_t flag = 0, reserved = 0, flag2 = 0;
    awWaitWinEvent(0, 0, source, code, point, &flag, &reserved, &flag2);
}

void awReadWinClickM1(int32_t* source, int32_t* code, double* point, int32_t* flag, int32_t* reserved, int32_t* flag2)
{
    awWaitWinEvent(1, 1, source, code, point, flag, reserved, flag2);
}

void awReadWinClickM1Once(int32_t* source, int32_t* code, double* point, int32_t* flag, int32_t* reserved,
                          int32_t* flag2)
{
    awWaitWinEvent(1, 0, source, code, point, flag, reserved, flag2);
}

int32_t awueww(int32_t* source, int32_t* code, double* point)
{
    const int32_t n = -*source;
    if (!exists(n) || (partnerMaster != 0 && n == partnerMaster)) return 0;
    if (deferred.held) {
        *source = deferred.source;
        *code = deferred.code;
        // Copies three doubles, so point needs room for all three.
        std::memcpy(point, deferred.point.data(), sizeof deferred.point);
        deferred.held = false;
    }
    const kvui::Point pixel = canvasPixel(n, point);
    const int32_t x = pixel.x, y = pixel.y;
    switch (*code) {
    case 10: return onMove(n, source, code, point, x, y);
    case 2:
        // The press is used up without a pan starting, so panWin stays as it was.
        if (ViewNavOff != 0) return 1;
        panWin = n;
        panX = x, panY = y;
        mySetCursorShape(kHandCursor);
        return 1;
    case 5:
        if (panWin == 0) return 0;
        // A drag is finished in panWin, since the button may be released over another window.
        if (panMoved) {
            aoOverlayErase(panOverlayId);
            panOverlayId = 0;
            aoBoxCacheDrop(panWin);
            aoSetDragFlag(1);
            displayListHooks().repaint(panWin);
            aoSetDragFlag(0);
        } else if (n == panWin) {
            const int32_t target = awResizeWin != 0 ? awResizeWin : n;
            const int32_t flags = panFlags(target);
            setPanFlags(target, 0);
            // A middle click without a drag centres the view on the pointer: in an 800 by 600
            // client area, a click at (500, 200) scrolls by (-100, 100). The pan flags are 0
            // during the scroll and put back after it.
            windowHooks().scrollPixels(target, clientWidth(target) / 2 - x, clientHeight(target) / 2 - y);
            setPanFlags(target, flags);
        }
        panMoved = 0;
        mySetCursorShape(0);
        panWin = 0;
        return 1;
    case 1: return onLeftPress(source, code, point, n);
    case 4:
        // The left release also ends a right-button gesture in progress, then is passed on.
        leftHeld = rightGesture = gestureWin = 0;
        awGestureLine(n, 0, nullptr);
        return 0;
    case 3: return onRightPress(source, code, point, n);
    case 6: return onRightRelease(source, code, point, n);
    default: return 0;
    }
}

int32_t awGetBothButtonMove(void) { return bothButtonMove; }
int32_t awSetBothButtonMove(int32_t value) { return bothButtonMove = value; }
int32_t awGetGestureSwitch(void) { return gestureSwitch; }
int32_t awSetGestureSwitch(int32_t value) { return gestureSwitch = value; }
int32_t awGetLongLeftPress(void) { return longLeftPress; }
int32_t awGetMouseFlags(void) { return (leftHeld ? 1 : 0) | (rightGesture ? 2 : 0); }
void awSetMouseFlags(int32_t bits)
{
    // Bits above the lowest two are ignored: 6 clears leftHeld and sets rightGesture.
    leftHeld = bits & 1;
    rightGesture = (bits >> 1) & 1;
}
