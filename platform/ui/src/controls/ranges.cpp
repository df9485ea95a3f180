// Controls over a range of integers: the progress bar
// ("msctls_progress32"), the trackbar ("msctls_trackbar32") and the up-down
// control ("msctls_updown32") with its buddy.
//
// Invariants
//  - min <= pos <= max in each control (min and max are swapped into order
//    for the bar and the trackbar; an up-down control may run backwards,
//    min > max, and then counts down as its up arrow is pressed).
//  - A trackbar tells its parent of every move as WM_HSCROLL (WM_VSCROLL when
//    vertical) with a TB_ code, lParam the trackbar; a drag ends with
//    TB_THUMBPOSITION and TB_ENDTRACK.
//  - An up-down control asks its parent first (UDN_DELTAPOS, a non-zero
//    answer refuses the step), then moves, writes the number into its buddy
//    (UDS_SETBUDDYINT) and tells WM_VSCROLL (WM_HSCROLL with UDS_HORZ)
//    SB_THUMBPOSITION; releasing the button tells SB_ENDSCROLL.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "controls/ctlcommon.h"
#include "kvui/scrollbar.h"

namespace kvui::controls {
namespace {

// ---- progress bar ------------------------------------------------------------------------

struct Progress {
    // pos is changed through setPos, which keeps it in the range; step is the distance that
    // PBM_STEPIT moves.
    int min = 0, max = 100, pos = 0, step = 10;
};
Records<Progress>& bars() {
    static Records<Progress> r;
    return r;
}

// Returns the position before the change, which is what the messages that move the bar answer.
// After a range change it is called with the current position just to clamp it again.
LResult setPos(Hwnd h, Progress& p, int pos) {
    const int old = p.pos;
    p.pos = std::clamp(pos, p.min, p.max);
    invalidateRect(h, nullptr, true);
    return old;
}

LResult progressProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        bars(), h, m, w, l,
        [&](Progress& record) -> LResult {
            Progress* pp = &record;
            Progress& p = *pp;
            switch (m) {
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: {
                PaintDC d(h, nullptr);
                if (!d.dc()) return 0;
                const RECT c = d.client();
                fillSys(d.dc(), c, COLOR_BTNFACE);
                bevel(d.dc(), c, false);
                // At least 1, so that an empty range does not divide by zero below.
                const int span = std::max(1, p.max - p.min);
                const bool vertical = (windowStyle(h) & PBS_VERTICAL) != 0;
                RECT inner{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
                // The filled part grows upwards from the bottom, or to the right when horizontal.
                // An inner width of 200 with range 0 to 100 and pos 25 fills 50 pixels. The
                // product is formed in 64 bits because length times position can exceed an int.
                if (vertical) inner.top = inner.bottom - static_cast<int>(int64_t{inner.bottom - inner.top} * (p.pos - p.min) / span);
                else inner.right = inner.left + static_cast<int>(int64_t{inner.right - inner.left} * (p.pos - p.min) / span);
                if (inner.right > inner.left && inner.bottom > inner.top) fillSys(d.dc(), inner, COLOR_HIGHLIGHT);
                return 0;
            }
            case PBM_SETRANGE: {
                const LResult old = makeLParam(p.min, p.max);
                p.min = loWord(static_cast<uintptr_t>(l));
                p.max = hiWord(static_cast<uintptr_t>(l));
                setPos(h, p, p.pos);
                return old;
            }
            case PBM_SETRANGE32: {
                // The previous range comes back packed in two words, so limits wider than 16 bits
                // do not survive in the answer; PBM_GETRANGE with a pointer gives them in full.
                const LResult old = makeLParam(p.min, p.max);
                p.min = static_cast<int>(static_cast<intptr_t>(w));
                p.max = static_cast<int>(l);
                if (p.min > p.max) std::swap(p.min, p.max);
                setPos(h, p, p.pos);
                return old;
            }
            case PBM_GETRANGE:
                // The pointer is optional: the array gets both limits, while the return value is
                // the one chosen by wParam.
                if (auto* r = reinterpret_cast<int*>(l)) r[0] = p.min, r[1] = p.max;
                return w ? p.min : p.max;
            case PBM_SETPOS: return setPos(h, p, static_cast<int>(static_cast<intptr_t>(w)));
            // Unlike PBM_STEPIT this stops at the ends of the range.
            case PBM_DELTAPOS: return setPos(h, p, p.pos + static_cast<int>(static_cast<intptr_t>(w)));
            case PBM_SETSTEP: {
                const int old = p.step;
                p.step = static_cast<int>(static_cast<intptr_t>(w));
                return old;
            }
            case PBM_STEPIT: {
                int next = p.pos + p.step;
                // Passing the end wraps by the excess: with range 0 to 100, pos 95 and step 10 the
                // bar goes to 5. Landing exactly on max stays there, so a full bar can be seen.
                if (next > p.max) next = p.min + (next - p.max);
                return setPos(h, p, next);
            }
            case PBM_GETPOS: return p.pos;
            default: return defWindowProc(h, m, w, l);
            }
        });
}

// ---- trackbar -------------------------------------------------------------------------------

struct Track {
    // line and page are the distances of the arrow keys and of Page Up and Page Down; page also
    // limits how far a click beside the thumb moves.
    int min = 0, max = 100, pos = 0, line = 1, page = 20, ticFreq = 1;
    bool dragging = false;
    bool focused = false;
};
Records<Track>& tracks() {
    static Records<Track> r;
    return r;
}

bool vertical(Hwnd h) { return (windowStyle(h) & TBS_VERT) != 0; }
// The inset at each end is larger than half the thumb, 8 against 5, so the thumb stays inside the
// client area at min and max.
constexpr int kThumb = 10, kInset = 8;

// Gives the client coordinate of a position along the bar's axis, where the thumb is centred and
// ticks are drawn. A width of 216 leaves 200 between the insets, so pos 25 of 0 to 100 lies at 8 +
// 50 = 58.
int pixelOf(Hwnd h, const Track& t, int pos) {
    Rect c;
    getClientRect(h, &c);
    const int length = (vertical(h) ? c.height() : c.width()) - 2 * kInset;
    const int span = std::max(1, t.max - t.min);
    return kInset + static_cast<int>(int64_t{std::max(0, length)} * (pos - t.min) / span);
}

// The inverse of pixelOf, rounded to the nearest position by adding half the length. With length
// 200 and range 0 to 10, x 39 is 31 behind the inset, and (310 + 100) / 200 gives 2. Points beyond
// the ends are clamped to min or max.
int posAt(Hwnd h, const Track& t, Point p) {
    Rect c;
    getClientRect(h, &c);
    const int length = std::max(1, (vertical(h) ? c.height() : c.width()) - 2 * kInset);
    const int at = (vertical(h) ? p.y : p.x) - kInset;
    const int64_t span = t.max - t.min;
    return std::clamp(t.min + static_cast<int>((int64_t{at} * span + length / 2) / length), t.min, t.max);
}

// Sends synchronously, so the parent's handler has run by the time this returns; callers that need
// the record afterwards look it up again.
void tell(Hwnd h, uint32_t code, int pos) {
    Hwnd parent = getParent(h);
    if (!parent) return;
    sendMessage(parent, vertical(h) ? WM_VSCROLL : WM_HSCROLL, makeWParam(static_cast<int>(code), pos),
                reinterpret_cast<LParam>(h));
}

// The way in which user actions change the position. Programs setting it with TBM_SETPOS bypass
// this, so the parent is not told of its own changes.
void moveTo(Hwnd h, Track& t, int pos, uint32_t code) {
    pos = std::clamp(pos, t.min, t.max);
    // A key at the end of the range or a drag within one position sends no message.
    if (pos == t.pos && code != TB_THUMBPOSITION) return;
    // Stored before the parent is told, so a handler that asks with TBM_GETPOS gets the new value.
    t.pos = pos;
    invalidateRect(h, nullptr, true);
    // The position travels in the message just for the thumb codes; with the others the parent
    // gets 0 and has to ask for it.
    tell(h, code, code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? pos : 0);
}

// Used both to draw the thumb and to decide whether a press hit it, so the two agree. The thumb
// covers 5 pixels either side of its position along the axis.
Rect thumbRect(Hwnd h, const Track& t) {
    Rect c;
    getClientRect(h, &c);
    const int at = pixelOf(h, t, t.pos);
    if (vertical(h)) return {c.left + 2, at - kThumb / 2, c.right - 2, at + kThumb / 2};
    return {at - kThumb / 2, c.top + 2, at + kThumb / 2, c.bottom - 2};
}

LResult trackProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        tracks(), h, m, w, l,
        [&](Track& record) -> LResult {
            Track* tp = &record;
            Track& t = *tp;
            // wParam is a redraw flag in the messages that set the position or the range; the
            // other cases do not use this value.
            const bool redraw = w != 0;
            switch (m) {
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: {
                PaintDC d(h, nullptr);
                if (!d.dc()) return 0;
                const RECT c = d.client();
                fillSys(d.dc(), c, COLOR_BTNFACE);
                const int mid = vertical(h) ? (c.left + c.right) / 2 : (c.top + c.bottom) / 2;
                const RECT groove = vertical(h) ? RECT{mid - 2, c.top + kInset, mid + 2, c.bottom - kInset}
                                                : RECT{c.left + kInset, mid - 2, c.right - kInset, mid + 2};
                fillSys(d.dc(), groove, COLOR_WINDOW);
                bevel(d.dc(), groove, false);
                if (windowStyle(h) & TBS_AUTOTICKS) {
                    const int freq = std::max(1, t.ticFreq);
                    // The counter has 64 bits, so stepping past a max near the top of int does not
                    // overflow. Ticks are left out altogether when there would be a thousand steps
                    // or more, which bounds the time spent painting.
                    for (int64_t v = t.min; v <= t.max && (t.max - t.min) / freq < 1000; v += freq) {
                        const int at = pixelOf(h, t, static_cast<int>(v));
                        const RECT tick = vertical(h) ? RECT{c.right - 4, at, c.right - 1, at + 1} : RECT{at, c.bottom - 4, at + 1, c.bottom - 1};
                        fillSys(d.dc(), tick, COLOR_BTNTEXT);
                    }
                }
                const Rect th = thumbRect(h, t);
                const RECT thumb{th.left, th.top, th.right, th.bottom};
                fillSys(d.dc(), thumb, COLOR_BTNFACE);
                bevel(d.dc(), thumb, true);
                if (t.focused) frameColour(d.dc(), RECT{c.left, c.top, c.right, c.bottom}, getSysColor(COLOR_BTNSHADOW));
                return 0;
            }
            case WM_SETFOCUS: t.focused = true; invalidateRect(h, nullptr, true); return 0;
            case WM_KILLFOCUS: t.focused = false; invalidateRect(h, nullptr, true); return 0;
            case WM_LBUTTONDOWN: {
                if (getFocus() != h) setFocus(h);
                // Taking the focus can run other code that destroys the control, so the record is
                // fetched again before it is used.
                if (!(tp = tracks().get(h))) return 0;
                const Point p{xFromLParam(l), yFromLParam(l)};
                // A press on the thumb only starts a drag; the position changes with the first
                // move that reaches another value.
                if (thumbRect(h, *tp).contains(p)) {
                    tp->dragging = true;
                    setCapture(h);
                    return 0;
                }
                const int target = posAt(h, *tp, p);
                // A press beside the thumb moves one page towards it but not past it: from pos 0
                // with page 20, a press at 50 goes to 20 and a press at 12 goes to 12.
                if (target > tp->pos) moveTo(h, *tp, std::min(target, tp->pos + tp->page), TB_PAGEDOWN);
                else if (target < tp->pos) moveTo(h, *tp, std::max(target, tp->pos - tp->page), TB_PAGEUP);
                // moveTo may have sent a message to the parent, hence the new lookup. The end is
                // told even when the position did not change.
                if ((tp = tracks().get(h))) tell(h, TB_ENDTRACK, 0);
                return 0;
            }
            case WM_MOUSEMOVE:
                if (t.dragging) moveTo(h, t, posAt(h, t, {xFromLParam(l), yFromLParam(l)}), TB_THUMBTRACK);
                return 0;
            case WM_LBUTTONUP:
                if (!t.dragging) return 0;
                // Cleared first, because releasing the capture can bring WM_CAPTURECHANGED. That
                // message on its own ends a drag without telling the parent.
                t.dragging = false;
                if (getCapture() == h) releaseCapture();
                // Uses tell rather than moveTo, as the position was already set by the last mouse
                // move and the final value is to be reported regardless.
                tell(h, TB_THUMBPOSITION, t.pos);
                tell(h, TB_ENDTRACK, 0);
                return 0;
            case WM_CAPTURECHANGED: t.dragging = false; return 0;
            case WM_KEYDOWN: {
                uint32_t code;
                int to;
                switch (w) {
                // Left and Up both lower the position and Right and Down both raise it, whichever
                // way the bar lies.
                case VK_LEFT: case VK_UP: code = TB_LINEUP, to = t.pos - t.line; break;
                case VK_RIGHT: case VK_DOWN: code = TB_LINEDOWN, to = t.pos + t.line; break;
                case VK_PRIOR: code = TB_PAGEUP, to = t.pos - t.page; break;
                case VK_NEXT: code = TB_PAGEDOWN, to = t.pos + t.page; break;
                case VK_HOME: code = TB_TOP, to = t.min; break;
                case VK_END: code = TB_BOTTOM, to = t.max; break;
                default: return defWindowProc(h, m, w, l);
                }
                // The targets above may lie outside the range; moveTo clamps them and stays silent
                // if nothing changes.
                moveTo(h, t, to, code);
                return 0;
            }
            case WM_KEYUP:
                // A held key repeats WM_KEYDOWN, but its release comes once, so the parent gets
                // one TB_ENDTRACK after the series. The keys listed must match those handled in
                // WM_KEYDOWN.
                if (w == VK_LEFT || w == VK_RIGHT || w == VK_UP || w == VK_DOWN || w == VK_PRIOR || w == VK_NEXT || w == VK_HOME ||
                    w == VK_END)
                    tell(h, TB_ENDTRACK, 0);
                return 0;
            case WM_GETDLGCODE: return 0x0001;
            case TBM_GETPOS: return t.pos;
            case TBM_GETRANGEMIN: return t.min;
            case TBM_GETRANGEMAX: return t.max;
            case TBM_SETPOS:
                t.pos = std::clamp(static_cast<int>(l), t.min, t.max);
                if (redraw) invalidateRect(h, nullptr, true);
                return 0;
            case TBM_SETRANGE:
                // The words are read as signed, so negative limits down to -32768 work with this
                // message.
                t.min = static_cast<int16_t>(loWord(static_cast<uintptr_t>(l)));
                t.max = static_cast<int16_t>(hiWord(static_cast<uintptr_t>(l)));
                if (t.min > t.max) std::swap(t.min, t.max);
                t.pos = std::clamp(t.pos, t.min, t.max);
                if (redraw) invalidateRect(h, nullptr, true);
                return 0;
            case TBM_SETRANGEMIN:
                // A new minimum above the maximum is cut down to it; the other limit does not give
                // way. TBM_SETRANGEMAX does the same from its side.
                t.min = std::min(static_cast<int>(l), t.max);
                t.pos = std::clamp(t.pos, t.min, t.max);
                if (redraw) invalidateRect(h, nullptr, true);
                return 0;
            case TBM_SETRANGEMAX:
                t.max = std::max(static_cast<int>(l), t.min);
                t.pos = std::clamp(t.pos, t.min, t.max);
                if (redraw) invalidateRect(h, nullptr, true);
                return 0;
            // A frequency below 1 would keep the tick loop from advancing, so it is raised to 1.
            case TBM_SETTICFREQ: t.ticFreq = std::max(1, static_cast<int>(static_cast<intptr_t>(w))); invalidateRect(h, nullptr, true); return 0;
            case TBM_SETPAGESIZE: { const int old = t.page; t.page = static_cast<int>(l); return old; }
            case TBM_GETPAGESIZE: return t.page;
            case TBM_SETLINESIZE: { const int old = t.line; t.line = static_cast<int>(l); return old; }
            case TBM_GETLINESIZE: return t.line;
            default: return defWindowProc(h, m, w, l);
            }
        });
}

// ---- up-down ----------------------------------------------------------------------------------

struct UpDown {
    int min = 100, max = 0, pos = 0;  // the customary start: up counts down
    // The window that shows the number. It belongs to someone else and may be gone, so it is
    // tested with isWindow before use.
    Hwnd buddy = nullptr;
    int pressed = 0;  // 1 up, -1 down
};
Records<UpDown>& spinners() {
    static Records<UpDown> r;
    return r;
}

bool horizontal(Hwnd h) { return (windowStyle(h) & UDS_HORZ) != 0; }

// Does nothing without UDS_SETBUDDYINT or a living buddy, so callers need not check. The number is
// written without thousands separators, though readBuddy accepts them.
void writeBuddy(Hwnd h, const UpDown& u) {
    if (!(windowStyle(h) & UDS_SETBUDDYINT) || !isWindow(u.buddy)) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d", u.pos);
    setWindowText(u.buddy, text);
}

// The buddy's number when it holds one; false otherwise.
bool readBuddy(Hwnd h, const UpDown& u, int* value) {
    if (!(windowStyle(h) & UDS_SETBUDDYINT) || !isWindow(u.buddy)) return false;
    std::string t = windowText(u.buddy);
    // Commas are taken as thousands separators, so "1,234" reads as 1234.
    t.erase(std::remove(t.begin(), t.end(), ','), t.end());
    if (t.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // The whole text must be a number: "12a" is refused, and *value is then left as the caller set
    // it.
    if (!end || *end != '\0') return false;
    *value = static_cast<int>(v);
    return true;
}

// low and high put the limits in order for clamping, since min may be the larger one; the
// direction of counting is still taken from min and max themselves.
int low(const UpDown& u) { return std::min(u.min, u.max); }
int high(const UpDown& u) { return std::max(u.min, u.max); }

// Moves one step, direction 1 for up and -1 for down. It takes the handle rather than the record
// because it sends messages on the way and has to look the record up afresh.
void step(Hwnd h, int direction) {
    UpDown* u = spinners().get(h);
    if (!u) return;
    int from = u->pos;
    // A number typed into the buddy becomes the starting point, clamped to the range. If it cannot
    // be read, the stored position is used.
    if (readBuddy(h, *u, &from)) u->pos = std::clamp(from, low(*u), high(*u));
    // With min 100 and max 0, up gives a delta of -1, so pressing up moves from min towards max in
    // either case.
    const int delta = (u->min <= u->max ? 1 : -1) * direction;
    NmUpDown nm;
    nm.pos = u->pos;
    nm.delta = delta;
    if (notifyParent(h, &nm.hdr, UDN_DELTAPOS) != 0) return;
    // The parent's handler may have destroyed the control while it was asked.
    if (!(u = spinners().get(h))) return;
    // The delta is read back from the structure, so a parent can change the size of the step as
    // well as refuse it.
    int to = u->pos + nm.delta;
    if (to > high(*u) || to < low(*u)) {
        if (!(windowStyle(h) & UDS_WRAP)) to = std::clamp(to, low(*u), high(*u));
        else to = to > high(*u) ? low(*u) : high(*u);
    }
    // At a limit without wrapping nothing is written and the parent gets no scroll message,
    // although it has been asked with UDN_DELTAPOS.
    if (to == u->pos) return;
    // The position is stored and the buddy updated before the parent is told, so its handler finds
    // both current. After that the record is not touched again.
    u->pos = to;
    writeBuddy(h, *u);
    if (Hwnd parent = getParent(h))
        sendMessage(parent, horizontal(h) ? WM_HSCROLL : WM_VSCROLL, makeWParam(SB_THUMBPOSITION, to), reinterpret_cast<LParam>(h));
}

// Places the control beside its buddy (UDS_ALIGNRIGHT / UDS_ALIGNLEFT), the buddy giving up the room.
void align(Hwnd h, UpDown& u) {
    const uint32_t style = windowStyle(h);
    // Both windows must have the same parent, because both are placed below in that parent's
    // client coordinates.
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !isWindow(u.buddy) || getParent(u.buddy) != getParent(h)) return;
    Rect b, self;
    getWindowRect(u.buddy, &b);
    getWindowRect(h, &self);
    Point tl{b.left, b.top};
    // Window rectangles are in screen coordinates while moveWindow takes those of the parent.
    screenToClient(getParent(h), &tl);
    const int width = std::max(1, self.width());
    if (style & UDS_ALIGNRIGHT) {
        // The pair keeps the width the buddy had: a buddy 100 wide and a control of 16 become 84
        // and 16, the control starting 84 to the right of the buddy's old left edge.
        moveWindow(u.buddy, tl.x, tl.y, std::max(1, b.width() - width), b.height(), true);
        moveWindow(h, tl.x + b.width() - width, tl.y, width, b.height(), true);
    } else {
        moveWindow(u.buddy, tl.x + width, tl.y, std::max(1, b.width() - width), b.height(), true);
        moveWindow(h, tl.x, tl.y, width, b.height(), true);
    }
}

LResult upDownProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    return withRecord(
        spinners(), h, m, w, l,
        [&](UpDown& record) -> LResult {
            UpDown* up = &record;
            UpDown& u = *up;
            switch (m) {
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: {
                PaintDC d(h, nullptr);
                if (!d.dc()) return 0;
                const RECT c = d.client();
                const bool horz = horizontal(h);
                const RECT first = horz ? RECT{c.left, c.top, (c.left + c.right) / 2, c.bottom} : RECT{c.left, c.top, c.right, (c.top + c.bottom) / 2};
                // The second half starts where the first ends, so an odd width or height leaves no
                // gap between the buttons.
                const RECT second = horz ? RECT{first.right, c.top, c.right, c.bottom} : RECT{c.left, first.bottom, c.right, c.bottom};
                const COLORREF ink = getSysColor(isWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
                fillSys(d.dc(), first, COLOR_BTNFACE);
                bevel(d.dc(), first, u.pressed != 1);
                arrow(d.dc(), first, horz ? Arrow::Left : Arrow::Up, ink);
                fillSys(d.dc(), second, COLOR_BTNFACE);
                bevel(d.dc(), second, u.pressed != -1);
                arrow(d.dc(), second, horz ? Arrow::Right : Arrow::Down, ink);
                return 0;
            }
            case WM_LBUTTONDOWN: {
                Rect c;
                getClientRect(h, &c);
                const bool firstHalf = horizontal(h) ? xFromLParam(l) < c.width() / 2 : yFromLParam(l) < c.height() / 2;
                // The left arrow of a horizontal control and the top arrow count down, the others up.
                const int direction = horizontal(h) ? (firstHalf ? -1 : 1) : (firstHalf ? 1 : -1);
                // pressed names the half that is drawn as pushed, not the direction: in a
                // horizontal control the left half is 1 although it counts down.
                u.pressed = firstHalf ? 1 : -1;
                setCapture(h);
                invalidateRect(h, nullptr, true);
                // Stepping comes last because it runs the parent's code; the capture and the
                // pressed look are already in place by then. One press makes one step.
                step(h, direction);
                return 0;
            }
            case WM_LBUTTONUP:
                if (!u.pressed) return 0;
                // Cleared before the capture is released, so that a WM_CAPTURECHANGED caused by
                // the release finds nothing left to do.
                u.pressed = 0;
                if (getCapture() == h) releaseCapture();
                invalidateRect(h, nullptr, true);
                if (Hwnd parent = getParent(h))
                    sendMessage(parent, horizontal(h) ? WM_HSCROLL : WM_VSCROLL, makeWParam(SB_ENDSCROLL, u.pos), reinterpret_cast<LParam>(h));
                return 0;
            case WM_CAPTURECHANGED: if (u.pressed) { u.pressed = 0; invalidateRect(h, nullptr, true); } return 0;
            case UDM_SETRANGE:
                // The high word is min and the low word max, both signed. They are not put in
                // order, because min above max is what makes the control count backwards.
                u.min = static_cast<int16_t>(hiWord(static_cast<uintptr_t>(l)));
                u.max = static_cast<int16_t>(loWord(static_cast<uintptr_t>(l)));
                // The position is clamped to the new range, but the buddy keeps its text until the
                // next write.
                u.pos = std::clamp(u.pos, low(u), high(u));
                return 0;
            case UDM_SETRANGE32:
                u.min = static_cast<int>(static_cast<intptr_t>(w));
                u.max = static_cast<int>(l);
                u.pos = std::clamp(u.pos, low(u), high(u));
                return 0;
            case UDM_GETRANGE: return makeLParam(static_cast<int16_t>(u.max), static_cast<int16_t>(u.min));
            case UDM_GETRANGE32:
                if (w) *reinterpret_cast<int*>(w) = u.min;
                if (l) *reinterpret_cast<int*>(l) = u.max;
                return 0;
            case UDM_SETPOS:
            case UDM_SETPOS32: {
                const int old = u.pos;
                // UDM_SETPOS takes a signed 16-bit value from the low word, UDM_SETPOS32 the whole
                // number. The buddy is updated, but the parent is neither asked nor told.
                u.pos = std::clamp(static_cast<int>(m == UDM_SETPOS ? static_cast<int16_t>(loWord(static_cast<uintptr_t>(l))) : l), low(u), high(u));
                writeBuddy(h, u);
                return old;
            }
            case UDM_GETPOS:
            case UDM_GETPOS32: {
                int v = u.pos;
                // Succeeds when there is no buddy to consult, or when its text is a number.
                // Otherwise v keeps the stored position, which is then returned with the error
                // mark.
                const bool ok = !(windowStyle(h) & UDS_SETBUDDYINT) || !isWindow(u.buddy) || readBuddy(h, u, &v);
                // Asking for the position also adopts what was typed into the buddy, clamped to
                // the range; the buddy's text is not rewritten.
                if (ok) u.pos = std::clamp(v, low(u), high(u));
                if (m == UDM_GETPOS32) {
                    // UDM_GETPOS32 reports the error through the optional pointer, UDM_GETPOS in
                    // the high word of its answer; 0 means that the number could be used.
                    if (l) *reinterpret_cast<int*>(l) = ok ? 0 : 1;
                    return u.pos;
                }
                return makeLParam(u.pos, ok ? 0 : 1);
            }
            case UDM_SETBUDDY: {
                Hwnd old = u.buddy;
                // Set before the two calls below, which both work on u.buddy. The new buddy is
                // first resized to make room and then given the current number.
                u.buddy = reinterpret_cast<Hwnd>(w);
                align(h, u);
                writeBuddy(h, u);
                return reinterpret_cast<LResult>(old);
            }
            case UDM_GETBUDDY: return reinterpret_cast<LResult>(u.buddy);
            default: return defWindowProc(h, m, w, l);
            }
        });
}

}  // namespace

// Each class hands over callbacks to drop one window's record and to clear its store, so the three
// kinds of control keep their state apart.
void registerRangeClasses() {
    registerStandardClass({kProgressClass, progressProc, 0, IDC_ARROW, [](Hwnd h) { bars().drop(h); }, [] { bars().clear(); }});
    registerStandardClass({kTrackbarClass, trackProc, 0, IDC_ARROW, [](Hwnd h) { tracks().drop(h); }, [] { tracks().clear(); }});
    registerStandardClass({kUpDownClass, upDownProc, 0, IDC_ARROW, [](Hwnd h) { spinners().drop(h); },
                           [] { spinners().clear(); }});
}

}  // namespace kvui::controls
