// Dock bars, their order and hit test, frame moves and 3D edges.
//
// Invariants
//  - Dock bars are visible children of the main frame, 5 pixels thick when
//    laid out here; their further sizing belongs to the layout of the docks.
//  - Rectangles are compared in one coordinate space at a time: the main
//    frame's client area for the order, the screen for hit tests.
#include "window/dock.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "kvui/gdi.h"
#include "window/backbuffer.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"

using namespace kvui;

namespace {

// Places the dock bars along the main frame's edges, reads their order back from where they stand,
// finds the side under a screen point, moves frames and draws bevelled edges. Sides are the
// numbers 1 to 4 and 0 means none, so the arrays indexed by side have five elements with the first
// unused. The layout takes an order and cuts strips off the client area in turn; the order
// function recovers such a list from the bars' rectangles. Point conversion and the missing-bar
// case share one origin rule. The bar handles live in the main window's references and are looked
// up afresh on each use.
enum Side : int32_t { kTop = 1, kBottom = 2, kLeft = 3, kRight = 4 };

// The range test guards the array index, and isWindow turns the handle of a destroyed bar into
// null, so callers see a dead bar as an absent one.
Hwnd barOf(int32_t side) {
    if (side < kTop || side > kRight) return nullptr;
    Hwnd bar = myMainRefs().dockBars[side];
    return isWindow(bar) ? bar : nullptr;
}

Rect screenRect(Hwnd window) {
    Rect r;
    // A failed query gives the zero rectangle, which ajwDockBarOrder recognises as empty and
    // treats as no bar.
    if (!getWindowRect(window, &r)) r = {};
    return r;
}

// The MDI client's rectangle on the screen (empty without one).
Rect clientAreaOnScreen() {
    Hwnd mdi = myMainRefs().mdiClient;
    Rect r;
    if (!mdi || !getClientRect(mdi, &r)) return {};
    Point o{0, 0};
    clientToScreen(mdi, &o);
    return offset(r, o.x, o.y);
}

// Origin of the rectangle ajwDockBarRect gives for a side.
Point dockOrigin(int32_t side) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    ajwDockBarRect(side, &x, &y, &w, &h);
    return {x, y};
}

// Both ends count as inside.
bool within(int v, int low, int high) { return v >= low && v <= high; }

void drawOneBevel(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t topLeft,
                  int32_t bottomRight, int32_t outer) {
    // Right and bottom are the last pixels inside the area, hence the -1: x 10 and width 20 give
    // right 29.
    const int32_t right = x + width - 1, bottom = y + height - 1;
    const int32_t outline[] = {x, y, right, y, right, bottom, x, bottom, x, y};
    const int32_t upper[] = {x + 1, bottom - 1, x + 1, y + 1, right - 1, y + 1};
    const int32_t lower[] = {right - 1, y + 1, right - 1, bottom - 1, x + 1, bottom - 1};
    ajwPolylineWindow(window, outline, 5, 1, 0, outer, 0);
    ajwPolylineWindow(window, upper, 3, 1, 0, topLeft, 0);
    // The lower path starts and ends on the end points of the upper one. It is drawn last, so its
    // colour wins where both paint a corner.
    ajwPolylineWindow(window, lower, 3, 1, 0, bottomRight, 0);
}

void colourRecord(int index, int32_t out[3]) {
    // The system colour holds red in its lowest byte, then green, then blue: 0x00C0A080 becomes
    // 128, 160, 192.
    const uint32_t c = getSysColor(index);
    out[0] = static_cast<int32_t>(c & 0xFF);
    out[1] = static_cast<int32_t>((c >> 8) & 0xFF);
    out[2] = static_cast<int32_t>((c >> 16) & 0xFF);
}

// Eight lines: outer and inner top-left in the first two colours, outer and
// inner bottom-right in the last two.
void drawSystemFrame(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int outerTopLeft,
                     int innerTopLeft, int outerBottomRight, int innerBottomRight) {
    // ajwDrawFrameRaised and ajwDrawFrameSunken pass their handle on untested, so the null test
    // stands here.
    if (!window) return;
    const int32_t right = x + width - 1, bottom = y + height - 1;
    int32_t otl[3], itl[3], obr[3], ibr[3];
    colourRecord(outerTopLeft, otl);
    colourRecord(innerTopLeft, itl);
    colourRecord(outerBottomRight, obr);
    colourRecord(innerBottomRight, ibr);
    myDrawLine(window, x, y, right, y, 1, 0, otl, 0);
    myDrawLine(window, x, y, x, bottom, 1, 0, otl, 0);
    myDrawLine(window, x + 1, y + 1, right - 1, y + 1, 1, 0, itl, 0);
    myDrawLine(window, x + 1, y + 1, x + 1, bottom - 1, 1, 0, itl, 0);
    // The bottom and right lines come after the top and left ones and overpaint them where they
    // meet, at the top right and bottom left corners.
    myDrawLine(window, x, bottom, right, bottom, 1, 0, obr, 0);
    myDrawLine(window, right, y, right, bottom, 1, 0, obr, 0);
    myDrawLine(window, x + 1, bottom - 1, right - 1, bottom - 1, 1, 0, ibr, 0);
    myDrawLine(window, right - 1, y + 1, right - 1, bottom - 1, 1, 0, ibr, 0);
}

}  // namespace

extern "C" {

// Each listed side takes a strip from what the earlier ones left, so the first bar gets the full
// length of its edge. With a client area of 800 by 600 at 0,0 and the order 1, 3, 0, 0, the top
// bar is 800 by 5 and the left bar starts at y 5 and is 5 by 595.
KV_EXPORT void ajwLayoutDockBars(const int32_t* order) {
    Hwnd main = myMainFrame();
    if (!order || !main) return;
    int32_t ax = 0, ay = 0, aw = 0, ah = 0;
    myMainClientArea(&ax, &ay, &aw, &ah);
    int left = ax, top = ay, right = ax + aw, bottom = ay + ah;
    MainWindowRefs& refs = myMainRefs();
    // The first zero ends the list. A number that is no side is skipped and takes no room.
    for (int i = 0; i < 4 && order[i] != 0; ++i) {
        const int32_t side = order[i];
        Rect strip;
        switch (side) {
        case kTop: strip = {left, top, right, top + kDockBarThickness}, top += kDockBarThickness; break;
        case kBottom: strip = {left, bottom - kDockBarThickness, right, bottom}, bottom -= kDockBarThickness; break;
        case kLeft: strip = {left, top, left + kDockBarThickness, bottom}, left += kDockBarThickness; break;
        case kRight: strip = {right - kDockBarThickness, top, right, bottom}, right -= kDockBarThickness; break;
        default: continue;  // not a side
        }
        // A living bar is moved; otherwise a new one is made and its handle replaces whatever the
        // slot held.
        if (Hwnd bar = barOf(side)) {
            moveWindow(bar, strip.left, strip.top, strip.width(), strip.height(), true);
        } else {
            refs.dockBars[side] = createWindowEx(
                0, "MyDockBarFrame", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, strip.left,
                strip.top, strip.width(), strip.height(), main, 0, refs.instance, nullptr);
        }
    }
}

// Writes four numbers: the present sides in layout order, then zeros. This is the form
// ajwLayoutDockBars takes.
KV_EXPORT void ajwDockBarOrder(int32_t* order) {
    if (!order) return;
    Hwnd main = myMainFrame();
    std::array<Rect, 5> r{};
    std::array<bool, 5> present{};
    for (int32_t side = kTop; side <= kRight; ++side) {
        Hwnd bar = barOf(side);
        Rect s = bar ? screenRect(bar) : Rect{};
        if (!bar || !main || s.empty()) {
            r[side] = {-1, -1, -1, -1};
            continue;
        }
        // The bars are compared in the main frame's client area, so both corners are converted
        // from screen coordinates.
        Point a{s.left, s.top}, b{s.right, s.bottom};
        screenToClient(main, &a);
        screenToClient(main, &b);
        r[side] = {a.x, a.y, b.x, b.y};
        present[side] = true;
    }
    std::vector<int32_t> seq;
    for (int32_t side = kTop; side <= kRight; ++side)
        if (present[side]) seq.push_back(side);
    auto place = [&](int32_t side) { return std::find(seq.begin(), seq.end(), side) - seq.begin(); };
    // Puts `first` before `second` when it stands after it; true when it swapped.
    auto putFirst = [&](int32_t first, int32_t second) {
        auto a = place(first), b = place(second);
        // Equal or smaller means the pair already stands in the wanted order, so nothing is
        // swapped and the pass may count as quiet.
        if (a <= b) return false;
        std::swap(seq[static_cast<size_t>(a)], seq[static_cast<size_t>(b)]);
        return true;
    };
    // Four pair rules; a pass that swaps nothing ends it. Each swap moves a
    // side forward past one that ought to follow it, so the passes end.
    for (int pass = 0; pass < 16; ++pass) {
        bool swapped = false;
        // Of two bars that meet in a corner, the one reaching into it was laid out first. Order 1,
        // 3 puts top at y 0 and left at y 5, so 0 < 5 places top first. Order 3, 1 puts both at y
        // 0, the comparison fails, and left goes first. The other three rules test their own
        // corner in the same way.
        if (present[kTop] && present[kLeft])
            swapped |= r[kTop].top < r[kLeft].top ? putFirst(kTop, kLeft) : putFirst(kLeft, kTop);
        if (present[kBottom] && present[kLeft])
            swapped |= r[kLeft].left < r[kBottom].left ? putFirst(kLeft, kBottom) : putFirst(kBottom, kLeft);
        if (present[kBottom] && present[kRight])
            swapped |= r[kRight].bottom < r[kBottom].bottom ? putFirst(kBottom, kRight) : putFirst(kRight, kBottom);
        if (present[kTop] && present[kRight])
            swapped |= r[kTop].right < r[kRight].right ? putFirst(kRight, kTop) : putFirst(kTop, kRight);
        if (!swapped) break;
    }
    for (size_t i = 0; i < 4; ++i) order[i] = i < seq.size() ? seq[i] : 0;
}

KV_EXPORT void ajwDockBarRect(int32_t side, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    Rect r;
    if (Hwnd bar = barOf(side)) {
        r = screenRect(bar);
    } else {
        r = clientAreaOnScreen();
        // The size is taken before the edges move. A missing bottom or right bar is reported as
        // the client area pushed past that edge at full size: for an area from 100,100 to 900,700,
        // the bottom side gives top 700 and height 600. Any other side number gives the area
        // itself.
        const int w = r.width(), h = r.height();
        if (side == kBottom) r.top = r.bottom;
        if (side == kRight) r.left = r.right;
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    if (x) *x = r.left;
    if (y) *y = r.top;
    if (width) *width = r.width();
    if (height) *height = r.height();
}

KV_EXPORT void ajwScreenToDock(int32_t side, int32_t count, const int32_t* points, int32_t* out) {
    if (!points || !out || count <= 0) return;
    // The origin is read once, so all points of a call are measured from the same place. Count is
    // in points, so both arrays hold twice as many numbers. Each number is read before its place
    // is written, so out may be the same array as points.
    const Point o = dockOrigin(side);
    for (int32_t i = 0; i < count; ++i) {
        out[2 * i] = points[2 * i] - o.x;
        out[2 * i + 1] = points[2 * i + 1] - o.y;
    }
}

KV_EXPORT void ajwDockToScreen(int32_t side, int32_t count, const int32_t* points, int32_t* out) {
    if (!points || !out || count <= 0) return;
    // The same origin is added back, which undoes ajwScreenToDock as long as the bar or client
    // area has not moved in between.
    const Point o = dockOrigin(side);
    for (int32_t i = 0; i < count; ++i) {
        out[2 * i] = points[2 * i] + o.x;
        out[2 * i + 1] = points[2 * i + 1] + o.y;
    }
}

// Takes a screen point and returns a side or 0. It tries the inside of the bars, then their long
// edges within the margin, then the edges of the MDI client area.
KV_EXPORT int32_t ajwDockHitTest(int32_t x, int32_t y) {
    const int m = kDockHitMargin;
    std::array<Rect, 5> bars{};
    std::array<bool, 5> present{};
    for (int32_t side = kTop; side <= kRight; ++side) {
        if (Hwnd bar = barOf(side)) {
            bars[side] = screenRect(bar);
            present[side] = true;
        }
    }
    // All the insides are tried before any margin, so a point within one bar is not claimed by the
    // margin of its neighbour.
    for (int32_t side = kTop; side <= kRight; ++side) {
        const Rect& b = bars[side];
        if (present[side] && within(x, b.left, b.right) && within(y, b.top, b.bottom)) return side;
    }
    for (int32_t side = kTop; side <= kRight; ++side) {
        if (!present[side]) continue;
        const Rect& b = bars[side];
        const bool horizontal = side == kTop || side == kBottom;
        if (horizontal && within(x, b.left - m, b.right + m) &&
            (std::abs(y - b.top) <= m || std::abs(y - b.bottom) <= m))
            return side;
        if (!horizontal && within(y, b.top - m, b.bottom + m) &&
            (std::abs(x - b.left) <= m || std::abs(x - b.right) <= m))
            return side;
    }
    const Rect c = clientAreaOnScreen();
    if (!within(x, c.left - m, c.right + m) || !within(y, c.top - m, c.bottom + m)) return 0;
    // Near a corner several tests hold; top and bottom are asked before left and right, so they
    // win.
    if (std::abs(y - c.top) <= m) return kTop;
    if (std::abs(y - c.bottom) <= m) return kBottom;
    if (std::abs(x - c.left) <= m) return kLeft;
    if (std::abs(x - c.right) <= m) return kRight;
    return 0;
}

KV_EXPORT void ajwMoveFrameTo(Hwnd frame, int32_t x, int32_t y) {
    const int32_t i = myFrameIndex(frame);
    if (!frame || i < 0) return;
    Rect outer = screenRect(frame);
    Point client{0, 0};
    clientToScreen(frame, &client);
    // Where the window's corner goes: the client origin's offset from it is kept.
    int nx = x - (client.x - outer.left), ny = y - (client.y - outer.top);
    // A frame of style 0 goes up by the strip's height as well, so the target falls just below the
    // strip instead of on the client origin.
    if (myWindowTables().frames[static_cast<size_t>(i)].style == 0) ny -= kStripHeight;
    setWindowPos(frame, nullptr, nx, ny, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Here e colours the upper left inner edge, f the lower right one and g the outline; the swapped
// form exchanges e and f, which turns the relief round.
KV_EXPORT void ajwDrawBevel(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t e, int32_t f,
                            int32_t g) {
    if (window) drawOneBevel(window, x, y, width, height, e, f, g);
}

KV_EXPORT void ajwDrawBevelSwapped(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height, int32_t e,
                                   int32_t f, int32_t g) {
    if (window) drawOneBevel(window, x, y, width, height, f, e, g);
}

KV_EXPORT void ajwDrawFrameRaised(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height) {
    drawSystemFrame(window, x, y, width, height, COLOR_BTNHIGHLIGHT, COLOR_MENU, COLOR_3DDKSHADOW, COLOR_BTNSHADOW);
}

KV_EXPORT void ajwDrawFrameSunken(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height) {
    drawSystemFrame(window, x, y, width, height, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_MENU);
}

}  // extern "C"
