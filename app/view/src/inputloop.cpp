// The view input loop.
//
// Invariants
//  - "AWINPX" is on the program stack exactly while the loop runs, and the
//    event pump's release, motion and wheel switches are given back on
//    every return.
//  - Command arguments are checked before use: window numbers 1..100 and
//    open, option words within the nine of viewOptions, texts within their
//    259 bytes.
//  - A release reaches only a caller that had release or motion events on.
#include "forms/messages.h"
#include "view/hooks.h"
#include "view/inputloop.h"

#include <algorithm>
#include <cstring>

#include "cmdlang/levels.h"
#include "forms/guidance.h"
#include "hlwa4/recmode.h"
#include "internal.h"
#include "kvui/window.h"
#include "view/cursor.h"
#include "view/drawmode.h"
#include "view/movedialog.h"
#include "view/placeswitch.h"
#include "view/planepanel.h"
#include "view/rotate.h"
#include "view/reader.h"
#include "view/resize.h"
#include "view/scroll.h"
#include "view/strip2.h"
#include "view/switch.h"
#include "view/tiling.h"
#include "view/toolkithooks.h"
#include "view/viewcmd.h"
#include "view/viewmemory.h"
#include "view/windowophooks.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/tables.h"
#include "window/winops.h"
#include "shell/api.h"
#include "view/winhooks.h"
#include "view/winslots.h"

int32_t walkFlags = 0;
// A window number waiting to become the source of a coming fetch. Commands 36 and 112 set it;
// fetch uses it once and clears it.
int32_t cmdTargetWin = 0;

namespace kv::view {
namespace {

// The main frame reports its events under this source number; view sub-windows use 401 to 500,
// which is the window number plus 400.
constexpr int32_t kMainSub = 151;
constexpr int32_t kMaxArguments = 50;
constexpr int32_t kMaxText = 259;

// The program id is looked up on the first call and kept until resetInputLoop sets it back to 0.
int32_t gProgram = 0;

// The loop is a small state machine. Read waits for input, Examine decides what an event means,
// Fetch runs queued commands, and Return tries to leave, though its filters can still send the
// loop back to Read.
enum class Step { Read, Examine, Fetch, Return };

// Source, event and point belong to the caller and are written in place. A command therefore
// passes its result to the next examine step by changing the event.
struct Loop {
    const char* routine;
    int32_t entry;
    int32_t* source;
    int32_t* event;
    double* point;
    int32_t* extra1;
    int32_t* extra2;
    int32_t* extra3;
    // "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ", looked up when command 109 first needs it (0 not yet).
    int32_t stripMenuId = 0;
    // The fetched command.
    int32_t number = 0, count = 0;
    void* arguments[kMaxArguments] = {};
    // Kinds 1, 2 and 3 mark a 32-bit integer, a float and a double; a negative kind is a text of
    // that many bytes.
    int32_t kinds[kMaxArguments] = {};
};

bool resizeActive() { return awResizeSheet > 0 || awResizeWin != 0; }
void endResize()
{
    if (resizeActive()) awEndSubViewResize();
}

// A missing, null or text argument reads as 0, and fractions are cut towards zero, so 2.9 gives 2
// and -2.9 gives -2. The count test comes first because the arrays are not cleared between
// commands.
int32_t argInt(const Loop& l, int k)
{
    if (k >= l.count || !l.arguments[k]) return 0;
    switch (l.kinds[k]) {
    case 1: return *static_cast<const int32_t*>(l.arguments[k]);
    case 2: return static_cast<int32_t>(*static_cast<const float*>(l.arguments[k]));
    case 3: return static_cast<int32_t>(*static_cast<const double*>(l.arguments[k]));
    default: return 0;
    }
}

// Writes back through the argument's own type, so a command can return a number whichever numeric
// kind it was given. A missing or text argument is left alone.
void setArg(const Loop& l, int k, int32_t value)
{
    if (k >= l.count || !l.arguments[k]) return;
    switch (l.kinds[k]) {
    case 1: *static_cast<int32_t*>(l.arguments[k]) = value; break;
    case 2: *static_cast<float*>(l.arguments[k]) = static_cast<float>(value); break;
    case 3: *static_cast<double*>(l.arguments[k]) = value; break;
    default: break;
    }
}

// Entries 1 and 3 take menu input, 2 and 4 any input; 3 and 4 also fill the three extra values.
void read(Loop& l)
{
    switch (l.entry) {
    case 2: awAnyInput(l.source, l.event, l.point); break;
    case 3: awMenuInputEx(l.source, l.event, l.point, l.extra1, l.extra2, l.extra3); break;
    case 4: awAnyInputEx(l.source, l.event, l.point, l.extra1, l.extra2, l.extra3); break;
    default: awMenuInput(l.source, l.event, l.point); break;
    }
}

// Hands on a main frame state that was held back: 0 becomes event 11, 1 becomes 13 and other
// values 12. Setting it to -1 afterwards makes the replay happen once.
void mainShowReplay()
{
    int32_t state = -1;
    myGetMainShow(&state);
    if (state < 0) return;
    int32_t shown = state == 0 ? 11 : state == 1 ? 13 : 12;
    awMainFrameResized(kMainSub, &shown);
    mySetMainShow(-1);
}

// The frame's area on screen is the source of truth here: it is measured first and then given to
// the window as its new size.
void frameArea(int32_t n, int32_t type)
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    myWindowArea(T().frameWnd[n - 1], &x, &y, &w, &h);
    windowOpHooks().resizeWinArea(n, x, y, w, h, type);
}

// Makes n current; 999 to the caller when the switch queued its refresh.
Step activate(const Loop& l, int32_t n)
{
    if (n != 0 && awActivateWin(n) != 0) {
        *l.event = 999;
        return Step::Return;
    }
    return Step::Fetch;
}

Step relayout(const Loop& l, int32_t n, bool retile, bool keptCentre, int32_t previousMode)
{
    int32_t drawMode = 0;
    // The partner master is put into draw mode 3 while its size changes, fitted once at the end,
    // and then given back its earlier draw mode if that was not 0.
    const bool partner = n == partnerMaster;
    if (partner) {
        awGetDrawMode(n, &drawMode);
        awSetDrawMode(n, 3);
    }
    if (retile && !resizeActive()) awFollowResizedWin(n);
    else frameArea(n, 1);
    // Gives back the centre-keeping setting the caller switched on, after the size change that
    // needed it.
    if (keptCentre) windowOpHooks().resizeKeepsCentre(previousMode);
    ajwSendMove(T().canvasWnd[n - 1]);
    if (partner) {
        awSetDrawMode(n, -1);
        windowOpHooks().fitView(n);
        if (drawMode != 0) awSetDrawMode(n, drawMode);
    }
    // The result is held until the display has been reset, so that step is done even when the
    // caller is about to get 999.
    const int32_t r = awActivateWin(n);
    windowOpHooks().resetWinDisplay(n);
    if (r != 0) {
        *l.event = 999;
        return Step::Return;
    }
    return Step::Fetch;
}

// Arranges the frames; every top-level window not minimised takes its new
// rectangle keeping its view centre.
Step arrange(const Loop& l)
{
    endResize();
    const int32_t how = argInt(l, 0);
    kv::view::frameHooks().arrangeFrames(how);
    // Arrangement 5 ends with the frames themselves; the view sizes are not gone through.
    if (how == 5) return Step::Fetch;
    // The old setting is kept and put back after the loop, so the later size changes of other
    // commands behave as before.
    const int32_t previous = windowOpHooks().resizeKeepsCentre(1);
    for (int32_t n = 1; n <= kWindows; ++n) {
        const int i = n - 1;
        if (!exists(n) || T().parentWin[i] != 0 || T().minimised[i]) continue;
        T().shownMaximised[i] = 0;
        frameArea(n, 0);
        ajwSendMove(T().canvasWnd[i]);
    }
    windowOpHooks().resizeKeepsCentre(previous);
    return Step::Fetch;
}

Step minimise(const Loop& l, int32_t n)
{
    endResize();
    mainShowReplay();
    // maximise looks at this count together with the minimised flag to choose its way of bringing
    // the window back.
    ++T().redrawCount[n - 1];
    T().minimised[n - 1] = 1;
    // The bound window's draw state has to be changed by hand, since awSelectGL would take the
    // early way out for a window that is already bound.
    if (awGlWin == n) renderHooks().setDrawState(3);
    // Minimising a window that is not the current one needs no successor.
    if (n != awCurWin) return Step::Fetch;
    kvui::Hwnd active = nullptr;
    ajwActiveMdiChild(&active);
    int32_t chosen = 0, last = 0;
    int32_t list[100], count = 0, cursor = 0;
    // Looks for a successor in batches of up to 100. The window whose frame is the active child
    // wins; failing that, the last one seen that is not minimised. With 2 and 7 left and neither
    // active, 7 is taken; with none left, activate gets 0 and does nothing.
    do {
        awEnumWins15(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count && chosen == 0; ++i) {
            const int32_t w = list[i];
            if (w == n || T().minimised[w - 1]) continue;
            if (active && T().frameWnd[w - 1] == active) chosen = w;
            last = w;
        }
    } while (cursor != 0 && count > 0 && chosen == 0);
    return activate(l, chosen != 0 ? chosen : last);
}

Step restore(const Loop& l, int32_t n)
{
    mainShowReplay();
    const int i = n - 1;
    if (T().minimised[i]) {
        awRestoreWin(n);
        // A sub-view is restored without being made current; a top-level window is activated.
        if (T().parentWin[i] == 0) return activate(l, n);
        return Step::Fetch;
    }
    bool keep = false, retile = true;
    int32_t previous = 0;
    // Coming back from the maximised state keeps the view centre and takes the frame's area as it
    // is. A window that was not maximised goes the tiling way in relayout instead.
    if (T().shownMaximised[i]) {
        previous = windowOpHooks().resizeKeepsCentre(1);
        keep = true;
        retile = false;
    }
    T().shownMaximised[i] = 0;
    return relayout(l, n, retile, keep, previous);
}

Step maximise(const Loop& l, int32_t n)
{
    mainShowReplay();
    const int i = n - 1;
    const int32_t previous = windowOpHooks().resizeKeepsCentre(1);
    // A minimised window with a redraw count of 0 may already carry the maximised flag. Its saved
    // rectangle is then kept, since clientRect would no longer be the size to go back to.
    if (T().redrawCount[i] == 0 && T().minimised[i]) {
        T().minimised[i] = 0;
        if (!T().shownMaximised[i]) {
            T().shownMaximised[i] = 1;
            T().restoreRect[i] = T().clientRect[i];
        }
        kv::view::maximiseFrame(T().frameWnd[i], T().shownMaximised[i]);
        frameArea(n, 4);
    } else {
        T().minimised[i] = 0;
        T().shownMaximised[i] = 1;
        // The rectangle must be saved before frameArea gives the window its new size.
        T().restoreRect[i] = T().clientRect[i];
        frameArea(n, 1);
    }
    ajwSendMove(T().canvasWnd[i]);
    windowOpHooks().resizeKeepsCentre(previous);
    return activate(l, n);
}

Step close(int32_t n)
{
    // A main frame state held from before the close is dropped here; the replay at the end then
    // passes on just what came up during it.
    mySetMainShow(-1);
    // A result other than 0 from the hook keeps the window open. During a sub-view resize the hook
    // is not asked.
    if (!resizeActive() && S().closeHook(n) != 0) return Step::Fetch;
    // Closing the sub-view being resized deletes it from its sheet inside an undo step, which is
    // ended here if undoBegin answered 0.
    if (resizeActive() && n == awResizeWin) {
        awEndSubViewResize();
        const int32_t opened = kv::shell::api().undoBegin("シート - ビュー削除");
        S().deleteSheetView(n);
        if (opened == 0) kv::shell::api().undoEnd();
        awResizeWin = awResizeSheet = 0;
    } else {
        endResize();
        awwwdd(n);
    }
    mainShowReplay();
    return Step::Fetch;
}

// Command 106: the switch that carries the maximised state along.
Step switchKeepingMaximised(const Loop& l, int32_t w)
{
    if (!exists(w) || w == awCurWin) return Step::Fetch;
    const int32_t cur = awCurWin;
    // Both flags are read before anything is changed, because the steps below overwrite them.
    const bool curMax = exists(cur) && T().shownMaximised[cur - 1];
    const bool wMax = T().shownMaximised[w - 1] != 0;
    if (curMax) T().shownMaximised[w - 1] = 1;
    kv::view::maximiseFrame(T().frameWnd[w - 1], T().shownMaximised[w - 1]);
    if (exists(cur)) {
        // The old window's frame is asked for its real state: if it has become an icon it is
        // recorded as minimised, otherwise it loses the maximised flag and takes its new area.
        if (kvui::isIconic(T().frameWnd[cur - 1])) {
            T().minimised[cur - 1] = 1;
        } else {
            T().shownMaximised[cur - 1] = 0;
            frameArea(cur, 1);
        }
    }
    // When w is maximised by this switch alone, its present rectangle is saved first for a later
    // restore. One that was maximised before keeps the rectangle it has.
    if (curMax && !wMax) {
        T().restoreRect[w - 1] = T().clientRect[w - 1];
        frameArea(w, 1);
    }
    if (T().minimised[w - 1]) {
        T().minimised[w - 1] = 0;
        awRestoreWin(w);
    } else {
        ajwSendMove(T().canvasWnd[w - 1]);
    }
    return activate(l, w);
}

// How a command of the table goes on: examine the event it left, fetch the
// next command, or return.
enum class Then { Examine, Next };

// One row says how a command runs: whether a resize is ended before it, whether the guidance text
// is saved around it, whether the strip mark is cleared after it, and where the loop goes next.
struct Row {
    int32_t number;
    Then then;
    bool endsResize;
    bool guidance;
    bool clearsMark;
};
// The commands the view commands carry out (through the view commands' table).
constexpr Row kViewCommands[] = {
    {2, Then::Examine, false, true, false},   {3, Then::Examine, false, true, false},
    {4, Then::Examine, false, true, false},   {5, Then::Examine, true, true, false},
    {10, Then::Next, false, false, true},     {11, Then::Next, false, false, true},
    {14, Then::Next, false, false, true},     {15, Then::Next, false, false, false},
    {16, Then::Examine, false, true, false},  {17, Then::Examine, false, false, false},
    {18, Then::Examine, false, false, false}, {20, Then::Examine, false, true, false},
    {23, Then::Examine, false, true, false},  {24, Then::Examine, false, true, false},
    {25, Then::Next, false, false, false},    {28, Then::Examine, false, true, true},
    {29, Then::Examine, false, true, false},
    {100, Then::Examine, false, true, false}, {101, Then::Next, false, true, false},
    {105, Then::Next, false, false, false},
    {111, Then::Next, false, false, false},   {113, Then::Next, false, false, false},
    {114, Then::Next, false, false, false},   {116, Then::Next, false, false, false},
    {117, Then::Next, false, false, false},   {118, Then::Next, false, false, false},
    {120, Then::Next, false, false, false},
};

// The guidance push and pop enclose the command, so the text shown before it comes back whatever
// the command returned.
int32_t viewCommand(Loop& l, int32_t number, int32_t n, bool guidance)
{
    if (guidance) azmGuidePush();
    const int32_t r = kv::view::runCommand(number, n, l.source, l.event, l.point, l.arguments, l.kinds, l.count);
    if (guidance) azmGuidePop();
    return r;
}

// Groups 0 to 4 map to classes 0, 2, 3, 4 and 5. An unknown function or another group gives 0, so
// command 7, which asks for class 2, accepts group 1 alone.
int32_t viewClass(int32_t n)
{
    static constexpr int32_t kByGroup[] = {0, 2, 3, 4, 5};
    const FunctionRow* row = functionRow(T().func[n - 1]);
    return row && row->group >= 0 && row->group <= 4 ? kByGroup[row->group] : 0;
}

// n is 0 or a window number from 1 to 100, and the window may be closed, so each case tests open
// before using a table row.
Step command(Loop& l, int32_t n)
{
    const int32_t c = l.number;
    const bool open = exists(n);
    // Commands from 100 up start with the strip mark cleared; command 108 may set it again
    // afterwards.
    if (c >= 100) stripHooks().markStripButton(0, 0);
    // The table is searched before the switch, so a number entered here would hide a case of the
    // same number below.
    for (const Row& row : kViewCommands) {
        if (row.number != c) continue;
        if (row.endsResize) endResize();
        int32_t target = n;
        if (c == 17 || c == 18) target = awCurWin;
        // The views by picked points queued without a window start in the current one.
        if ((c == 23 || c == 24) && !open && exists(awCurWin)) target = awCurWin;
        // Without a current window commands 17 and 18 do nothing, and the event stays as it was.
        if ((c == 17 || c == 18) && !exists(target)) return Step::Examine;
        viewCommand(l, c, target, row.guidance);
        if (row.clearsMark) stripHooks().markStripButton(0, 0);
        return row.then == Then::Examine ? Step::Examine : Step::Fetch;
    }
    switch (c) {
    case 1:
        if (open) awActivateWin(n);
        viewCommand(l, c, n, false);
        return Step::Examine;
    // Needs a window of kind 3 or 4. For any other the event becomes -1, which examine answers by
    // reading the next input.
    case 6:
        if (open && (T().kind[n - 1] == 3 || T().kind[n - 1] == 4))
            return viewCommand(l, c, n, true) != 0 ? Step::Fetch : Step::Examine;
        *l.event = -1;
        return Step::Examine;
    case 7:
        if (open && viewClass(n) == 2) {
            azmGuidePush();
            awCursorOverlayOff(n);
            int32_t w = n;
            awmviw_(1, &w, l.source, l.event, l.point);
            azmGuidePop();
        } else {
            *l.event = -1;
        }
        return Step::Examine;
    case 37: {
        azmGuidePush();
        int32_t w = open ? n : 0;
        awRotateCommand(&w, l.event, 0);
        azmGuidePop();
        return Step::Examine;
    }
    case 8: {
        // Queued without a window, the panel is for the current window.
        if (!open && exists(awCurWin)) return command(l, awCurWin);
        const FunctionRow* row = open ? functionRow(T().func[n - 1]) : nullptr;
        if (!row || (T().viewOptions[n - 1][1] == 2 && row->kind == 3)) {
            *l.event = -1;
        } else {
            awOpenPlaneRecPanel(n);
            viewCommand(l, c, n, true);
        }
        return Step::Examine;
    }
    case 9:
        if (open) awRedrawWin(n);
        stripHooks().markStripButton(0, 0);
        return Step::Fetch;
    case 12:
        return open ? close(n) : Step::Fetch;
    // Nothing is carried out here. If the event is still 999, examine leads straight back to
    // fetching the next command.
    case 13: case 30: case 31: case 32: case 34:
        return Step::Examine;
    case 19:
        endResize();
        return activate(l, open ? n : 0);
    case 21:
        endResize();
        return Step::Examine;
    case 22:
        viewCommand(l, c, partnerMaster, true);
        return Step::Examine;
    case 26: {
        const int32_t first = argInt(l, 0), words = argInt(l, 1);
        // first counts from 1, and the copy must end within the nine option words: first 8 with 2
        // words fills the last two, first 9 with 2 words is refused. The source must be an integer
        // argument.
        if (open && first >= 1 && words >= 0 && first + words - 1 <= 9 && l.count >= 3 && l.kinds[2] == 1 &&
            l.arguments[2])
            std::memcpy(T().viewOptions[n - 1].data() + first - 1, l.arguments[2], words * sizeof(int32_t));
        return Step::Fetch;
    }
    case 27:
        walkFlags = argInt(l, 0);
        return Step::Fetch;
    case 33:
        if (awResizeWin != 0) awBeginSubViewResize(awResizeWin);
        return Step::Examine;
    case 35:
        // Runs view command 3 on the sub-view being resized, not on the window the command came
        // with.
        if (awResizeWin != 0) viewCommand(l, 3, awResizeWin, true);
        return Step::Examine;
    case 36:
        // The full function number must be 12 here; 1012, which counts as a sheet elsewhere, does
        // not pass.
        if (!open || T().func[n - 1] != 12) return Step::Fetch;
        // The window is remembered so that the queued command text finds it as its source on a
        // later fetch; 999 makes the caller return for that command.
        cmdTargetWin = n;
        acQueueCommandText("B1TOOL;AWSKZS", 13);
        *l.event = 999;
        return Step::Return;
    case 102:
        // Without a current window the answer is the pair 0 and -1; with one it is the window
        // number and 0.
        setArg(l, 0, exists(awCurWin) ? awCurWin : 0);
        setArg(l, 1, exists(awCurWin) ? 0 : -1);
        return Step::Fetch;
    case 103:
        endResize();
        viewCommand(l, c, n, false);
        // An event of -1 goes on with the next queued command here, where examine would have
        // waited for input.
        return *l.event == -1 ? Step::Fetch : Step::Examine;
    case 104:
        return Step::Fetch;
    case 106:
        return switchKeepingMaximised(l, argInt(l, 0));
    case 107:
        return arrange(l);
    case 108: {
        int32_t button = 0;
        // A text argument carries its length as a negative kind, capped at 259 bytes. A number in
        // its place gives length 0, and the mark is then cleared.
        const int32_t length = l.count >= 1 && l.kinds[0] < 0 ? std::min(-l.kinds[0], kMaxText) : 0;
        if (open && length > 0) awFindStripItem(n, static_cast<const char*>(l.arguments[0]), length, &button);
        if (button != 0) stripHooks().markStripButton(n, button);
        else stripHooks().markStripButton(0, 0);
        return Step::Fetch;
    }
    case 109: {
        // The window's popup: its function's entry, opened over its sub-window.
        const int32_t sub = argInt(l, 0);
        // The argument is a sub-window number: 403 stands for window 3. No popup opens while a
        // sub-view is being resized.
        if (resizeActive() || !exists(sub - 400)) return Step::Fetch;
        if (l.stripMenuId == 0) l.stripMenuId = kv::view::stripMenuHooks().findMenu("ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ");
        stripHooks().prepareWinMenu(sub - 400);
        if (l.stripMenuId != 0) kv::view::stripMenuHooks().trackPopup(1, l.stripMenuId, sub);
        return Step::Fetch;
    }
    case 110:
        viewCommand(l, c, n, false);
        // A maximised current window is fitted to its frame again, since the command may have
        // changed the space around it.
        if (exists(awCurWin) && T().shownMaximised[awCurWin - 1]) return relayout(l, awCurWin, false, false, 0);
        return Step::Fetch;
    case 112:
        setArg(l, 0, awCurWin);
        cmdTargetWin = awCurWin;
        return Step::Fetch;
    case 115: {
        kvui::Point p{};
        kvui::getCursorPos(&p);
        int32_t sub = 0, pane = 0;
        paneHooks().paneRecord(kvui::windowFromPoint(p), &sub, &pane);
        // The pointer counts as over a view when it is in pane 2 of an open view's sub-window;
        // otherwise the current window is reported with -1.
        const bool over = sub >= 401 && sub <= 500 && pane == 2 && exists(sub - 400);
        const int32_t w = over ? sub - 400 : awCurWin;
        *l.source = w;
        setArg(l, 0, w);
        setArg(l, 1, over ? 0 : -1);
        return Step::Fetch;
    }
    // Passes an event of the command's choosing to the caller. Event 30 brings a value with it,
    // and the current window is given as a negative source.
    case 119:
        *l.event = argInt(l, 0);
        if (*l.event == 30) ajwSetEventValue(argInt(l, 1));
        if (exists(awCurWin)) *l.source = -awCurWin;
        return Step::Return;
    case 121:
        // A placement under way keeps the view where the user put it.
        if (ViewNavOff == 0) awWheelZoom(argInt(l, 0), argInt(l, 1), argInt(l, 2));
        return Step::Fetch;
    // An unknown number is reported and skipped, so the commands queued behind it still run.
    default:
        azmShowError(l.routine, 10025, 0);
        azmGuideClear();
        return Step::Fetch;
    }
}

Step fetch(Loop& l)
{
    // A view sub-window is turned into its window number, 403 into 3. In that case a waiting
    // cmdTargetWin is not used up and stays for a later fetch.
    if (*l.source >= 401 && *l.source <= 500) {
        *l.source -= 400;
    } else if (cmdTargetWin != 0) {
        *l.source = cmdTargetWin;
        cmdTargetWin = 0;
    }
    // Runs queued commands one after another until one of them asks for another step or the queue
    // gives none.
    for (;;) {
        const int32_t status = kv::view::hostHooks().hostNext(&l.number, &l.count, l.arguments, l.kinds);
        // Status 1 leaves the loop with event 999, handing control to the caller.
        if (status == 1) {
            *l.event = 999;
            return Step::Return;
        }
        // Statuses 2 and 4 concern one command: the error is shown and the next one is fetched.
        if (status == 2 || status == 4) {
            azmShowError(l.routine, status == 2 ? 10018 : 10019, status);
            azmGuideClear();
            continue;
        }
        if (status != 0) {
            // Nothing queued after the input ended: the reader only says so
            // again, so the wait returns as at the end.
            if (S().inputEnded() != 0) {
                *l.event = 999;
                return Step::Return;
            }
            return Step::Read;
        }
        // The count is limited to 20, well inside the 50 places of the argument arrays.
        l.count = std::clamp(l.count, 0, 20);
        m_a4hflg(1);
        // Read again for each command, because one before it may have changed the source, as
        // command 115 does. Both 7 and -7 mean window 7; numbers such as 151 give 0, no window.
        const int32_t s = *l.source;
        const int32_t n = s >= 1 && s <= kWindows ? s : s <= -1 && s >= -kWindows ? -s : 0;
        const Step next = command(l, n);
        if (next != Step::Fetch) return next;
    }
}

Step examine(Loop& l)
{
    const int32_t e = *l.event, s = *l.source;
    // The tests run from general to particular: 999 means commands are waiting and -1 that the
    // event is used up, whatever the source. A negative source goes to the caller as it is.
    if (e == 999) return Step::Fetch;
    if (e == -1) return Step::Read;
    if (s < 0) return Step::Return;
    if (s == kMainSub) {
        // When the main frame is restored or maximised, a maximised current window has to follow
        // its new size; with none there is nothing to do.
        if (e != 11 && e != 12) return Step::Return;
        if (exists(awCurWin) && T().shownMaximised[awCurWin - 1]) return relayout(l, awCurWin, false, false, 0);
        return Step::Read;
    }
    if (s == 112) {
        awrhip(112, e);
        return Step::Read;
    }
    if (s == 113) {
        // The panel handles its own events, and a result other than 0 lets the event through to
        // the caller.
        if (awPlaneRecPanelEvent(s, e) == 0) return Step::Read;
        return Step::Return;
    }
    if (s < 401 || s > 500) return Step::Return;
    const int32_t n = s - 400;
    // An event can arrive for a window closed in the meantime; it is dropped here before any table
    // row is used.
    if (!exists(n)) return Step::Read;
    switch (e) {
    case 13: return minimise(l, n);
    case 11: return restore(l, n);
    case 12: return maximise(l, n);
    case 15: return close(n);
    // These two events go to the caller, who sees the window number instead of the sub-window
    // number.
    case 30:
    case 18:
        *l.source = n;
        return Step::Return;
    default:
        return Step::Read;
    }
}

}  // namespace
}  // namespace kv::view

using namespace kv::view;

int32_t AWINPX(const char* routine, int32_t entry, int32_t* source, int32_t* event, double* point, int32_t* extra1,
               int32_t* extra2, int32_t* extra3)
{
    Loop l{routine, entry, source, event, point, extra1, extra2, extra3};
    // The caller's settings are kept for two uses: they are given back on return, and they decide
    // whether a release event may be passed on.
    int32_t buttonUp = 0, motion = 0;
    myGetButtonUpEvents(&buttonUp);
    myGetMotionEvents(&motion);
    mySetButtonUpEvents(1);
    ajwSetWheelEvents(1);
    if (gProgram == 0) kv::view::hostHooks().hostFind("AWINPX", &gProgram);
    Step step = Step::Read;
    // The pop at the end depends on this result, so a failed push is not matched by a pop that
    // would take another program off the stack.
    const bool pushed = kv::view::hostHooks().hostPush(gProgram) == 0;
    if (!pushed) {
        azmShowError(routine, 10023, 0);
        azmGuideClear();
        step = Step::Fetch;
    }
    for (;;) {
        switch (step) {
        case Step::Read:
            // A moved journal mark ends the wait before any input is read, reported as event 33
            // from source 0.
            if (S().journalMarkMoved() != 0) {
                *source = 0;
                *event = 33;
                step = Step::Return;
                continue;
            }
            // The event behind a press the auto-scroll gave back was read
            // (and looked at) already.
            if (awTakeHeldInput(source, event, point) == 0) {
                read(l);
                int32_t used = 0;
                awascl(source, event, point, &used);
            }
            step = Step::Examine;
            break;
        case Step::Examine:
            step = examine(l);
            break;
        case Step::Fetch:
            step = fetch(l);
            break;
        case Step::Return:
            // The loop turns release events on for itself. A caller that had both releases and
            // motion off does not get events 4 and 6, and the loop reads on with its own switches
            // still set.
            if (!buttonUp && !motion && (*event == 4 || *event == 6)) {
                step = Step::Read;
                break;
            }
            // Main frame events stay inside the loop, apart from 18, 30, 999 and numbers from 1280
            // up.
            if (*source == kMainSub && *event != 999 && *event != 18 && *event != 30 && *event < 1280) {
                step = Step::Read;
                break;
            }
            // Reached once both filters have let the event pass, so the switches and the program
            // stack are restored exactly once per call.
            mySetButtonUpEvents(buttonUp);
            ajwSetWheelEvents(motion);
            stripHooks().markStripButton(0, 0);
            if (pushed) kv::view::hostHooks().hostPull();
            return 0;
        }
    }
}

int32_t awinp1(int32_t* source, int32_t* event, double* point)
{
    // These callers have no use for the extra values, but AWINPX passes the pointers on, so they
    // must point somewhere.
    int32_t a = 0, b = 0, c = 0;
    return AWINPX("awinp1", 1, source, event, point, &a, &b, &c);
}

int32_t awinp2(int32_t* source, int32_t* event, double* point)
{
    int32_t a = 0, b = 0, c = 0;
    return AWINPX("awinp2", 2, source, event, point, &a, &b, &c);
}

int32_t awinp3(int32_t* source, int32_t* event, double* point, int32_t* extra1, int32_t* extra2, int32_t* extra3)
{
    return AWINPX("awinp3", 3, source, event, point, extra1, extra2, extra3);
}

int32_t awinp4(int32_t* source, int32_t* event, double* point, int32_t* extra1, int32_t* extra2, int32_t* extra3)
{
    return AWINPX("awinp4", 4, source, event, point, extra1, extra2, extra3);
}

void awSetWalkFlags(int32_t flags) { walkFlags = flags; }

namespace kv::view {
void resetInputLoop()
{
    // Taking the held input and ignoring it empties the store, so an event from before the reset
    // cannot turn up in the next loop.
    int32_t heldSource = 0, heldEvent = 0;
    double heldPoint[3];
    awTakeHeldInput(&heldSource, &heldEvent, heldPoint);
    gProgram = 0;
    walkFlags = cmdTargetWin = 0;
    ViewNavOff = ViewPlaceFlag = 0;
}
}  // namespace kv::view
