// Scroll bars: the "scrollbar" control and a window's own bars, their state,
// layout, drawing and the tracking of arrows, track and thumb.
//
// Invariants
//  - Each bar's state satisfies min <= max, page <= max - min + 1 and
//    min <= pos <= maxPos (max - max(page - 1, 0)); setters clamp to keep it.
//  - trackPos is meaningful only while tracking is set (a thumb drag runs).
//  - A window bar is shown exactly when WS_HSCROLL / WS_VSCROLL is in the
//    window's style.
#include <algorithm>
#include <cmath>
#include <map>

#include "core/state.h"
#include "kvui/scrollbar.h"
#include "menu/hooks.h"

namespace kvui {
namespace controls {
namespace {

// Scroll state of one bar. min and max are inclusive, and page is how many of those positions are
// visible at once, 0 meaning no page size was given. disabled holds the ESB_DISABLE bits of the
// arrows.
struct BarState {
    int min = 0;
    int max = 0;
    uint32_t page = 0;
    int pos = 0;
    uint32_t disabled = ESB_ENABLE_BOTH;
    bool tracking = false;
    int trackPos = 0;
    // The last position that still shows a full page. With 0..99 and page 10 it is 99 - 9 = 90;
    // with page 0 or 1 it is 99. When the page covers the whole range the result equals min, and
    // canScroll turns false.
    int maxPos() const { return std::max(min, max - std::max(0, static_cast<int>(page) - 1)); }
    bool canScroll() const { return maxPos() > min; }
};

// One entry per window and bar. Callers keep pointers to entries while others are inserted;
// std::map leaves those pointers valid until the entry itself is erased.
std::map<std::pair<Hwnd, int>, BarState>& bars() {
    static std::map<std::pair<Hwnd, int>, BarState> m;
    return m;
}

// The timer runs on the scrolled window itself. That window must not use this id for its own
// timer, because track sets and kills it and consumes its messages.
constexpr uintptr_t kRepeatTimer = 0xFFFA;
constexpr uint32_t kFirstRepeat = 500, kNextRepeat = 50;
constexpr int kMinThumb = 8;

bool isControl(Hwnd hwnd) {
    core::Window* w = core::find(hwnd);
    return w && w->cls->key == kScrollBarClassName;
}

// Finds a bar's state, or returns null for a dead window or a bar that does not fit it: SB_CTL
// needs the scroll bar class, while any window may have SB_HORZ and SB_VERT. Code that writes to
// the state must pass create as true.
BarState* stateOf(Hwnd hwnd, int bar, bool create) {
    if (!isWindow(hwnd)) return nullptr;
    if (bar == SB_CTL ? !isControl(hwnd) : (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    auto& m = bars();
    auto it = m.find({hwnd, bar});
    if (it != m.end()) return &it->second;
    if (!create) {
        static BarState empty;
        // Reading a window bar that was never set up adds no entry. It gets default values in one
        // shared object that is reset on each such call, so the pointer is good only for reading
        // at once. A control gets a real entry even here.
        empty = BarState{};
        if (bar == SB_CTL) return &m[{hwnd, bar}];
        return &empty;
    }
    return &m[{hwnd, bar}];
}

bool vertical(Hwnd hwnd, int bar) {
    if (bar == SB_CTL) return (windowStyle(hwnd) & SBS_VERT) != 0;
    return bar == SB_VERT;
}

// The bar's rectangle in the window's surface.
Rect barArea(Hwnd hwnd, int bar) {
    core::Window* w = core::find(hwnd);
    if (!w) return {};
    if (bar == SB_CTL) return w->client;
    // Window bars lie just outside the client area, the vertical one to its right and the
    // horizontal one below it. A bar whose style bit is off has an empty rectangle, which layout,
    // drawing and hit testing take as "not there".
    Rect c = w->client;
    if (bar == SB_VERT && (w->style & WS_VSCROLL)) return {c.right, c.top, c.right + getSystemMetrics(SM_CXVSCROLL), c.bottom};
    if (bar == SB_HORZ && (w->style & WS_HSCROLL)) return {c.left, c.bottom, c.right, c.bottom + getSystemMetrics(SM_CYHSCROLL)};
    return {};
}

struct Parts {
    Rect bar, up, down, thumb;
    bool vertical = false;
    int trackStart = 0, trackLength = 0, thumbLength = 0;  // along the bar, from its start
};

// Computes the geometry that drawing, hit testing and dragging share, so what is seen and what is
// hit agree. For a bar 17 thick and 200 long with 0..99, page 10 and pos 45: arrows 17, track 166,
// thumb 166 * 10 / 100 = 16, offset 150 * 45 / 90 = 75, so the thumb runs from 92 to 108.
Parts layout(Hwnd hwnd, int bar, const BarState& st) {
    Parts p;
    p.bar = barArea(hwnd, bar);
    p.vertical = vertical(hwnd, bar);
    if (p.bar.empty()) return p;
    int length = p.vertical ? p.bar.height() : p.bar.width();
    int thick = p.vertical ? p.bar.width() : p.bar.height();
    // Arrows are square until the bar is too short for two of them, then they share it. A length
    // of 20 with thickness 17 gives two arrows of 10 and no track.
    int arrow = std::min(thick, length / 2);
    auto span = [&](int a, int b) {
        return p.vertical ? Rect{p.bar.left, p.bar.top + a, p.bar.right, p.bar.top + b}
                          : Rect{p.bar.left + a, p.bar.top, p.bar.left + b, p.bar.bottom};
    };
    p.up = span(0, arrow);
    p.down = span(length - arrow, length);
    p.trackStart = arrow;
    p.trackLength = length - 2 * arrow;
    // From here on an early return leaves the thumb empty but the arrows placed. This test also
    // keeps the division below from having maxPos equal to min.
    if (!st.canScroll() || st.disabled == ESB_DISABLE_BOTH) return p;
    int range = st.max - st.min + 1;
    // The thumb's share of the track is the page's share of the range. Without a page it is as
    // long as the bar is thick.
    int thumb = st.page ? static_cast<int>(static_cast<int64_t>(p.trackLength) * st.page / range) : thick;
    thumb = std::max(thumb, std::min(kMinThumb, p.trackLength));
    // A track too short for the thumb shows none. The arrows can still scroll such a bar.
    if (thumb > p.trackLength || p.trackLength < kMinThumb) return p;
    p.thumbLength = thumb;
    // During a drag the thumb follows trackPos, even if the owner has not moved pos yet.
    int at = st.tracking ? st.trackPos : st.pos;
    int off = static_cast<int>(static_cast<int64_t>(p.trackLength - thumb) * (at - st.min) / (st.maxPos() - st.min));
    p.thumb = span(arrow + off, arrow + off + thumb);
    return p;
}

uint32_t sysPixel(int index) { return pixelFromColorRef(getSysColor(index)); }

void fill(Surface& s, Rect r, uint32_t px) {
    // Clipping to the surface keeps the row writes inside its pixels when a bar hangs over the
    // edge.
    r = intersect(r, {0, 0, s.width, s.height});
    for (int y = r.top; y < r.bottom; ++y) std::fill(s.row(y) + r.left, s.row(y) + r.right, px);
}

void button(Surface& s, Rect r) {
    if (r.empty()) return;
    // Each fill covers all but a one-pixel edge of what is below it, so the order makes the raised
    // look: dark outer right and bottom, light left and top, then the inner shadow and the face.
    fill(s, r, sysPixel(COLOR_3DDKSHADOW));
    fill(s, {r.left, r.top, r.right - 1, r.bottom - 1}, sysPixel(COLOR_BTNHIGHLIGHT));
    fill(s, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, sysPixel(COLOR_BTNSHADOW));
    fill(s, {r.left + 1, r.top + 1, r.right - 2, r.bottom - 2}, sysPixel(COLOR_BTNFACE));
}

// A small triangle pointing up/left (towards the start) or down/right.
void arrowGlyph(Surface& s, Rect r, bool vert, bool towardsStart, uint32_t px) {
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        // k is the half width of each of the four lines. Towards the start they are 1, 3, 5 and 7
        // pixels wide; the other way round the order is reversed.
        int k = towardsStart ? i : 3 - i;
        if (vert) fill(s, {cx - k, cy - 2 + i, cx + k + 1, cy - 1 + i}, px);
        else fill(s, {cx - 2 + i, cy - k, cx - 1 + i, cy + k + 1}, px);
    }
}

void drawBar(Hwnd hwnd, int bar, Surface& s) {
    BarState* st = stateOf(hwnd, bar, false);
    if (!st) return;
    Parts p = layout(hwnd, bar, *st);
    if (p.bar.empty()) return;
    fill(s, p.bar, sysPixel(COLOR_SCROLLBAR));
    bool enabled = isWindowEnabled(hwnd);
    button(s, p.up);
    button(s, p.down);
    bool upOn = enabled && st->canScroll() && !(st->disabled & ESB_DISABLE_LTUP);
    bool downOn = enabled && st->canScroll() && !(st->disabled & ESB_DISABLE_RTDN);
    arrowGlyph(s, p.up, p.vertical, true, sysPixel(upOn ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    arrowGlyph(s, p.down, p.vertical, false, sysPixel(downOn ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // A disabled window shows its bar without a thumb. When layout gave no thumb, button draws
    // nothing for the empty rectangle.
    if (enabled) button(s, p.thumb);
}

void redraw(Hwnd hwnd, int bar) {
    core::Window* w = core::find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return;
    if (bar == SB_CTL) {
        // A control is repainted through WM_PAINT, and updateWindow forces it now, so that a drag
        // shows before the next message is handled.
        invalidateRect(hwnd, nullptr, false);
        updateWindow(hwnd);
    } else {
        core::paintNonClient(hwnd);
    }
}

// A window bar appears when it can scroll and goes when it cannot (unless
// it is to stay disabled instead).
void showWindowBar(Hwnd hwnd, int bar, bool show) {
    core::Window* w = core::find(hwnd);
    if (!w) return;
    uint32_t bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    // Nothing to do when the style already matches, which spares the window a needless frame
    // change.
    if (((w->style & bit) != 0) == show) return;
    if (show) w->style |= bit;
    else w->style &= ~bit;
    // The bar takes room from the client area, so the frame must be worked out anew. The other
    // flags leave position, size, order and activation alone.
    setWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Reports a scroll request without changing pos; the bar moves only when the receiver sets a new
// position. The receiver may also destroy the window, so look the state up again afterwards
// instead of using an old BarState pointer.
void notifyScroll(Hwnd hwnd, int bar, uint32_t code, int pos) {
    bool vert = vertical(hwnd, bar);
    uint32_t msg = vert ? WM_VSCROLL : WM_HSCROLL;
    WParam wp = makeWParam(static_cast<int>(code), pos);
    // A control reports to its parent and passes its own handle, so the parent can tell its bars
    // apart. A window bar reports to its own window with 0 there.
    if (bar == SB_CTL) sendMessage(getParent(hwnd), msg, wp, reinterpret_cast<LParam>(hwnd));
    else sendMessage(hwnd, msg, wp, 0);
}

enum class Part { None, Up, Down, PageUp, PageDown, Thumb };

Part partAt(const Parts& p, Point surfacePoint) {
    if (p.up.contains(surfacePoint)) return Part::Up;
    if (p.down.contains(surfacePoint)) return Part::Down;
    if (p.thumb.contains(surfacePoint)) return Part::Thumb;
    // Without a thumb there is no before or after, so a press on the bare track does nothing.
    if (!p.bar.contains(surfacePoint) || p.thumb.empty()) return Part::None;
    bool before = p.vertical ? surfacePoint.y < p.thumb.top : surfacePoint.x < p.thumb.left;
    return before ? Part::PageUp : Part::PageDown;
}

// Up and Down also stand for left and right, as the line and page codes have the same values in
// both directions. track calls this only for arrows and track parts, never for the thumb.
uint32_t codeOf(Part part) {
    switch (part) {
    case Part::Up: return SB_LINEUP;
    case Part::Down: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
    }
}

// The surface begins at the window's top left corner, frame included, so subtracting the window
// rectangle's origin is enough.
Point toSurface(Hwnd hwnd, Point screen) {
    Rect r;
    getWindowRect(hwnd, &r);
    return {screen.x - r.left, screen.y - r.top};
}

bool nextLoopMessage(Msg* m) {
    core::WaitResult r = core::waitNext(m, nullptr, 0, 0);
    if (r == core::WaitResult::Quit) {
        // The quit message has been taken from the queue here, so it is posted again for the outer
        // message loop to end as well.
        postQuitMessage(static_cast<int>(m->wParam));
        return false;
    }
    return r == core::WaitResult::Got;
}

// Tracks a press on a bar until the left button comes up (or input ends).
void track(Hwnd hwnd, int bar, Point screen) {
    BarState* st = stateOf(hwnd, bar, true);
    if (!st || !isWindowEnabled(hwnd) || !st->canScroll() || st->disabled == ESB_DISABLE_BOTH) return;
    Parts p = layout(hwnd, bar, *st);
    Part part = partAt(p, toSurface(hwnd, screen));
    if (part == Part::None) return;
    if ((part == Part::Up && (st->disabled & ESB_DISABLE_LTUP)) || (part == Part::Down && (st->disabled & ESB_DISABLE_RTDN))) return;
    Hwnd previous = getCapture();
    (void)previous;
    // Capture brings in mouse messages from outside the window. It also serves as the loop's
    // condition: if anything takes the capture away, tracking ends.
    setCapture(hwnd);
    int grab = 0;
    if (part == Part::Thumb) {
        Point sp = toSurface(hwnd, screen);
        // Remembers where in the thumb the press fell, so the thumb does not jump to put its edge
        // under the cursor.
        grab = p.vertical ? sp.y - p.thumb.top : sp.x - p.thumb.left;
        st->tracking = true;
        st->trackPos = st->pos;
        redraw(hwnd, bar);
    } else {
        // The first step comes at once, the next after 500 ms, and from then on one every 50 ms.
        notifyScroll(hwnd, bar, codeOf(part), 0);
        setTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
    }
    Point cursor = screen;
    Msg m;
    while (isWindow(hwnd) && getCapture() == hwnd) {
        if (!nextLoopMessage(&m)) break;
        if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
            if (!(st = stateOf(hwnd, bar, true))) break;
            setTimer(hwnd, kRepeatTimer, kNextRepeat, nullptr);
            // Repeats only while the cursor stays on the part pressed.
            if (partAt(layout(hwnd, bar, *st), toSurface(hwnd, cursor)) == part) notifyScroll(hwnd, bar, codeOf(part), 0);
            continue;
        }
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            cursor = m.pt;
            if (part != Part::Thumb || !(st = stateOf(hwnd, bar, true))) continue;
            Parts q = layout(hwnd, bar, *st);
            Point sp = toSurface(hwnd, cursor);
            // Where the thumb's start would be, in pixels from the start of the track.
            int along = (q.vertical ? sp.y - q.bar.top : sp.x - q.bar.left) - q.trackStart - grab;
            int room = q.trackLength - q.thumbLength;
            // The inner max keeps the upper bound from falling below the lower one, which
            // std::clamp does not allow.
            along = std::clamp(along, 0, std::max(0, room));
            int span = st->maxPos() - st->min;
            // Turns pixels back into a position, the reverse of layout. With 150 pixels of room
            // and 90 positions, 50 pixels gives 50 * 90 / 150 = 30. With no room the position is
            // min, which avoids dividing by zero.
            int pos = room > 0 ? st->min + static_cast<int>(std::lround(static_cast<double>(along) * span / room)) : st->min;
            // Several pixels may map to one position; the owner hears only of real changes.
            if (pos != st->trackPos) {
                st->trackPos = pos;
                redraw(hwnd, bar);
                notifyScroll(hwnd, bar, SB_THUMBTRACK, pos);
            }
            continue;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) break;
        // Other mouse input is swallowed during the press. Keys, paints, timers and the rest go on
        // to their windows.
        if ((m.message >= WM_MOUSEMOVE && m.message <= WM_MOUSEWHEEL) || (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) continue;
        translateMessage(&m);
        dispatchMessage(&m);
    }
    // If another window took the capture, it keeps it.
    if (getCapture() == hwnd) releaseCapture();
    killTimer(hwnd, kRepeatTimer);
    if (!isWindow(hwnd) || !(st = stateOf(hwnd, bar, true))) return;
    if (part == Part::Thumb) {
        int pos = st->trackPos;
        // tracking stays on during this message so that getScrollInfo still reports the dragged
        // position. Once it is cleared the thumb is drawn at pos, and so springs back if the owner
        // did not accept the new position.
        notifyScroll(hwnd, bar, SB_THUMBPOSITION, pos);
        if ((st = stateOf(hwnd, bar, true))) st->tracking = false;
        redraw(hwnd, bar);
    }
    notifyScroll(hwnd, bar, SB_ENDSCROLL, 0);
}

LResult scrollBarProc(Hwnd hwnd, uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_CREATE: stateOf(hwnd, SB_CTL, true); return 0;
    // Claims the background is erased, because drawBar fills the whole bar; erasing first would
    // only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PaintStruct ps;
        beginPaint(hwnd, &ps);
        if (Surface* s = windowSurface(hwnd)) drawBar(hwnd, SB_CTL, *s);
        endPaint(hwnd, &ps);
        return 0;
    }
    case WM_ENABLE: invalidateRect(hwnd, nullptr, false); return 0;
    case WM_LBUTTONDOWN:
    // The class asks for double clicks, so the second of two quick presses arrives as one and must
    // count as a press too, or fast clicking on an arrow would lose steps.
    case WM_LBUTTONDBLCLK: {
        if (windowStyle(hwnd) & WS_TABSTOP) setFocus(hwnd);
        Point p{xFromLParam(lParam), yFromLParam(lParam)};
        // track takes screen coordinates, while the message carries client ones.
        clientToScreen(hwnd, &p);
        track(hwnd, SB_CTL, p);
        return 0;
    }
    case WM_KEYDOWN: {
        uint32_t code;
        switch (wParam) {
        // Both pairs of arrow keys work whichever way the bar lies.
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
        }
        notifyScroll(hwnd, SB_CTL, code, 0);
        notifyScroll(hwnd, SB_CTL, SB_ENDSCROLL, 0);
        return 0;
    }
    case SBM_SETPOS: return setScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), lParam != 0);
    case SBM_GETPOS: return getScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Read before the change, since a new range may clamp the position.
        int old = getScrollPos(hwnd, SB_CTL);
        setScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), message == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE: getScrollRange(hwnd, SB_CTL, reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam)); return 0;
    case SBM_ENABLE_ARROWS: return enableScrollBar(hwnd, SB_CTL, static_cast<uint32_t>(wParam)) ? 1 : 0;
    case SBM_SETSCROLLINFO: return lParam ? setScrollInfo(hwnd, SB_CTL, *reinterpret_cast<const ScrollInfo*>(lParam), wParam != 0) : 0;
    case SBM_GETSCROLLINFO: return getScrollInfo(hwnd, SB_CTL, reinterpret_cast<ScrollInfo*>(lParam)) ? 1 : 0;
    default: return defWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void registerScrollBarClass() {
    WndClass c;
    c.className = kScrollBarClassName;
    c.wndProc = scrollBarProc;
    c.cursor = IDC_ARROW;
    c.style = CS_DBLCLKS;
    registerClass(c);
}

void forgetScrollBars(Hwnd hwnd) {
    auto& m = bars();
    // Erases all three possible entries without checking the window, so it also works when the
    // handle is no longer valid.
    for (int b : {SB_HORZ, SB_VERT, SB_CTL}) m.erase({hwnd, b});
}

void resetScrollBars() { bars().clear(); }

}  // namespace controls

using namespace controls;

// The central setter: setScrollPos and setScrollRange go through it, so clamping happens in one
// place. Only fields named in the mask are taken from info. Returns the position after clamping,
// or 0 if the bar has no state.
int setScrollInfo(Hwnd hwnd, int bar, const ScrollInfo& info, bool redrawNow) {
    BarState* st = stateOf(hwnd, bar, true);
    if (!st) return 0;
    bool couldScroll = st->canScroll();
    if (info.mask & SIF_RANGE) {
        st->min = info.min;
        st->max = std::max(info.min, info.max);
    }
    if (info.mask & SIF_PAGE) st->page = info.page;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(st->max) - st->min + 1);
    // A page larger than the range is cut to it: 0..9 with page 50 becomes page 10, so maxPos is 0
    // and the bar cannot scroll.
    st->page = std::min(st->page, span);
    if (info.mask & SIF_POS) st->pos = info.pos;
    // Must follow the range and page, as maxPos depends on both. It runs whatever the mask says,
    // so a smaller range pulls the old position in. For 0..99 with page 10, position 95 becomes
    // 90.
    st->pos = std::clamp(st->pos, st->min, st->maxPos());
    if (info.mask & (SIF_RANGE | SIF_PAGE)) {
        bool can = st->canScroll();
        // With this flag a bar that cannot scroll stays visible but disabled; without it a window
        // bar is hidden. Arrows are enabled again when scrolling becomes possible, but a single
        // arrow disabled on a bar that could already scroll stays so.
        if (info.mask & SIF_DISABLENOSCROLL) {
            if (!can) st->disabled = ESB_DISABLE_BOTH;
            else if (!couldScroll || st->disabled == ESB_DISABLE_BOTH) st->disabled = ESB_ENABLE_BOTH;
            if (bar != SB_CTL) showWindowBar(hwnd, bar, true);
        } else if (bar != SB_CTL) {
            showWindowBar(hwnd, bar, can);
        }
    }
    // showWindowBar goes through setWindowPos, which can run the window's own code, so the state
    // is looked up again.
    int pos = (st = stateOf(hwnd, bar, true)) ? st->pos : 0;
    if (redrawNow) redraw(hwnd, bar);
    return pos;
}

bool getScrollInfo(Hwnd hwnd, int bar, ScrollInfo* info) {
    BarState* st = stateOf(hwnd, bar, false);
    if (!st || !info) return false;
    if (info->mask & SIF_RANGE) info->min = st->min, info->max = st->max;
    if (info->mask & SIF_PAGE) info->page = st->page;
    if (info->mask & SIF_POS) info->pos = st->pos;
    // Outside a drag trackPos is stale, so the settled position stands in for it.
    if (info->mask & SIF_TRACKPOS) info->trackPos = st->tracking ? st->trackPos : st->pos;
    return true;
}

int setScrollPos(Hwnd hwnd, int bar, int pos, bool redrawNow) {
    BarState* st = stateOf(hwnd, bar, true);
    if (!st) return 0;
    // Unlike setScrollInfo, this returns the position from before the change.
    int old = st->pos;
    ScrollInfo si;
    si.mask = SIF_POS;
    si.pos = pos;
    setScrollInfo(hwnd, bar, si, redrawNow);
    return old;
}

int getScrollPos(Hwnd hwnd, int bar) {
    BarState* st = stateOf(hwnd, bar, false);
    return st ? st->pos : 0;
}

bool setScrollRange(Hwnd hwnd, int bar, int min, int max, bool redrawNow) {
    // A reversed range is refused here, whereas setScrollInfo raises max to min.
    if (!stateOf(hwnd, bar, true) || min > max) return false;
    ScrollInfo si;
    si.mask = SIF_RANGE;
    si.min = min;
    si.max = max;
    setScrollInfo(hwnd, bar, si, redrawNow);
    return true;
}

bool getScrollRange(Hwnd hwnd, int bar, int* min, int* max) {
    BarState* st = stateOf(hwnd, bar, false);
    if (!st) return false;
    if (min) *min = st->min;
    if (max) *max = st->max;
    return true;
}

bool enableScrollBar(Hwnd hwnd, uint32_t bar, uint32_t arrows) {
    if (bar == SB_BOTH) {
        // Two separate calls, because || between them would skip the vertical bar once the
        // horizontal one had changed.
        bool a = enableScrollBar(hwnd, SB_HORZ, arrows);
        bool b = enableScrollBar(hwnd, SB_VERT, arrows);
        return a || b;
    }
    BarState* st = stateOf(hwnd, static_cast<int>(bar), true);
    if (!st) return false;
    arrows &= ESB_DISABLE_BOTH;
    // False means that nothing changed as well as that there is no such bar.
    if (st->disabled == arrows) return false;
    st->disabled = arrows;
    redraw(hwnd, static_cast<int>(bar));
    return true;
}

bool showScrollBar(Hwnd hwnd, int bar, bool show) {
    if (!isWindow(hwnd)) return false;
    if (bar == SB_CTL) return showWindow(hwnd, show ? SW_SHOW : SW_HIDE) || true;
    if (bar == SB_BOTH || bar == SB_HORZ) showWindowBar(hwnd, SB_HORZ, show);
    if (bar == SB_BOTH || bar == SB_VERT) showWindowBar(hwnd, SB_VERT, show);
    return true;
}

bool getScrollBarLayout(Hwnd hwnd, int bar, ScrollBarLayout* out) {
    BarState* st = stateOf(hwnd, bar, false);
    if (!st || !out) return false;
    Parts p = layout(hwnd, bar, *st);
    // A control's rectangles are shifted by its client origin; those of a window bar stay relative
    // to the window's surface.
    Point o = bar == SB_CTL ? clientOrigin(hwnd) : Point{0, 0};
    out->bar = offset(p.bar, -o.x, -o.y);
    out->lineUp = offset(p.up, -o.x, -o.y);
    out->lineDown = offset(p.down, -o.x, -o.y);
    out->thumb = p.thumb.empty() ? Rect{} : offset(p.thumb, -o.x, -o.y);
    out->vertical = p.vertical;
    // For a hidden window bar the result is false, though the output has been filled with empty
    // geometry.
    return !p.bar.empty();
}

namespace core {

void paintWindowScrollBars(Hwnd hwnd, Surface& surface) {
    Window* w = find(hwnd);
    // A scroll bar control draws itself in WM_PAINT and has no window bars to add.
    if (!w || w->cls->key == kScrollBarClassName) return;
    if (w->style & WS_VSCROLL) drawBar(hwnd, SB_VERT, surface);
    if (w->style & WS_HSCROLL) drawBar(hwnd, SB_HORZ, surface);
    // With both bars shown, the square where they meet belongs to neither and would otherwise stay
    // unpainted.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
        Rect c = w->client;
        fill(surface, {c.right, c.bottom, c.right + getSystemMetrics(SM_CXVSCROLL), c.bottom + getSystemMetrics(SM_CYHSCROLL)},
             sysPixel(COLOR_BTNFACE));
    }
}

void trackWindowScrollBar(Hwnd hwnd, int bar, Point screen) { track(hwnd, bar, screen); }

}  // namespace core
}  // namespace kvui
