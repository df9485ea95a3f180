// Scroll records on native bars, attached scroll-bar panes, and drawn bars
// tracked with the mouse and repeated by timer 1 on the virtual clock.
#include "forms/scrolling.h"
#include "kvui/headless.h"
#include "kvui/scrollbar.h"
#include "toolkit_fixture.h"
#include "window/winops.h"

namespace kvforms_scrolling_test {
namespace {

using kvforms_test::ToolkitTest;
using namespace kvui;

class Scrolling : public ToolkitTest {
protected:
    void TearDown() override {
        bxDrawnBarStop();
        ToolkitTest::TearDown();
    }
    static Hwnd control(int32_t n, int32_t p, int32_t f) {
        Hwnd h = nullptr;
        bxControlHandle(n, p, f, &h);
        return h;
    }
    // The last event as a scroll event of the bar with this action.
    static void scrolled(Hwnd bar, uint32_t action) {
        myEventState().control = bar;
        myEventState().wParam = action;
    }
    static int32_t attachment(int32_t n, int32_t p) {
        int32_t flags = 0, x = 0, y = 0, w = 0, h = 0;
        bxPaneFlagsRaw(n, p, &flags, &x, &y, &w, &h);
        return static_cast<int16_t>(static_cast<uint32_t>(flags) >> 16);
    }
    static void screenPoint(Hwnd window, int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
        const int32_t point[2] = {x, y};
        int32_t out[2] = {};
        ajwClientToScreen(window, point, 1, out);
        *sx = out[0], *sy = out[1];
    }
};

TEST_F(Scrolling, RecordsOnANativeBar) {
    defineWindow(40, 10, 10, 200, 200);
    definePane(40, 1, 2, 0, 0, 200, 200);
    ASSERT_EQ(bxDefineControl(40, 1, 1, 180, 0, 17, 200, 11, 1), 0);
    ASSERT_EQ(bxhdsp(40), 0);
    Hwnd bar = control(40, 1, 1);
    ASSERT_NE(bar, nullptr);
    int32_t record[3] = {100, 20, 90};
    bxSetScrollBar(40, 1, 1, record);
    int lo = -1, hi = -1;
    getScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 90);
    EXPECT_EQ(getScrollPos(bar, SB_CTL), 90);
    const int32_t small[3] = {10, 20, 0};
    bxSetScrollBar(40, 1, 1, small);
    EXPECT_FALSE(enableScrollBar(bar, SB_CTL, ESB_DISABLE_BOTH)) << "already disabled";

    struct Case {
        int32_t total, page, position, barAt, code, expected;
    };
    const Case cases[] = {
        {100, 20, 70, 70, 404, 80}, {100, 20, 80, 80, 405, 80}, {100, 20, 10, 10, 406, 0},
        {100, 20, 50, 50, 407, 49}, {100, 20, 50, 50, 408, 0},  {100, 20, 50, 50, 409, 80},
        {100, 20, 50, 33, 410, 33}, {100, 20, 50, 50, 499, 50},
    };
    for (const Case& c : cases) {
        int32_t r[3] = {c.total, c.page, c.barAt};
        bxSetScrollBar(40, 1, 1, r);
        r[2] = c.position;
        scrolled(bar, SB_LINEDOWN);
        bxApplyScroll(40, 1, 1, c.code, r);
        EXPECT_EQ(r[2], c.expected) << c.code;
        EXPECT_EQ(getScrollPos(bar, SB_CTL), c.expected) << c.code;
    }
    // The event names its bar and its scroll code.
    scrolled(bar, SB_PAGEUP);
    int32_t n = 0, p = 0, f = 0, code = 0;
    bxScrollEvent(&n, &p, &f, &code);
    EXPECT_EQ(std::vector<int32_t>({n, p, f, code}), std::vector<int32_t>({40, 1, 1, 406}));
    // The table inspector's event target names the bar of a scroll event.
    int32_t row = -1, column = -1;
    EXPECT_EQ(bxEventTarget(40, 306, &n, &p, &f, &row, &column), 0);
    EXPECT_EQ(std::vector<int32_t>({n, p, f}), std::vector<int32_t>({40, 1, 1}));
}

TEST_F(Scrolling, APaneWhoseContentDoesNotFitGetsBarsThatGoWithIt) {
    defineWindow(40, 10, 10, 300, 200);
    definePane(40, 1, 3, 0, 0, 200, 100);
    ASSERT_EQ(bxDefineField(40, 1, 1, 10, 0, 220, 110, 1, 1, 0, 0, 220, 110, 1), 0);  // 30 right, 10 below
    ASSERT_EQ(bxSetScrollAttachment(40, 1, 1), 0);
    int32_t l = 0, t = 0, r = 0, b = 0;
    ASSERT_EQ(bxPaneContentExtent(40, 1, &l, &t, &r, &b), 0);
    EXPECT_EQ(std::vector<int32_t>({l, t, r, b}), std::vector<int32_t>({10, 0, 230, 110}));
    ASSERT_EQ(bxhdsp(40), 0);  // painting lays the bars out
    drain();
    EXPECT_EQ(attachment(40, 2), -1);
    EXPECT_EQ(attachment(40, 3), -1);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxItemRect(40, 2, 1, &x, &y, &w, &h);
    EXPECT_EQ(w, 200 - 17) << "the horizontal bar leaves the corner free";
    bxItemRect(40, 3, 1, &x, &y, &w, &h);
    EXPECT_EQ(h, 100 - 17);
    int lo = 0, hi = 0;
    getScrollRange(control(40, 2, 1), SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 230 + 25 - 200) << "the extent grows by 25 with both bars";
    getScrollRange(control(40, 3, 1), SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 110 + 25 - 100);

    // Painting again lays them out again without piling up panes.
    bxxdsp(40, 1);
    int32_t id = -1;
    bxPaneRecordId(40, 4, &id);
    EXPECT_EQ(id, 0) << "no third bar pane";
    // Closing the scrolled pane deletes its bar panes from the definition.
    bxscls(40, 1);
    for (int32_t q : {2, 3}) {
        id = -1;
        bxPaneRecordId(40, q, &id);
        EXPECT_EQ(id, 0) << q;
    }
    EXPECT_EQ(bxSetScrollAttachment(40, 9, 1), 1);
    EXPECT_EQ(bxcswscrQuiet(40, 9), 1);
}

// A horizontal drawn bar: decrement arrow, track of 160 pixels, increment arrow.
class DrawnBar : public Scrolling {
protected:
    void SetUp() override {
        Scrolling::SetUp();
        defineWindow(42, 50, 50, 220, 60);
        ASSERT_EQ(bxSetWindowStyle(42, 6, 0, 1, 0, 0), 0);  // a dialog that takes moves and releases
        definePane(42, 1, 1, 0, 0, 220, 40);
        ASSERT_EQ(bxDefineField(42, 1, 1, 20, 0, 160, 20, 1, 1, 0, 0, 160, 20, 1), 0);
        ASSERT_EQ(bxDefineField(42, 1, 2, 0, 0, 20, 20, 1, 1, 0, 0, 20, 20, 1), 0);
        ASSERT_EQ(bxDefineField(42, 1, 3, 180, 0, 20, 20, 1, 1, 0, 0, 20, 20, 1), 0);
        ASSERT_EQ(bxhdsp(42), 0);
        drain();
        canvas = paneWindow(42, 1);
    }
    // Passes one event to the bar as a dialog loop would; false when none came.
    bool step(int32_t* record, int32_t* code) {
        int32_t n = 0;
        *code = -1;
        for (int i = 0; i < 20 && *code == -1; ++i) bxWaitEvent(&n, code);  // messages that raise no event
        if (*code == -1) return false;
        int32_t s = 0, p = 0, f = 0, row = 0, column = 0;
        bxEventCell(&s, &p, &f, &row, &column);
        bxDrawnBarTrackH(42, 1, s == 42 && p == 1 ? f : 0, *code, record);
        return true;
    }
    void press(int32_t x, int32_t y) {
        int32_t sx = 0, sy = 0;
        screenPoint(canvas, x, y, &sx, &sy);
        headless::mouseDown(MouseButton::Left, sx, sy);
    }
    void release(int32_t x, int32_t y) {
        int32_t sx = 0, sy = 0;
        screenPoint(canvas, x, y, &sx, &sy);
        headless::mouseUp(MouseButton::Left, sx, sy);
    }
    void move(int32_t x, int32_t y) {
        int32_t sx = 0, sy = 0;
        screenPoint(canvas, x, y, &sx, &sy);
        headless::mouseMove(sx, sy);
    }
    Hwnd canvas = nullptr;
};

TEST_F(DrawnBar, AHeldArrowStepsAfter500MsAndThenEvery50) {
    int32_t record[3] = {100, 10, 0};
    bxDrawnBarPaintH(42, 1, record);
    const uint64_t start = headless::now();
    press(190, 10);
    std::vector<std::pair<uint64_t, int32_t>> steps;
    int32_t code = 0, last = 0;
    for (int i = 0; i < 50 && step(record, &code); ++i) {
        if (record[2] != last) {
            steps.push_back({headless::now() - start, record[2]});
            last = record[2];
            if (steps.size() == 3) release(190, 10);
        }
        if (code == 4) break;
    }
    EXPECT_EQ(steps, (std::vector<std::pair<uint64_t, int32_t>>{{500, 1}, {550, 2}, {600, 3}}));
    int32_t motion = -1;
    myGetMotionEvents(&motion);
    EXPECT_EQ(motion, 0) << "the switches are back";

    // A release before 500 ms steps exactly once.
    press(190, 10);
    release(190, 10);
    for (int i = 0; i < 10 && step(record, &code) && code != 4; ++i) {
    }
    EXPECT_EQ(record[2], 4);
    // A click on the track before the thumb moves back a page; on the thumb, nothing.
    press(21, 10);
    release(21, 10);
    for (int i = 0; i < 10 && step(record, &code) && code != 4; ++i) {
    }
    EXPECT_EQ(record[2], 0);
}

TEST_F(DrawnBar, ASliderThumbFollowsTheCursor) {
    ASSERT_EQ(bxDefineField(42, 1, 1, 20, 0, 102, 20, 1, 1, 0, 0, 102, 20, 1), 0);
    int32_t record[3] = {10, 0, 0};  // a slider of ten entries: one per 10 pixels
    press(25, 10);
    int32_t code = 0;
    ASSERT_TRUE(step(record, &code));
    ASSERT_EQ(code, 1);
    struct Case {
        int32_t x, position;  // off the track (x 10) the thumb stays
    };
    for (const Case c : {Case{45, 2}, Case{54, 2}, Case{55, 3}, Case{23, 0}, Case{121, 9}, Case{10, 9}}) {
        move(c.x, 10);
        for (int i = 0; i < 5 && step(record, &code) && code != 10; ++i) {
        }
        EXPECT_EQ(record[2], c.position) << c.x;
    }
    release(200, 10);
    for (int i = 0; i < 5 && step(record, &code) && code != 4; ++i) {
    }
}

}  // namespace
}  // namespace kvforms_scrolling_test
