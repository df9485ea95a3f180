// Scroll bars: ranges, page and position kept consistent, window bars that
// come and go, and the messages of thumb drags, arrows and the track.
#include "fixture.h"

namespace kvtest_menu {
namespace {

class ScrollBars : public MenuTest {
protected:
    Hwnd parent = nullptr;
    Hwnd bar = nullptr;  // vertical, 16 x 200, at (10, 10) of the parent's client area

    void SetUp() override {
        MenuTest::SetUp();
        parent = topLevel(100, 100, 400, 300);
        bar = createWindowEx(0, kScrollBarClassName, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 200, parent, 5, 0, nullptr);
        ASSERT_NE(bar, nullptr);
        setScrollRange(bar, SB_CTL, 0, 100, true);
        pumpAll();
        seen().clear();
    }
    // A point of the control in screen coordinates.
    Point at(int x, int y) const {
        Point p{x, y};
        clientToScreen(bar, &p);
        return p;
    }
    struct Event {
        uint32_t code;
        int pos;
        friend bool operator==(const Event&, const Event&) = default;
    };
    std::vector<Event> scrolls(Hwnd to, uint32_t message, LParam from) const {
        std::vector<Event> out;
        for (const Seen& s : of(to, {message})) {
            EXPECT_EQ(s.lParam, from);
            out.push_back({static_cast<uint32_t>(loWord(s.wParam)), hiWord(s.wParam)});
        }
        return out;
    }
};

TEST_F(ScrollBars, RangePageAndPositionStayConsistent) {
    struct Case { int min, max; uint32_t page; int pos; int wantPos; uint32_t wantPage; };
    const Case cases[] = {
        {0, 100, 20, 90, 81, 20},   // the last page starts at max - page + 1
        {0, 100, 0, 150, 100, 0},
        {10, 20, 0, 5, 10, 0},
        {0, 9, 50, 3, 0, 10},       // a page larger than the range shrinks to it
        {-50, 50, 1, -60, -50, 1},
    };
    for (const Case& c : cases) {
        ScrollInfo in;
        in.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
        in.min = c.min, in.max = c.max, in.page = c.page, in.pos = c.pos;
        EXPECT_EQ(setScrollInfo(bar, SB_CTL, in, false), c.wantPos) << c.min << ".." << c.max;
        ScrollInfo out;
        out.mask = SIF_ALL;
        ASSERT_TRUE(getScrollInfo(bar, SB_CTL, &out));
        EXPECT_EQ(out.pos, c.wantPos);
        EXPECT_EQ(out.page, c.wantPage);
        EXPECT_EQ(out.trackPos, c.wantPos);  // no drag runs
        EXPECT_EQ(getScrollPos(bar, SB_CTL), c.wantPos);
    }
    EXPECT_FALSE(setScrollRange(bar, SB_CTL, 5, 1, false));
    EXPECT_EQ(setScrollPos(bar, SB_CTL, 0, false), -50);  // returns the previous position
    // The control messages reach the same state.
    sendMessage(bar, SBM_SETRANGE, 0, 40);
    sendMessage(bar, SBM_SETPOS, 55, 0);
    EXPECT_EQ(sendMessage(bar, SBM_GETPOS, 0, 0), 40);
    int lo = -1, hi = -1;
    sendMessage(bar, SBM_GETRANGE, reinterpret_cast<WParam>(&lo), reinterpret_cast<LParam>(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 40);
    // SB_CTL of a window that is no scroll bar, and a window bar of a dead window.
    ScrollInfo none;
    none.mask = SIF_ALL;
    EXPECT_FALSE(getScrollInfo(parent, SB_CTL, &none));
    EXPECT_FALSE(setScrollRange(parent, SB_CTL, 0, 10, false));
}

TEST_F(ScrollBars, AWindowBarComesWhenItCanScrollAndGoesOrGreysWhenItCannot) {
    Rect before;
    getClientRect(parent, &before);
    setScrollRange(parent, SB_VERT, 0, 50, true);
    EXPECT_NE(windowStyle(parent) & WS_VSCROLL, 0u);
    Rect with;
    getClientRect(parent, &with);
    EXPECT_EQ(with.width(), before.width() - getSystemMetrics(SM_CXVSCROLL));
    setScrollRange(parent, SB_VERT, 0, 0, true);
    EXPECT_EQ(windowStyle(parent) & WS_VSCROLL, 0u);
    // With SIF_DISABLENOSCROLL it stays, greyed: a press on it does nothing.
    ScrollInfo si;
    si.mask = SIF_RANGE | SIF_DISABLENOSCROLL;
    si.min = 0, si.max = 0;
    setScrollInfo(parent, SB_HORZ, si, true);
    EXPECT_NE(windowStyle(parent) & WS_HSCROLL, 0u);
    ScrollBarLayout lay;
    ASSERT_TRUE(getScrollBarLayout(parent, SB_HORZ, &lay));
    EXPECT_TRUE(lay.thumb.empty());
    Rect wr;
    getWindowRect(parent, &wr);
    headless::click(MouseButton::Left, wr.left + lay.lineDown.left + 4, wr.top + lay.lineDown.top + 4);
    pumpAll();
    EXPECT_TRUE(of(parent, {WM_HSCROLL}).empty());
}

TEST_F(ScrollBars, TheThumbIsAsLongAsThePageIsOfTheRange) {
    // A track of 168 pixels (200 less two arrows of 16).
    struct Case { uint32_t page; int pos; int top, bottom; };
    const Case cases[] = {
        {20, 0, 16, 49},     // 168 * 20 / 101 = 33 pixels, at the track's start
        {20, 81, 151, 184},  // the last position puts it at the track's end
        {20, 40, 82, 115},   // (168 - 33) * 40 / 81 = 66 pixels in
        {1, 0, 16, 24},      // never shorter than 8 pixels
        {0, 50, 92, 108},    // no page: a square thumb, (168 - 16) * 50 / 100 = 76 pixels in
    };
    for (const Case& c : cases) {
        ScrollInfo si;
        si.mask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.min = 0, si.max = 100, si.page = c.page, si.pos = c.pos;
        setScrollInfo(bar, SB_CTL, si, true);
        ScrollBarLayout lay;
        ASSERT_TRUE(getScrollBarLayout(bar, SB_CTL, &lay));
        EXPECT_TRUE(lay.vertical);
        EXPECT_EQ(lay.thumb, (Rect{0, c.top, 16, c.bottom})) << c.page << " " << c.pos;
        EXPECT_EQ(lay.lineUp, (Rect{0, 0, 16, 16}));
        EXPECT_EQ(lay.lineDown, (Rect{0, 184, 16, 200}));
    }
}

TEST_F(ScrollBars, DraggingTheThumbSendsTrackPositionsThenThePositionAndTheEnd) {
    // 200 pixels: arrows of 16, a track of 168, a thumb of 16 (no page), so
    // 152 pixels of travel for positions 0..100. The press is 8 pixels into the thumb.
    handlers()[parent] = [&](Hwnd, uint32_t m, WParam w, LParam, LResult*) {
        if (m == WM_VSCROLL && loWord(w) == SB_THUMBTRACK) setScrollPos(bar, SB_CTL, hiWord(w), true);
        return false;
    };
    Point press = at(8, 24);
    headless::mouseDown(MouseButton::Left, press.x, press.y);
    int trackSeen = -1;
    script.push_back({[&] { Point p = at(8, 62); headless::mouseMove(p.x, p.y); }});  // 38 px: 25
    script.push_back({[&] {
        ScrollInfo si;
        si.mask = SIF_TRACKPOS;
        getScrollInfo(bar, SB_CTL, &si);
        trackSeen = si.trackPos;
        Point p = at(8, 100);  // 76 px: 50
        headless::mouseMove(p.x, p.y);
    }});
    script.push_back({[&] { Point p = at(8, 101); headless::mouseMove(p.x, p.y); }});  // 77 px: 50.66, rounded to 51
    script.push_back({[&] { Point p = at(30, 500); headless::mouseMove(p.x, p.y); }});  // past the end: 100
    script.push_back({[&] { Point p = at(30, 500); headless::mouseUp(MouseButton::Left, p.x, p.y); }});
    pumpAll();
    EXPECT_EQ(trackSeen, 25);
    const std::vector<Event> expected = {{SB_THUMBTRACK, 25}, {SB_THUMBTRACK, 50}, {SB_THUMBTRACK, 51},
                                         {SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(scrolls(parent, WM_VSCROLL, reinterpret_cast<LParam>(bar)), expected);
    EXPECT_EQ(getScrollPos(bar, SB_CTL), 100);
    EXPECT_EQ(getCapture(), nullptr);
}

TEST_F(ScrollBars, ArrowsAndTheTrackRepeatWhileHeld) {
    struct Case {
        const char* name;
        Point press;       // control coordinates
        uint32_t holdMs;   // virtual time before the release
        uint32_t code;
        size_t count;      // how many times the code comes
    };
    const Case cases[] = {
        {"a click on the down arrow", {8, 195}, 0, SB_LINEDOWN, 1},
        {"released before the first repeat", {8, 195}, 499, SB_LINEDOWN, 1},
        {"held: at once, at 500, 550 and 600 ms", {8, 195}, 600, SB_LINEDOWN, 4},
        {"the up arrow", {8, 4}, 0, SB_LINEUP, 1},
        {"the track below the thumb", {8, 120}, 0, SB_PAGEDOWN, 1},
    };
    for (const Case& c : cases) {
        seen().clear();
        headless::advance(1000);
        Point p = at(c.press.x, c.press.y);
        uint64_t t0 = headless::now();
        headless::mouseDown(MouseButton::Left, p.x, p.y);
        script.push_back({[p] { headless::mouseUp(MouseButton::Left, p.x, p.y); }, t0 + c.holdMs});
        pumpAll();
        auto events = scrolls(parent, WM_VSCROLL, reinterpret_cast<LParam>(bar));
        ASSERT_EQ(events.size(), c.count + 1) << c.name;
        for (size_t i = 0; i < c.count; ++i) EXPECT_EQ(events[i].code, c.code) << c.name;
        EXPECT_EQ(events.back().code, static_cast<uint32_t>(SB_ENDSCROLL)) << c.name;
    }
}

TEST_F(ScrollBars, DisabledArrowsSendNothing) {
    struct Case { uint32_t arrows; Point press; bool sends; };
    const Case cases[] = {
        {ESB_DISABLE_BOTH, {8, 195}, false},
        {ESB_DISABLE_DOWN, {8, 195}, false},
        {ESB_DISABLE_DOWN, {8, 4}, true},
        {ESB_ENABLE_BOTH, {8, 195}, true},
    };
    for (const Case& c : cases) {
        seen().clear();
        headless::advance(1000);
        enableScrollBar(bar, SB_CTL, c.arrows);
        Point p = at(c.press.x, c.press.y);
        headless::click(MouseButton::Left, p.x, p.y);
        pumpAll();
        EXPECT_EQ(!of(parent, {WM_VSCROLL}).empty(), c.sends) << c.arrows;
    }
}

TEST_F(ScrollBars, AWindowsOwnBarTellsTheWindowItself) {
    Hwnd w = topLevel(500, 100, 300, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL);
    setScrollRange(w, SB_VERT, 0, 100, true);
    pumpAll();
    seen().clear();
    ScrollBarLayout lay;
    ASSERT_TRUE(getScrollBarLayout(w, SB_VERT, &lay));
    ASSERT_FALSE(lay.thumb.empty());
    Rect wr;
    getWindowRect(w, &wr);
    Point press{wr.left + centre(lay.thumb).x, wr.top + centre(lay.thumb).y};
    EXPECT_EQ(sendMessage(w, WM_NCHITTEST, 0, makeLParam(press.x, press.y)), HTVSCROLL);
    headless::mouseDown(MouseButton::Left, press.x, press.y);
    script.push_back({[&] { headless::mouseMove(press.x, press.y + 2000); }});
    script.push_back({[&] { headless::mouseUp(MouseButton::Left, press.x, press.y + 2000); }});
    pumpAll();
    auto events = scrolls(w, WM_VSCROLL, 0);
    const std::vector<Event> expected = {{SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(events, expected);
    // A click on the down arrow: one line and the end.
    seen().clear();
    headless::advance(1000);
    headless::click(MouseButton::Left, wr.left + centre(lay.lineDown).x, wr.top + centre(lay.lineDown).y);
    pumpAll();
    EXPECT_EQ(scrolls(w, WM_VSCROLL, 0), (std::vector<Event>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

}  // namespace
}  // namespace kvtest_menu
