// Opening, showing, hiding, moving and closing sub-windows; the queries
// about open sub-windows and their pane windows.
#include "forms/opening.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/painting.h"
#include "forms/services.h"
#include "hlwad/worklevel.h"
#include "kvui/window.h"
#include "toolkit.h"
#include "window/controls.h"
#include "window/dock.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"
#include "state.h"

namespace {

using namespace bx;

// Bits of a sub-window's state word. bxhopn sets the first and makeFrame the second; bxhcls clears
// both.
constexpr int16_t kBitOpen = 2, kBitResizable = 4;
constexpr int32_t kMostPanes = 100;  // panes looked at by the searches

// The frame made for each sub-window, to tell it from a window that came to
// hold the slot later.

WindowPool& pool() { return bxWindowPool(); }

void setBits(int32_t n, int16_t bits) { pool().stateBits[slot(n)] = static_cast<int16_t>(pool().stateBits[slot(n)] | bits); }
void clearBits(int32_t n, int16_t bits) {
    pool().stateBits[slot(n)] = static_cast<int16_t>(pool().stateBits[slot(n)] & ~bits);
}

// Index of the stack entry (from the top) whose value is +n, or of either sign; -1 none.
int32_t findFromTop(int32_t n, bool shownOnly) {
    // The stack holds n for a shown sub-window and -n for a hidden one. With 3, -5, 7 a search for
    // 5 gives index 1, or -1 when only shown ones count.
    for (int32_t i = pool().openCount - 1; i >= 0; --i) {
        const int32_t e = pool().openStack[static_cast<size_t>(i)];
        if (e == n || (!shownOnly && e == -n)) return i;
    }
    return -1;
}

// The frame of a window record's slot word; null when none.
Hwnd frameOfSlot(int32_t slotWord) {
    Hwnd h = nullptr;
    if (slotWord > 0) myFrameFromSlot(slotWord, &h);
    return h;
}

// The frame of sub-window n when its definition names one that was made for it.
Hwnd frameOf(int32_t n) {
    const int32_t w = window(n);
    if (!w) return nullptr;
    Hwnd h = frameOfSlot(word(w, 1));
    return h;
}

// The window of a pane record: canvas or control table by the canvas bit.
Hwnd paneWindowOf(int32_t paneRecord) {
    // Word 1 of a pane record is the slot of its window; 0 or less means it has none.
    const int32_t s = word(paneRecord, 1);
    if (s <= 0) return nullptr;
    Hwnd h = nullptr;
    if (isCanvas(paneKind(paneRecord))) myCanvasFromSlot(s, &h);
    else myControlFromSlot(s, &h);
    return h;
}

Hwnd controlWindowOf(int32_t controlRecord) {
    const int32_t s = word(controlRecord, 1);
    Hwnd h = nullptr;
    if (s > 0) myControlFromSlot(s, &h);
    return h;
}

// Common way out of a failed open: switches back-buffering and the opening flag back, which would
// otherwise affect the windows made next.
int32_t endOpen(int32_t code) {
    mySetCanvasNoBackBuffer(0);
    pool().opening = 0;
    return kv::fail(code);
}

bool viewCopying() {
    const FormsServices& s = bxFormsServices();
    // A service that is not installed counts as no copying.
    return s.viewCopying && s.viewCopying() != 0;
}

// Creates the frame of n from words 1-11 of its window record (v); 0 or a code.
constexpr int32_t kStatusLine = 152;

// A window the toolkit places on the screen itself stays off the main
// window's status line: a place kept from a taller screen (a saved layout,
// the default environment made headless) or counted from the screen's
// bottom would otherwise hide the line. The definition's origin follows the
// frame, so that a saved layout keeps the place it was given.
void keepOffStatusLine(int32_t n, int32_t w, Hwnd made) {
    // The status line must not be moved away from itself, and the main window is not moved for it
    // either.
    if (n == kStatusLine || n == kBxMainWindow) return;
    int32_t state = 0;
    bxWindowOpenState(kStatusLine, &state);
    Hwnd status = nullptr;
    if (state == 1) bxWindowHandle(kStatusLine, &status);
    kvui::Rect r, line;
    if (!status || !kvui::getWindowRect(made, &r) || !kvui::getWindowRect(status, &line) || line.width() <= 0) return;
    // No overlap, so the window keeps its place. Edges that just touch do not count as overlap.
    if (r.left >= line.right || r.right <= line.left || r.bottom <= line.top || r.top >= line.bottom) return;
    // Negative, so it moves the window up until its bottom meets the top of the line: bottom 1050
    // and line top 1040 give -10.
    const int32_t dy = line.top - r.bottom;
    kvui::setWindowPos(made, nullptr, r.left, r.top + dy, 0, 0,
                       kvui::SWP_NOSIZE | kvui::SWP_NOZORDER | kvui::SWP_NOACTIVATE);
    int32_t at[2] = {};
    // The origin is written back only if both of its words could be read.
    if (getN(w, 3, 2, at) == 2) {
        at[1] += dy;
        putN(w, 3, 2, at);
    }
}

// v[i] is word i + 1 of the window record. The place is worked out from these words, the frame is
// made, and its slot is stored in word 1, where frameOf() looks for it. Code 3 means no frame was
// made, 5 that the record could not be written.
int32_t makeFrame(int32_t n, int32_t w, const int32_t* v, Hwnd* frame) {
    int32_t x = v[2], y = v[3], width = v[4], height = v[5];
    // Words 7 and 8 each hold two values: the frame kind and the docking side, then the resizing
    // mode and the flags. A negative side counts as 0, not docked.
    const int32_t k = low16(v[6]);
    const int32_t d = std::max(high16(v[6]), 0);
    const int32_t r = low16(v[7]), flags = high16(v[7]);
    if (r != 0) setBits(n, kBitResizable);
    int32_t ox = 0, oy = 0;
    if (k == -2 || k == 2 || k == 4) {
        // MDI children: placed in the MDI client as they are.
    } else if (k == 12) {
        int32_t ax = 0, ay = 0, aw = 0, ah = 0;
        myMainClientArea(&ax, &ay, &aw, &ah);
        // A width of 0 on sides 1 and 2 means the rest of the client area: 1000 wide with x = 200
        // gives 800. Sides 3 and 4 do the same with the height.
        if (width == 0 && (d == 1 || d == 2)) width = coord(int64_t{aw} - x);
        if (height == 0 && (d == 3 || d == 4)) height = coord(int64_t{ah} - y);
    } else {
        int32_t sw = 0, sh = 0;
        myWorkArea(&ox, &oy, &sw, &sh);
        if (d == 0) {
            // A negative x counts from the right edge if it is at least the width: -300 for a
            // window 200 wide on 1000 gives 700. A smaller one, such as -50, becomes 0. y works
            // alike but comes out no less than 20.
            if (x < 0) {
                if (x <= -int64_t{width}) x = coord(int64_t{sw} + x);
                if (x < 0) x = 0;
            }
            if (y < 0) {
                if (y <= -int64_t{height}) y = coord(int64_t{sh} + y);
                if (y < 20) y = 20;
            }
            // Keeps part of the window reachable: on a width of 1000, x = 995 becomes 950.
            if (x > sw - 10) x = sw - 50;
            if (y > sh - 10) y = sh - 50;
            // The resolved place goes back into the definition, so later queries find the real
            // origin and not the negative one.
            const int32_t at[2] = {x, y};
            if (putN(w, 3, 2, at) != 0) return 5;
        }
    }
    if (viewCopying()) ox = oy = 0;
    // For these frames the coordinates are passed on unchanged; the others are shifted by the
    // origin of the work area.
    const bool asGiven = k == 11 || d != 0 || (std::abs(k) == 1 && ajwGetHostWindow() != nullptr);
    Hwnd made = nullptr;
    myCreateFrame(&made, asGiven ? x : coord(int64_t{x} + ox), asGiven ? y : coord(int64_t{y} + oy), width,
                  height, k, r, v[8], v[9], v[10], d, flags);
    if (!made) return 3;
    int32_t frameSlot = 0;
    if (myFrameSlot(made, &frameSlot) != 0 || put(w, 1, frameSlot) != 0) {
        kv::forms::formsState().opening.madeFrame[slot(n)] = made;  // kept for the next open, as any frame made here
        return 5;
    }
    // Remembered per sub-window, so that bxhopn can tell this frame from another that has since
    // taken the slot.
    kv::forms::formsState().opening.madeFrame[slot(n)] = made;
    if (!asGiven && !viewCopying() && k != -2 && k != 2 && k != 4 && k != 12) keepOffStatusLine(n, w, made);
    if (!viewCopying()) {
        char title[41];
        bxWindowTitle(n, title, sizeof title);
        ajwSetFrameTitleStrip(made, title);
    }
    *frame = made;
    return 0;
}

// Pane p's window (or control) handles for the pane-window queries.
struct PaneWindows {
    Hwnd frame = nullptr;
    int32_t flags = 0;
    Hwnd window = nullptr;
};
PaneWindows paneWindows(int32_t n, int32_t p) {
    PaneWindows out;
    Hwnd frame = frameOf(n);
    const int32_t paneRec = pane(n, p);
    // Without a frame or a record the result stays empty: null handles and flags 0.
    if (!frame || !paneRec) return out;
    out.frame = frame;
    out.flags = word(paneRec, 2);
    out.window = paneWindowOf(paneRec);
    return out;
}

// Makes the window of one pane and, where the kind calls for it, its controls. Nothing to do
// counts as success. Code 2 means no window was made, 1 that its controls failed, 3 that the slot
// could not be stored.
int32_t makePaneWindow(int32_t n, int32_t p, bool raw) {
    if (!inRange(n)) return 0;
    const int32_t w = window(n);
    if (!w) return 0;
    int32_t v[12] = {};
    if (getN(w, 1, 11, v) < 6) return 0;
    Hwnd frame = frameOfSlot(v[0]);
    const int32_t paneRec = pane(n, p);
    // A pane that already has a window is left as it is, so opening again after a failure makes
    // just the missing ones.
    if (!frame || !paneRec || paneWindowOf(paneRec)) return 0;
    int32_t pw[8] = {};
    getN(paneRec, 1, 8, pw);
    const int32_t kind = low16(pw[1]);
    int32_t x = pw[4], y = pw[5], width = pw[6], height = pw[7];
    const int32_t bigW = v[4], bigH = v[5];
    if (!raw) {
        // A negative position counts from the far edge: x = -200 in a frame 800 wide gives 600.
        // The raw variant skips this and keeps the value.
        if (x < 0) x = coord(int64_t{bigW} + x);
        if (y < 0) y = coord(int64_t{bigH} + y);
    }
    // Sizes of 0 or less are measured to the frame's edge: in a frame 800 wide, x = 100 and width
    // -20 give 680, which leaves 20 free at the right.
    if (width <= 0 || height <= 0) {
        width = coord(int64_t{bigW} - x + width);
        height = coord(int64_t{bigH} - y + height);
    }
    Hwnd made = nullptr;
    int32_t madeSlot = 0;
    if (isCanvas(kind)) {
        myCreateCanvas(frame, &made, x, y, width, height, low16(v[6]), v[8], high16(v[7]));
        if (!made) return kv::fail(2);
        // Canvas panes of kind 3 carry controls as well, so they go through bxcitm like the
        // control panes below.
        if (kind == 3 && bxcitm(made, paneRec) != 0) return kv::fail(1);
        myCanvasSlot(made, &madeSlot);
    } else {
        if (ajwCreatePanelPane(frame, &made, x, y, width, height) != 0 || !made) return kv::fail(2);
        if (bxcitm(made, paneRec) != 0) return kv::fail(1);
        myControlSlot(made, &madeSlot);
    }
    if (put(paneRec, 1, madeSlot) != 0) return kv::fail(3);
    bxApplyPanePalette(made, paneRec, kind);
    changed(n);
    return 0;
}

// The common start of showing: n shown on the stack (opened first when it has
// no frame there) and the opening switch cleared; 0 or the code.
int32_t showStart(int32_t n, Hwnd* frame) {
    if (!inRange(n) || pool().openCount >= kBxOpenMost || !window(n)) return kv::fail(1);
    *frame = frameOf(n);
    if (*frame && findFromTop(n, false) >= 0) {
        for (int32_t i = 0; i < pool().openCount; ++i)
            if (magnitude(pool().openStack[static_cast<size_t>(i)]) == n) {
                // A hidden window is shown again by turning its entry positive in place; its panes
                // are not made again.
                pool().openStack[static_cast<size_t>(i)] = n;
                break;
            }
    } else {
        if (const int32_t code = bxOpenWindow(n); code != 0) {
            pool().opening = 0;
            return kv::fail(code);
        }
        *frame = frameOf(n);
    }
    // bxhopn leaves the switch at 1 when it succeeds; showing is what ends the opening.
    pool().opening = 0;
    return 0;
}

}  // namespace

// Two things keep this at 1: an opening under way and a refresh held back by bxSetRefresh(0).
int32_t bxOpeningSwitch() { return (pool().opening != 0 || kv::forms::formsState().opening.refreshHeld != 0) ? 1 : 0; }

void bxSetRefresh(int32_t on) { kv::forms::formsState().opening.refreshHeld = on ? 0 : 1; }

extern "C" {

KV_EXPORT int32_t bxOpenWindow(BxWindowNo n) { return bxhopn(n, 1); }

// Opens n without showing it: finds or makes the frame, makes the panes if asked, then puts n on
// the stack. Code 4 means a bad number, a full stack or no definition; 3 a short record or no
// frame; 5 a record that cannot be written; 2 a pane that failed.
KV_EXPORT int32_t bxhopn(BxWindowNo n, int32_t withPanes) {
    kv::WorkLevel level("bxhopn");
    ajwRestoreMain();
    pool().opening = 1;
    if (!inRange(n)) return endOpen(4);
    // Already open, shown or hidden: the entry keeps its sign, so a hidden window stays hidden.
    if (findFromTop(n, false) >= 0) {
        bxPoolTouch(n);
        mySetCanvasNoBackBuffer(0);
        return 0;
    }
    if (pool().openCount >= kBxOpenMost) return endOpen(4);
    const int32_t w = window(n);
    if (!w) return endOpen(4);
    use(n);
    setBits(n, kBitOpen);
    int32_t v[11] = {};
    if (getN(w, 1, 11, v) < 11) return endOpen(3);
    Hwnd frame = frameOfSlot(v[0]);
    if (frame && frame != kv::forms::formsState().opening.madeFrame[slot(n)]) frame = nullptr;  // the slot holds another window now
    if (!frame) {
        // The stale slot is cleared before a new frame is made, so that a failure does not leave
        // the record pointing at another window.
        if (v[0] != 0 && put(w, 1, 0) != 0) return endOpen(5);
        if (const int32_t code = makeFrame(n, w, v, &frame); code != 0) return endOpen(code);
    }
    const int32_t k = low16(v[6]);
    if (withPanes) {
        const int32_t count = paneCount(w);
        const std::vector<int32_t> ids = count > 0 ? words(w, 13, count) : std::vector<int32_t>{};
        if (count != 0 && !ids.empty()) {
            for (int32_t p = 1; p <= static_cast<int32_t>(ids.size()); ++p) {
                // Pane numbers start at 1 and the list at 0. A zero entry is a gap, and the
                // numbers of later panes do not move up.
                if (ids[static_cast<size_t>(p - 1)] == 0) continue;
                // In frames of kind 2 or -2 the second pane is made without a back buffer. The
                // switch is global, so it is set for each pane and cleared after the loop.
                mySetCanvasNoBackBuffer(std::abs(k) == 2 && p == 2 ? 1 : 0);
                if (bxCreatePaneWindow(n, p) != 0) return endOpen(2);
            }
            mySetCanvasNoBackBuffer(0);
            bxRedrawPanes(n);
        }
    }
    // Pushed last, so a failed open is not on the stack. Its frame and finished panes stay in the
    // records, where the next attempt finds them.
    pool().openStack[static_cast<size_t>(pool().openCount++)] = n;
    bxPoolTouch(n);
    mySetCanvasNoBackBuffer(0);
    return 0;
}

// Shows n, opening it first if needed, then repaints from the inside out: each pane, the controls
// on panes of kind 3, and the frame last.
KV_EXPORT int32_t bxhdsp(BxWindowNo n) {
    kv::WorkLevel level("bxhdsp");
    Hwnd frame = nullptr;
    if (const int32_t code = showStart(n, &frame); code != 0) return code;
    const int32_t w = window(n);
    const int32_t count = paneCount(w);
    for (int32_t p = 1; p <= count; ++p) {
        const int32_t paneRec = pane(n, p);
        if (!paneRec) continue;
        myRefreshWindow(paneWindowOf(paneRec));
        if (paneKind(paneRec) != 3) continue;
        const int32_t entries = entryCount(paneRec);
        for (int32_t f = 1; f <= entries; ++f)
            if (const int32_t control = controlOf(paneRec, f)) myShowInvalidate(controlWindowOf(control));
    }
    myRefreshWindow(frame);
    return 0;
}

// Same start as bxhdsp, but the frame is minimised and the panes are not refreshed.
KV_EXPORT int32_t bxhdspi(BxWindowNo n) {
    kv::WorkLevel level("bxhdsp");
    Hwnd frame = nullptr;
    if (const int32_t code = showStart(n, &frame); code != 0) return code;
    myMinimizeWindow(frame);
    return 0;
}

KV_EXPORT void bxHideWindow(BxWindowNo n) {
    if (!inRange(n)) return;
    const int32_t at = findFromTop(n, true);
    if (at < 0) return;
    ajwHideWindow(frameOf(n));
    // Keeps its place in the stack, with the sign marking it hidden. Frame and panes stay, so
    // showing it again is quick.
    pool().openStack[static_cast<size_t>(at)] = -n;
}

// Gives 1 for shown, -1 for open but hidden and 0 for closed or out of range.
KV_EXPORT void bxWindowOpenState(BxWindowNo n, int32_t* state) {
    if (!state) return;
    *state = 0;
    if (!inRange(n)) return;
    const int32_t at = findFromTop(n, false);
    if (at >= 0) *state = pool().openStack[static_cast<size_t>(at)] > 0 ? 1 : -1;
}

KV_EXPORT void bxCloseWindow(BxWindowNo n) { bxhcls(0, n); }
KV_EXPORT void bxCloseKeepFrame(BxWindowNo n) { bxhcls(1, n); }

// Takes the panes down first, then the frame, then the stack entry. With keepFrame the frame
// window is left standing, though the record no longer names it.
KV_EXPORT void bxhcls(int32_t keepFrame, BxWindowNo n) {
    kv::WorkLevel level("bxhcls");
    const int32_t at = inRange(n) ? findFromTop(n, false) : -1;
    if (at < 0) {
        pool().opening = 0;
        return;
    }
    // Closing is often part of error handling, as when the numeric pad fails to open, so the
    // caller's azerr is kept.
    const int32_t saved = azerr;
    const int32_t w = window(n);
    if (w) {
        clearBits(n, kBitOpen | kBitResizable);
        if (word(w, 1) == 0) {
            pool().opening = 0;
            azerr = saved;
            return;
        }
        Hwnd frame = frameOf(n);
        use(n);
        // Runs downward because bxDeletePane can take panes out of the list during the loop.
        for (int32_t p = std::min(word(w, 12), kMostPanes); p >= 1; --p) {
            const int32_t paneRec = pane(n, p);
            if (!paneRec) continue;
            if (paneKind(paneRec) == 1) {
                bxscls(n, p);
                continue;
            }
            if (word(paneRec, 1) == 0) continue;
            // A negative attachment marks a pane that belongs to another pane. It is deleted with
            // its record, after its scroll offset is reset; other panes lose their window but stay
            // defined for the next open.
            if (paneAttachment(paneRec) < 0) {
                bxSetPaneScrollOffset(n, p, 0, 0);
                bxDeletePane(n, p);
            } else {
                bxscls(n, p);
            }
        }
        if (!keepFrame && frame) ajwDestroyFrame(frame);
        if (!keepFrame) kv::forms::formsState().opening.madeFrame[slot(n)] = nullptr;
        put(w, 1, 0);
    }
    int32_t& count = pool().openCount;
    // The last entry fills the gap, so the order can change: closing 3 in 3, 5, 7 leaves 7, 5.
    pool().openStack[static_cast<size_t>(at)] = pool().openStack[static_cast<size_t>(count - 1)];
    pool().openStack[static_cast<size_t>(--count)] = 0;
    // Fonts are shared by the sub-windows, so they are freed when the last one closes.
    if (count == 0) bxFreeFontHandles();
    pool().opening = 0;
    azerr = saved;
}

// Destroys the window of pane p and clears the slots that named it. The pane's own record stays;
// panes attached to it are removed completely.
KV_EXPORT void bxscls(BxWindowNo n, int32_t p) {
    kv::WorkLevel level("bxscls");
    Hwnd frame = nullptr, paneWindow = nullptr;
    int32_t flags = 0, attachment = 0;
    bxPaneWindowsNest(n, p, &frame, &flags, &attachment, &paneWindow);
    if (!paneWindow) return;
    ajwDestroyWindow(paneWindow);
    const int32_t w = window(n);
    const int32_t count = paneCount(w);
    if (attachment != 0 && p <= count) {
        for (int32_t q = count; q >= 1; --q) {
            const int32_t other = pane(n, q);
            // An attachment of -p names p as the owner. Each such pane is closed by the same
            // method, so panes attached to it go too. The loop runs downward because records are
            // deleted on the way.
            if (!other || q == p || paneKind(other) == 1 || paneAttachment(other) != -p) continue;
            bxscls(n, q);
            bxDeletePane(n, q);
        }
    }
    // Looked up after the deletions above, which may have changed the pane list.
    const int32_t paneRec = pane(n, p);
    if (!paneRec) return;
    const int32_t saved = azerr;
    put(paneRec, 1, 0);
    const int32_t kind = paneKind(paneRec);
    if (kind != 1) {
        const int32_t entries = entryCount(paneRec);
        for (int32_t f = 1; f <= entries; ++f) {
            const int32_t control = controlOf(paneRec, f);
            // The controls' slots must go to 0 as well, because bxcitm skips a control whose slot
            // still finds a window.
            if (control && put(control, 1, 0) != 0) break;
        }
    }
    azerr = saved;
    changed(n);
}

KV_EXPORT int32_t bxCreatePaneWindow(BxWindowNo n, int32_t p) { return makePaneWindow(n, p, false); }
KV_EXPORT int32_t bxCreatePaneWindowRaw(BxWindowNo n, int32_t p) { return makePaneWindow(n, p, true); }

// Makes the missing controls of a pane. Existing ones are skipped, so it can be called again. Code
// 1 means a bad record or a control that was not made, 2 that its slot could not be stored.
KV_EXPORT int32_t bxcitm(Hwnd paneWindow, int32_t paneRecord) {
    kv::WorkLevel level("bxcitm");
    if (paneRecord == 0) return 0;
    if (!validRecord(paneRecord)) return kv::fail(1);
    int32_t x0 = 0, y0 = 0;
    // The controls of such a pane follow the scrolling of another pane, named by words 3 and 4.
    // Its offset is taken off each position: x = 120 with an offset of 100 is made at 20. An
    // offset that cannot be read counts as 0, without leaving an error.
    if (paneAttachment(paneRecord) == 1) {
        const int32_t p = word(paneRecord, 4), w = word(paneRecord, 3);
        const int32_t n = word(w, 2);
        if (p == 0 || w == 0 || n == 0) return kv::fail(1);
        const int32_t saved = azerr;
        if (bxPaneScrollOffset(n, p, &x0, &y0) != 0) x0 = y0 = 0;
        azerr = saved;
    }
    const int32_t entries = entryCount(paneRecord);
    if (entries == 0) return 0;
    for (int32_t f = 1; f <= entries; ++f) {
        const int32_t control = controlOf(paneRecord, f);
        if (!control || controlWindowOf(control)) continue;
        int32_t c[6] = {};
        // Words 4 to 9: place, size, then a word with the kind in its low byte and the alignment
        // in the next, then the font in a low byte.
        getN(control, 4, 6, c);
        const int32_t kind = lowByte(c[4]);
        if (kind >= 5 && kind <= 8) continue;  // kinds that make no control
        kvui::HFONT font = nullptr;
        bxFontHandle(lowByte(c[5]), &font);
        Hwnd made = nullptr;
        ajwCreateControl(paneWindow, &made, c[0] - x0, c[1] - y0, c[2], c[3], kind, font);
        if (!made) return kv::fail(1);
        if (const int32_t align = lowByte(c[4] >> 8); align != 0) ajwSetTextAlignMode(made, align);
        int32_t controlSlot = 0;
        myControlSlot(made, &controlSlot);
        if (put(control, 1, controlSlot) != 0) return kv::fail(2);
    }
    return 0;
}

KV_EXPORT void bxRedrawPanes(BxWindowNo n) {
    if (!inRange(n)) return;
    // A window without a frame is opened instead. bxhopn calls back here once the frame is stored,
    // so the second call takes the loop below.
    if (!frameOf(n)) {
        bxOpenWindow(n);
        return;
    }
    const int32_t count = paneCount(window(n));
    for (int32_t p = 1; p <= count; ++p) bxRedrawPane(n, p);
}

// Stores the origin in the definition as given, then moves the frame if there is one. Without a
// frame the new origin takes effect at the next open, and the result is still 0.
KV_EXPORT int32_t bxMoveWindow(BxWindowNo n, int32_t x, int32_t y) {
    if (const int32_t st = bxSetWindowOrigin(n, x, y); st != 0) return st;
    ajwRestoreMain();
    int32_t v[6] = {};
    if (getN(window(n), 1, 6, v) < 6) return 0;
    Hwnd frame = frameOfSlot(v[0]);
    if (!frame) return 0;
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    // Same counting from the far edge as in makeFrame, but against the whole screen, and a small
    // negative value is passed on: -50 for a window 200 wide stays -50.
    if (x < 0 && x <= -int64_t{v[4]}) x = std::max(coord(int64_t{sw} + x), 0);
    if (y < 0 && y <= -int64_t{v[5]}) y = std::max(coord(int64_t{sh} + y), 0);
    if (x > sw - 10) x = sw - 50;
    if (y > sh - 10) y = sh - 50;
    ajwMoveFrameTo(frame, x, y);
    return 0;
}

// A window larger than the screen is put at 0 so that its top left corner stays visible: width 300
// on 1000 gives 350, width 1200 gives 0. Returns 1 if the record cannot be read.
KV_EXPORT int32_t bxCentreWindow(BxWindowNo n) {
    int32_t v[6] = {};
    if (getN(window(n), 1, 6, v) < 6) return 1;
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    return bxMoveWindow(n, std::max((sw - v[4]) / 2, 0), std::max((sh - v[5]) / 2, 0));
}

KV_EXPORT int32_t bxMoveWindowNear(BxWindowNo n, int32_t x, int32_t y) {
    int32_t v[6] = {};
    if (getN(window(n), 1, 6, v) < 6) return 1;
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    // Beside the point, turned to its other side where the screen ends.
    int32_t left = x + 16, top = y + 16;
    // With x = 900, a width of 200 and a screen of 1000, 916 + 200 runs over, so the window goes
    // to 900 - 16 - 200 = 684. The limit of 0 below covers windows that fit on neither side.
    if (left + v[4] > sw) left = x - 16 - v[4];
    if (top + v[5] > sh) top = y - 16 - v[5];
    return bxMoveWindow(n, std::max(left, 0), std::max(top, 0));
}

// Reports the definition and not the live frame, so it also works for a closed window. An
// unreadable record gives four zeros, and null outputs are skipped.
KV_EXPORT void bxWindowRect(BxWindowNo n, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    int32_t v[4] = {};
    if (getN(window(n), 3, 4, v) < 4) std::fill(v, v + 4, 0);
    if (x) *x = v[0];
    if (y) *y = v[1];
    if (width) *width = v[2];
    if (height) *height = v[3];
}

KV_EXPORT void bxWindowRectScreen(BxWindowNo n, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    int32_t rx = 0, ry = 0, rw = 0, rh = 0;
    bxWindowRect(n, &rx, &ry, &rw, &rh);
    // An empty size or an origin without negative parts needs no conversion and is returned as it
    // is.
    if (!((rw == 0 && rh == 0) || (rx >= 0 && ry >= 0))) {
        const int32_t side = std::max(high16(word(window(n), 7)), 0);
        if (side == 0) {
            // Repeats the rules of makeFrame, so a window not opened yet reports the place it
            // would get, without the offset of the work area.
            int32_t ax = 0, ay = 0, sw = 0, sh = 0;
            myWorkArea(&ax, &ay, &sw, &sh);
            if (rx < 0) {
                if (rx <= -int64_t{rw}) rx = coord(int64_t{sw} + rx);
                rx = std::max(rx, 0);
            }
            if (ry < 0) {
                if (ry <= -int64_t{rh}) ry = coord(int64_t{sh} + ry);
                if (ry < 20) ry = 20;
            }
        } else {
            int32_t bx = 0, by = 0, bw = 0, bh = 0;
            ajwDockBarRect(side, &bx, &by, &bw, &bh);
            // A docked window counts from the size of its bar: -100 in a bar 300 wide gives 200,
            // and nothing goes below 0.
            if (rx < 0) rx = std::max(bw + rx, 0);
            if (ry < 0) ry = std::max(bh + ry, 0);
        }
    }
    if (x) *x = rx;
    if (y) *y = ry;
    if (width) *width = rw;
    if (height) *height = rh;
}

KV_EXPORT void bxSetWindowTitle(BxWindowNo n, const char* text) {
    if (Hwnd frame = frameOf(n)) ajwSetFrameTitle(frame, text);
}

KV_EXPORT void bxSetWindowCaption(BxWindowNo n, const char* text) {
    if (Hwnd frame = frameOf(n)) {
        ajwSetFrameTitleStrip(frame, text);
        // The strip is repainted here, because its new text would otherwise show only at the next
        // paint.
        myShowInvalidate(frame);
    }
}

KV_EXPORT void bxWindowHandle(BxWindowNo n, Hwnd* handle) {
    if (handle) *handle = frameOf(n);
}

KV_EXPORT void bxMainWindowNumber(int32_t* n) {
    if (n) *n = kBxMainWindow;
}

KV_EXPORT void bxPaneHandle(BxWindowNo n, int32_t p, Hwnd* handle) {
    if (!handle) return;
    *handle = nullptr;
    int32_t paneRec = 0;
    // A query must not leave an error behind: an unknown pane gives a null handle and azerr is
    // restored.
    const int32_t saved = azerr;
    if (bxPaneRecordId(n, p, &paneRec) == 0) *handle = paneWindowOf(paneRec);
    azerr = saved;
}

// The reverse of bxPaneHandle: searches the open sub-windows, hidden ones too, and the first 100
// panes of each. Both results stay 0 when no pane owns the window.
KV_EXPORT void bxPaneRecord(Hwnd window, int32_t* n, int32_t* p) {
    if (n) *n = 0;
    if (p) *p = 0;
    if (!window) return;
    for (int32_t i = 0; i < pool().openCount; ++i) {
        const int32_t sub = magnitude(pool().openStack[static_cast<size_t>(i)]);
        // Qualified because the parameter window hides the function of the same name.
        const int32_t w = bx::window(sub);
        if (!w) continue;
        const int32_t count = std::min(word(w, 12), kMostPanes);
        for (int32_t q = 1; q <= count; ++q) {
            const int32_t paneRec = word(w, 12 + q);
            if (validRecord(paneRec) && paneWindowOf(paneRec) == window) {
                if (n) *n = sub;
                if (p) *p = q;
                return;
            }
        }
    }
}

KV_EXPORT void bxActivateWindow(BxWindowNo n) {
    if (Hwnd frame = frameOf(n)) ajwActivateFrame(frame);
}

KV_EXPORT void bxRaiseWindow(BxWindowNo n) {
    if (Hwnd frame = frameOf(n)) ajwRaiseWindow(frame);
}

// The switch belongs to the whole pool, so the sub-window number is ignored.
KV_EXPORT void bxSetOpening(BxWindowNo, int32_t value) { pool().opening = value; }

KV_EXPORT void bxPaneWindows(BxWindowNo n, int32_t p, Hwnd* frame, int32_t* flags, Hwnd* paneWindow) {
    const PaneWindows pw = paneWindows(n, p);
    if (frame) *frame = pw.frame;
    if (flags) *flags = pw.flags;
    if (paneWindow) *paneWindow = pw.window;
}

// Splits the flag word that bxPaneWindows hands out whole: the low half is the flags, the high
// half the signed attachment, so 0xFFFE0003 gives 3 and -2.
KV_EXPORT void bxPaneWindowsNest(BxWindowNo n, int32_t p, Hwnd* frame, int32_t* flags, int32_t* attachment,
                                 Hwnd* paneWindow) {
    const PaneWindows pw = paneWindows(n, p);
    if (frame) *frame = pw.frame;
    if (flags) *flags = pw.flags & 0xFFFF;
    if (attachment) *attachment = high16(pw.flags);
    if (paneWindow) *paneWindow = pw.window;
}

KV_EXPORT void bxPaneWindowsFlags(BxWindowNo n, int32_t p, Hwnd* frame, int32_t* flags, Hwnd* paneWindow) {
    bxPaneWindowsNest(n, p, frame, flags, nullptr, paneWindow);
}

KV_EXPORT void bxApplyPanePalette(Hwnd paneWindow, int32_t paneRecord, int32_t paneKind) {
    if (!paneWindow) return;
    int32_t name[2] = {};
    // The palette name is packed into words 10 and 11, up to eight characters with no terminator
    // when full and with trailing blanks dropped. A first word of 0 means no name, and the default
    // stays.
    getN(paneRecord, 10, 2, name);
    const char* text = "HYOCOL";
    int32_t length = 6;
    if (name[0] != 0) {
        text = reinterpret_cast<const char*>(name);
        length = static_cast<int32_t>(strnlen(text, 8));
        while (length > 0 && text[length - 1] == ' ') --length;
    }
    if (isCanvas(paneKind)) ajwCanvasPalette(paneWindow, text, length);
    else ajwControlPalette(paneWindow, text, length);
}

}  // extern "C"
