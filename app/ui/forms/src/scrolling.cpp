// Scroll bars, attached scroll-bar panes and drawn bars with auto-repeat.
#include "forms/scrolling.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "toolkit.h"
#include "window/backbuffer.h"
#include "window/dock.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"
#include "state.h"

namespace {

using namespace bx;

// Milliseconds for auto-repeat: a press arms the timer with the first value, and the first tick
// that steps or pages re-arms it with the second, so holding the button pauses once and then
// repeats quickly.
constexpr int32_t kRepeatFirst = 500, kRepeatNext = 50;

// In-memory form of the caller's three-integer record. A page of zero or less selects slider mode,
// where positions run from 0 to total - 1; otherwise they run from 0 to total - page.
struct Record {
    int32_t total, page, position;
};
Record read(const int32_t* r) { return {r[0], r[1], r[2]}; }

// Takes 64-bit input so callers can add steps without overflow. A negative upper bound is raised
// to 0, so a page larger than the total yields position 0.
int32_t clampPosition(int64_t v, int32_t high) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::max(high, 0))); }

using kv::forms::Tracking;

void killTimer() {
    if (kv::forms::formsState().track.timerRunning) ajwKillTimer(kv::forms::formsState().track.timerWindow, 1);
    kv::forms::formsState().track.timerRunning = false;
}
// Puts back the event switches saved at the press, so it relies on a press having filled them in;
// stop() guards this by checking the tracked part first.
void restoreSwitches() {
    mySetMotionEvents(kv::forms::formsState().track.motion);
    mySetButtonUpEvents(kv::forms::formsState().track.buttonUp);
}
// Ends tracking and can be called repeatedly: with no part tracked, the timer and the switches are
// left alone. The return value 1 lets track() hand it straight back as "nothing repainted".
int32_t stop() {
    if (kv::forms::formsState().track.part != 0) {
        killTimer();
        restoreSwitches();
    }
    kv::forms::formsState().track.part = 0;
    return 1;
}
bool leftHeld() {
    int32_t down = 0;
    myEventLButton(&down);
    return down != 0;
}
// Ends tracking once the button is up, which catches a release that never arrived as an event for
// this bar.
int32_t endCheck() {
    if (kv::forms::formsState().track.part == 0 || leftHeld()) return 1;
    return stop();
}
// Replaces a running timer instead of adding one. The flag records whether the new timer was
// really set, so killTimer() does not kill one that failed to start.
void restartTimer(int32_t milliseconds) {
    if (kv::forms::formsState().track.timerRunning) ajwKillTimer(kv::forms::formsState().track.timerWindow, 1);
    kv::forms::formsState().track.timerRunning = mySetTimer(kv::forms::formsState().track.timerWindow, 1, milliseconds) == 0;
}

// The track (cell (1, 1) of field 1) along the bar's axis and the thumb on it.
struct Geometry {
    bool ok = false;
    Hwnd canvas = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    double unit = 0, thumbOffset = 0, thumbLength = 0;
    int32_t lo = 0;
    double thumbStart() const { return lo + thumbOffset; }
    double thumbEnd() const { return lo + thumbOffset + thumbLength; }
};
// Unit is the pixels per entry after taking 2 off the track's span. With a span of 202, total 100,
// page 20 and position 10, the unit is 2, the thumb is 40 long and starts 20 in. A total below 1
// returns early with unit 0, which avoids the division and which the drag code checks for.
Geometry geometry(bool horizontal, const Record& r, Hwnd canvas, int32_t left, int32_t top, int32_t right,
                  int32_t bottom) {
    Geometry g;
    g.canvas = canvas, g.left = left, g.top = top, g.right = right, g.bottom = bottom;
    if (r.total < 1) return g;
    g.lo = horizontal ? left : top;
    const int32_t hi = horizontal ? right : bottom;
    g.unit = static_cast<double>(hi - g.lo - 2) / r.total;
    if (r.page > 0) {
        g.thumbLength = std::max(g.unit * r.page, 10.0);
        g.thumbOffset = r.position * g.unit;
    } else {
        g.thumbLength = std::max(g.unit, 10.0);
        // A slider thumb is widened to at least 10 pixels, so each step is shortened to make room
        // for the extra length. With unit 2 and total 100 the step is 2 - 8/100 = 1.92; position
        // 99 then starts at about 190 and ends near 200, where unshortened steps would end at 208.
        g.thumbOffset = r.position * (g.unit - (g.thumbLength - g.unit) / r.total);
    }
    g.ok = true;
    return g;
}

void paint(bool horizontal, BxWindowNo n, int32_t p, const int32_t* record) {
    if (!record) return;
    const Record r = read(record);
    if (r.total <= 1) return;
    // The field is painted in colour 3 as the track and then set to colour 0 whatever it had
    // before. This has to precede the thumb, which would otherwise be painted over.
    bxSetFieldColour(n, p, 1, 3);
    bxPaintField(n, p, 1);
    bxSetFieldColour(n, p, 1, 0);
    Hwnd canvas = nullptr;
    int32_t field = 0;
    bxFieldRecord(n, p, 1, &canvas, &field);
    int32_t l = 0, t = 0, rr = 0, b = 0;
    // A failed cell lookup just means no thumb is drawn, so the global error value is put back and
    // the caller doesn't see it.
    const int32_t saved = azerr;
    const bool cell = bxCellRect(field, 1, 1, &l, &t, &rr, &b, nullptr) == 0;
    azerr = saved;
    // When a page covers the whole total there is nothing to scroll, and the bar stays a bare
    // track without a thumb.
    if (!cell || !canvas || r.page >= r.total) return;
    const Geometry g = geometry(horizontal, r, canvas, l, t, rr, b);
    int32_t dx = 0, dy = 0;
    bxFieldRecordTextOrigin(field, &dx, &dy);
    int32_t x, y, w, h;
    if (horizontal) {
        x = l + dx + static_cast<int32_t>(g.thumbOffset), y = t + dy;
        w = static_cast<int32_t>(g.thumbLength), h = b - 2 * dy;
    } else {
        x = l + dx, y = t + dy + static_cast<int32_t>(g.thumbOffset);
        w = rr - 2 * dx, h = static_cast<int32_t>(g.thumbLength);
    }
    ajwDrawBevel(canvas, x, y, w, h, 2, 1, 1);
    // Fills inside the bevel, 2 pixels in from each side; a thumb of 4 pixels or less in either
    // direction has no interior to fill.
    if (w > 4 && h > 4) myFillRectPalette(canvas, x + 2, y + 2, w - 4, h - 4, 0);
    myRefreshWindow(canvas);
}

// Event handler shared by both axes. Part 1 is the track with its thumb, 2 steps back and 3 steps
// forward. It returns 0 after the position was written to the record and the bar repainted, and 1
// otherwise. The repeat state is 0 after a press, 1 once a drag or an arrow repeat has begun, and
// 2 while the track is paging by timer.
int32_t track(bool horizontal, BxWindowNo n, int32_t p, int32_t part, int32_t code, int32_t* record) {
    if (!record) return 1;
    Record r = read(record);
    if (r.total < 2) return endCheck();
    if (code == kEvLeftDown) {
        // A leftover press is ended before the switches are read below. Otherwise the values
        // forced on by that press would be saved as the caller's own and restored later.
        if (kv::forms::formsState().track.part != 0) stop();
        if (part < 1 || part > 3) return 1;
        int32_t x = 0, y = 0;
        ajwWindowAtCursor(&kv::forms::formsState().track.timerWindow, &x, &y);
        kv::forms::formsState().track.pressCoordinate = horizontal ? x : y;
        myGetMotionEvents(&kv::forms::formsState().track.motion);
        myGetButtonUpEvents(&kv::forms::formsState().track.buttonUp);
        mySetMotionEvents(1);
        mySetButtonUpEvents(1);
        kv::forms::formsState().track.repeat = 0;
        kv::forms::formsState().track.part = part;
        // Cleared before restartTimer(), which would otherwise try to kill a timer in the window
        // just stored.
        kv::forms::formsState().track.timerRunning = false;
        restartTimer(kRepeatFirst);
        // A drag is measured from this starting position, so it has to be kept apart from the
        // record, which changes during the drag.
        if (part == 1) kv::forms::formsState().track.pressPosition = r.position;
        return 1;
    }
    if (kv::forms::formsState().track.part == 0) return 1;
    Hwnd under = nullptr;
    int32_t cx = 0, cy = 0;
    // Uses the pointer's present place for every event type, since a timer tick is not a mouse
    // event with a position of its own.
    ajwWindowAtCursor(&under, &cx, &cy);
    const int32_t c = horizontal ? cx : cy;
    if (code == kEvTimer) {
        int32_t id = 0;
        ajwEventWParam(&id);
        if (id != 1) return 1;
        if (!leftHeld()) return stop();
        int32_t sn = 0, sp = 0, sf = 0, row = 0, column = 0;
        bxPointToCell(under, cx, cy, &sn, &sp, &sf, &row, &column);
        // A tick while the pointer is off the pressed field does nothing but leaves the timer
        // running, so repeating resumes when the pointer comes back.
        if (sn != n || sp != p || sf != kv::forms::formsState().track.part) return 1;
    }
    const bool slider = r.page <= 0;
    // With total 100 and page 20 the highest position is 80; a slider with the same total reaches
    // 99.
    const int32_t high = slider ? r.total - 1 : r.total - r.page;
    // Writes the position before painting, because paint() reads the record again. A release also
    // ends tracking here.
    auto repaint = [&] {
        record[2] = r.position;
        paint(horizontal, n, p, record);
        if (code == kEvLeftUp) stop();
        return 0;
    };
    // Steps of one page on the track (scroll mode) or one entry.
    auto step = [&](int32_t direction, bool onTrack) {
        const int32_t by = onTrack && !slider ? r.page : 1;
        const int64_t next = int64_t{r.position} + int64_t{direction} * by;
        if (direction < 0) {
            if (next < 0 && (slider || !onTrack)) {
                record[2] = r.position = 0;
                return 1;
            }
            r.position = clampPosition(next, high);
            return repaint();
        }
        if (next > high && (slider || !onTrack)) {
            record[2] = r.position = std::max(high, 0);
            return 1;
        }
        r.position = clampPosition(next, high);
        return repaint();
    };
    Hwnd canvas = nullptr;
    int32_t l = 0, t = 0, rr = 0, b = 0;
    // The lookup's error is hidden from the caller here as well, as in paint().
    const int32_t saved = azerr;
    bxListCellRect(n, p, 1, 1, 1, &canvas, &l, &t, &rr, &b, nullptr);
    azerr = saved;
    const Geometry g = geometry(horizontal, r, canvas, l, t, rr, b);
    switch (kv::forms::formsState().track.part) {
    case 1:
        if (code == kEvLeftUp) {
            // A nonzero repeat state means the press already dragged or paged, so its release must
            // not page once more. A quick click beside the thumb gets its single page here.
            if (kv::forms::formsState().track.repeat != 0) return stop();
            if (c < g.thumbStart()) return step(-1, true);
            if (c > g.thumbEnd()) return step(+1, true);
            return stop();
        }
        if (code == kEvMouseMove) {
            if (!leftHeld()) return stop();
            if (part == 1 && kv::forms::formsState().track.repeat != 2) {
                // Set even when the pointer has not yet covered a whole entry, so the timer and
                // the release both treat this press as a drag. Once timer paging has begun (state
                // 2), movement no longer drags.
                kv::forms::formsState().track.repeat = 1;
                if (g.unit <= 0) return 1;
                // Counts whole entries from the press point instead of from the last event, so
                // rounding does not add up. With unit 2, a press at 50 and the pointer at 57 give
                // 3.5, cut to 3; a start at position 10 becomes 13.
                const int64_t moved = static_cast<int64_t>(std::trunc((c - kv::forms::formsState().track.pressCoordinate) / g.unit));
                const int32_t next = clampPosition(int64_t{kv::forms::formsState().track.pressPosition} + moved, high);
                if (next == r.position) return 1;
                r.position = next;
                return repaint();
            }
            return endCheck();
        }
        if (code == kEvTimer) {
            if (kv::forms::formsState().track.repeat == 1) {
                // A drag needs no repeats, so the timer goes while tracking carries on until the
                // button is up.
                killTimer();
                return endCheck();
            }
            // Re-arms on the first tick alone; later ticks already come at the short interval.
            if (kv::forms::formsState().track.repeat == 0) restartTimer(kRepeatNext);
            kv::forms::formsState().track.repeat = 2;
            if (c < g.thumbStart()) return step(-1, true);
            if (c > g.thumbEnd()) return step(+1, true);
            // The thumb has reached the pointer, so paging ends for this press. Tracking itself
            // lasts until the release.
            killTimer();
            return endCheck();
        }
        return endCheck();
    case 2:
    case 3: {
        const int32_t direction = kv::forms::formsState().track.part == 2 ? -1 : +1;
        // A click shorter than the first delay steps on release. If the timer has already stepped,
        // the state is 1 and the release falls through to endCheck() without an extra step.
        if (part == kv::forms::formsState().track.part && code == kEvLeftUp && kv::forms::formsState().track.repeat == 0) {
            kv::forms::formsState().track.repeat = 1;
            return step(direction, false);
        }
        if (part == kv::forms::formsState().track.part && code == kEvTimer) {
            if (kv::forms::formsState().track.repeat != 1) restartTimer(kRepeatNext);
            kv::forms::formsState().track.repeat = 1;
            return step(direction, false);
        }
        // The caller may name another part for a tick, but the pointer was already found on the
        // pressed field, so the step still follows the pressed part, at whatever interval is set.
        if (code == kEvTimer) return step(direction, false);
        return endCheck();
    }
    default: return endCheck();
    }
}

// Defines a scroll-bar pane of n attached to p with its bar on field 1.
bool addBarPane(BxWindowNo n, int32_t q, int32_t p, int32_t x, int32_t y, int32_t width, int32_t height,
                int32_t barKind, int32_t barWidth, int32_t barHeight) {
    if (bxDefinePane(n, q, 3, x, y, width, height) != 0) return false;
    // The owner's number is stored negated. bxRelayoutScrollBars() finds the bars of p by looking
    // for exactly -p.
    bxSetScrollAttachment(n, q, -p);
    if (bxDefineControl(n, q, 1, 0, 0, barWidth, barHeight, barKind, 1) != 0) return false;
    bxCreatePaneWindow(n, q);
    return true;
}

}  // namespace

// Removes the bar panes attached to p and builds new ones from the present content and sizes. The
// error value from before is kept, since bxcswscr() also reports failure when the content fits and
// no bar is needed.
void bxRelayoutScrollBars(BxWindowNo n, int32_t p) {
    const int32_t w = window(n);
    if (!w) return;
    // Runs from the highest number down, so deleting a pane does not disturb the numbers still to
    // be visited.
    for (int32_t q = paneCount(w); q >= 1; --q) {
        const int32_t other = pane(n, q);
        if (!other || q == p || paneKind(other) == 1 || paneAttachment(other) != -p) continue;
        bxscls(n, q);
        bxSetPaneScrollOffset(n, q, 0, 0);  // a pane made again under its number starts unscrolled
        bxDeletePane(n, q);
    }
    // A pane with only a vertical bar left its horizontal number undefined.
    const int32_t saved = azerr;
    // Trims undefined numbers off the end, but never below p. For example, a lone vertical bar on
    // a window with 3 panes is number 5 and leaves 4 undefined; without trimming, the next bars
    // would start from a higher count and numbers would creep up at each relayout.
    for (int32_t count = paneCount(w); count > p && word(w, 12 + count) == 0; --count) put(w, 12, count - 1);
    bxcswscr(1, n, p);
    azerr = saved;
}

extern "C" {

KV_EXPORT void bxSetScrollBar(BxWindowNo n, int32_t p, int32_t f, const int32_t* record) {
    Hwnd bar = nullptr;
    bxControlHandle(n, p, f, &bar);
    if (!bar || !record) return;
    const Record r = read(record);
    // The range is stretched to include the position when that lies beyond total - page: total
    // 100, page 20 and position 90 give a range of 0 to 90. The difference is taken in 64 bits and
    // then limited to 32. A result of 0 or less disables the bar.
    const int32_t most = std::max(static_cast<int32_t>(std::clamp<int64_t>(int64_t{r.total} - r.page, INT32_MIN,
                                                                           INT32_MAX)),
                                  r.position);
    if (most > 0) {
        ajwEnableScrollBar(bar, 1);
        ajwScrollSetRange(bar, 0, most);
        ajwScrollSetPos(bar, r.position);
    } else {
        ajwEnableScrollBar(bar, 0);
    }
}

KV_EXPORT void bxScrollEvent(int32_t* n, int32_t* p, int32_t* f, int32_t* code) {
    Hwnd bar = nullptr;
    int32_t position = 0;
    ajwScrollEventPos(&bar, &position);
    bxFindControl(bar, n, p, f);
    if (code) ajwScrollCode(code);
}

// Turns a scroll code into a new position, stores it in the record and shows it on the bar. Page
// steps start from the record's position, while single steps and codes 410 and 411 start from the
// position the bar reports. With total 100, page 20 and position 70, code 400 aims for 90 and
// stops at 80. Unknown codes keep the position but still refresh the bar.
KV_EXPORT void bxApplyScroll(BxWindowNo n, int32_t p, int32_t f, int32_t code, int32_t* record) {
    if (!record) return;
    Hwnd bar = nullptr;
    int32_t b = 0;
    ajwScrollEventPos(&bar, &b);
    const Record r = read(record);
    const int64_t last = int64_t{r.total} - r.page;
    int64_t next = r.position;
    switch (code) {
    case 400: case 404: next = std::max<int64_t>(std::min<int64_t>(int64_t{r.position} + r.page, last), 0); break;
    case 401: case 405: next = std::max<int64_t>(std::min<int64_t>(int64_t{b} + 1, last), 0); break;
    case 402: case 406: next = std::max<int64_t>(int64_t{r.position} - r.page, 0); break;
    case 403: case 407: next = std::max<int64_t>(int64_t{b} - 1, 0); break;
    case 408: next = 0; break;
    case 409: next = last; break;
    case 410: case 411: next = b; break;
    default: break;
    }
    record[2] = static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX));
    bxSetScrollBar(n, p, f, record);
}

// Finds the box around a pane's entries, looking at no more than the first 100. Each rectangle
// holds left, top, width and height, so the far edges are sums, taken in 64 bits. Outputs are
// optional and are written even when nothing was found, so callers must check the return value
// before using them.
KV_EXPORT int32_t bxPaneContentExtent(BxWindowNo n, int32_t p, int32_t* left, int32_t* top, int32_t* right,
                                      int32_t* bottom) {
    int64_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    const int32_t paneRec = pane(n, p);
    bool any = false;
    if (paneRec) {
        const int32_t kind = paneKind(paneRec);
        const int32_t entries = std::min(entryCount(paneRec), 100);
        for (int32_t f = 1; f <= entries; ++f) {
            const int32_t e = entry(paneRec, f);
            if (e == 0) continue;
            int32_t rect[4] = {};
            int32_t got = 0;
            // In a pane of kind 3 the sign tells entries apart: a negative one is a control, whose
            // record number is its magnitude and whose rectangle starts at word 4 instead of 1.
            const bool control = kind == 2 || (kind == 3 && e < 0);
            if (control) got = getN(magnitude(e), 4, 4, rect);
            else got = getN(e, 1, 4, rect);
            if (got < 4) continue;
            l = std::min<int64_t>(l, rect[0]);
            t = std::min<int64_t>(t, rect[1]);
            r = std::max<int64_t>(r, int64_t{rect[0]} + rect[2]);
            b = std::max<int64_t>(b, int64_t{rect[1]} + rect[3]);
            any = true;
        }
    }
    if (left) *left = coord(l);
    if (top) *top = coord(t);
    if (right) *right = coord(r);
    if (bottom) *bottom = coord(b);
    return any ? 0 : kv::fail(1);
}

// Adds bar panes to p where its content runs past the pane. It fails with 1 if the pane is
// missing, has no attachment value or has no measurable content, and also if everything fits. With
// draw at 0 the panes are created but neither painted nor given a range.
KV_EXPORT int32_t bxcswscr(int32_t draw, BxWindowNo n, int32_t p) {
    kv::WorkLevel level("bxcswscr");
    const int32_t w = window(n);
    const int32_t c = w ? paneCount(w) : 0;
    const int32_t paneRec = pane(n, p);
    int32_t el = 0, et = 0, R = 0, B = 0;
    if (!w || c < p || !paneRec || paneAttachment(paneRec) == 0 || bxPaneContentExtent(n, p, &el, &et, &R, &B) != 0)
        return kv::fail(1);
    use(n);
    int32_t flags = 0, x = 0, y = 0, pw = 0, ph = 0;
    bxPaneFlagsRaw(n, p, &flags, &x, &y, &pw, &ph);
    int32_t wx = 0, wy = 0, W = 0, H = 0;
    bxWindowRect(n, &wx, &wy, &W, &H);
    const bool horizontal = R < 0 || R > pw;
    const bool vertical = B < 0 || B > ph;
    if (!horizontal && !vertical) return kv::fail(1);
    const bool both = horizontal && vertical;
    // With both bars the extent grows by 25 on each axis, which lengthens the scroll range by as
    // much: content 400 wide in a pane of 300 scrolls by 125 instead of 100.
    if (both) R = coord(int64_t{R} + 25), B = coord(int64_t{B} + 25);
    const int32_t saved = azerr;
    // Gives p an offset of 0, 0 if it has none yet, and hides the failed query that revealed this.
    auto ensureOffset = [&] {
        int32_t ox = 0, oy = 0;
        if (bxPaneScrollOffset(n, p, &ox, &oy) != 0) bxSetPaneScrollOffset(n, p, 0, 0);
        azerr = saved;
    };
    // Draws bar pane q and shows the content's extent, the pane's size and its
    // offset (kept within the extent) along one axis on its bar.
    auto showBar = [&](int32_t q, bool across) {
        bxxdsp(n, q);
        bxFillPaneBackground(n, q);
        int32_t o[2] = {};
        bxPaneScrollOffset(n, p, &o[0], &o[1]);
        const int32_t extent = across ? R : B, size = across ? pw : ph;
        // A reference into the pair, so correcting one axis below sends the other axis back
        // unchanged. With extent 425 and size 300, an offset of 200 is pulled back to 125.
        int32_t& offset = o[across ? 0 : 1];
        if (int64_t{size} + offset >= extent) {
            offset = extent - size;
            bxSetPaneScrollOffset(n, p, o[0], o[1]);
        }
        const int32_t record[3] = {extent, size, offset};
        bxSetScrollBar(n, q, 1, record);
    };
    constexpr int32_t k = kBxScrollBarThickness;
    if (horizontal) {
        const int32_t q = c + 1;
        // A pane that reaches beyond the window's right edge gets a bar sized by the window width.
        // With both bars, each control is shortened by the bar thickness so they don't overlap in
        // the corner.
        const int32_t width = W < x + pw ? W : pw;
        if (addBarPane(n, q, p, x, y + ph - k, width, k, 10, both ? width - k : width, k)) {
            ensureOffset();
            if (draw) showBar(q, true);
        }
    }
    if (vertical) {
        // Numbered c + 2 even without a horizontal bar, which leaves c + 1 undefined;
        // bxRelayoutScrollBars() trims that gap.
        const int32_t q = c + 2;
        const int32_t height = H < y + ph ? H : ph;
        const int32_t at = W < x + pw ? W - k : x + pw - k;
        if (addBarPane(n, q, p, at, y, k, height, 11, k, both ? height - k : height)) {
            ensureOffset();
            if (draw) showBar(q, false);
        }
    }
    azerr = saved;
    return 0;
}

KV_EXPORT int32_t bxcswscrQuiet(BxWindowNo n, int32_t p) { return bxcswscr(0, n, p); }

// Keeps the attachment in the high 16 bits of the pane's flag word, leaving the low half as it
// was. Panes whose low half is 1 are refused with error 2, and a failed write gives 3.
KV_EXPORT int32_t bxSetScrollAttachment(BxWindowNo n, int32_t p, int32_t value) {
    const int32_t paneRec = pane(n, p);
    if (!paneRec) return kv::fail(1);
    const int32_t flags = word(paneRec, 2);
    if (low16(flags) == 1) return kv::fail(2);
    use(n);
    if (put(paneRec, 2, withHigh16(flags, value)) != 0) return kv::fail(3);
    changed(n);
    return 0;
}

KV_EXPORT int32_t bxDrawnBarTrackH(BxWindowNo n, int32_t p, int32_t part, int32_t code, int32_t* record) {
    return track(true, n, p, part, code, record);
}
KV_EXPORT int32_t bxDrawnBarTrackV(BxWindowNo n, int32_t p, int32_t part, int32_t code, int32_t* record) {
    return track(false, n, p, part, code, record);
}
KV_EXPORT void bxDrawnBarPaintH(BxWindowNo n, int32_t p, const int32_t* record) { paint(true, n, p, record); }
KV_EXPORT void bxDrawnBarPaintV(BxWindowNo n, int32_t p, const int32_t* record) { paint(false, n, p, record); }
// Lets a caller abandon a press at any time; without one in progress it changes nothing that
// matters to the timer or the event switches.
KV_EXPORT void bxDrawnBarStop(void) { stop(); }

}  // extern "C"
