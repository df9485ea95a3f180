// Pressing the non-client area: the move and size loops with their messages,
// and the caption buttons.
#include "fixture.h"

namespace kvtest_ui {
namespace {

using NonClient = UiTest;

TEST_F(NonClient, DraggingTheCaptionMovesTheWindowWithTheCustomaryMessages) {
    Hwnd w = topLevel(100, 100, 300, 200);
    pumpAll();
    seen().clear();
    headless::mouseDown(MouseButton::Left, 200, 110);  // on the caption
    headless::mouseMove(230, 150);
    headless::mouseMove(260, 170);  // coalesced with the one before
    headless::mouseUp(MouseButton::Left, 260, 170);
    pumpAll();
    Rect r;
    getWindowRect(w, &r);
    EXPECT_EQ(r, (Rect{160, 160, 460, 360}));
    auto t = messagesOf(w, {WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVE, WM_CAPTURECHANGED,
                            WM_EXITSIZEMOVE});
    const std::vector<uint32_t> expected = {WM_NCLBUTTONDOWN, WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING,
                                            WM_MOVE,          WM_CAPTURECHANGED, WM_EXITSIZEMOVE};
    EXPECT_EQ(t, expected);
    for (const Seen& s : seen())
        if (s.message == WM_SYSCOMMAND) {
            EXPECT_EQ(s.wParam, static_cast<WParam>(SC_MOVE + static_cast<uint32_t>(HTCAPTION)));
        }
    EXPECT_EQ(getCapture(), nullptr);
}

TEST_F(NonClient, AProcedureCanHoldTheWindowInPlaceOrTheUserCanCancel) {
    Hwnd w = topLevel(100, 100, 300, 200);
    pumpAll();
    Rect remembered{100, 100, 400, 300};
    std::vector<Point> outline;
    handlers()[w] = [&](Hwnd, uint32_t m, WParam, LParam l, LResult* r) {
        if (m != WM_MOVING) return false;
        auto* rect = reinterpret_cast<Rect*>(l);
        outline.push_back({rect->left, rect->top});  // where it would go
        *rect = remembered;                          // but it stays
        *r = 1;
        return true;
    };
    headless::mouseDown(MouseButton::Left, 200, 110);
    headless::mouseMove(250, 110);
    pumpAll();  // the loop runs until the idle handler has nothing: it ends where it is
    Rect r;
    getWindowRect(w, &r);
    EXPECT_EQ(r, remembered);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0], (Point{150, 100}));
    headless::mouseUp(MouseButton::Left, 250, 110);
    pumpAll();
    handlers().erase(w);
    headless::advance(1000);  // not a double click
    // Esc puts the window back.
    headless::mouseDown(MouseButton::Left, 200, 110);
    headless::mouseMove(300, 300);
    headless::keyPress(VK_ESCAPE);
    pumpAll();
    getWindowRect(w, &r);
    EXPECT_EQ(r, remembered);
    headless::mouseUp(MouseButton::Left, 300, 300);
    pumpAll();
}

TEST_F(NonClient, DraggingTheBorderSizesWithinTheTrackingLimits) {
    Hwnd w = topLevel(100, 100, 300, 200);
    pumpAll();
    headless::mouseDown(MouseButton::Left, 399, 200);  // the right border
    headless::mouseMove(449, 200);
    headless::mouseUp(MouseButton::Left, 449, 200);
    pumpAll();
    Rect r;
    getWindowRect(w, &r);
    EXPECT_EQ(r, (Rect{100, 100, 450, 300}));
    headless::mouseDown(MouseButton::Left, 200, 299);  // the bottom border, dragged far up
    headless::mouseMove(200, 50);
    headless::mouseUp(MouseButton::Left, 200, 50);
    pumpAll();
    getWindowRect(w, &r);
    EXPECT_EQ(r, (Rect{100, 100, 450, 127}));  // the minimum tracking height 27
    EXPECT_FALSE(messagesOf(w, {WM_SIZING}).empty());
}

TEST_F(NonClient, CaptionButtonsActOnReleaseOverTheSameButton) {
    Hwnd w = topLevel(100, 100, 300, 200);
    pumpAll();
    // Buttons (x): close 379-393, maximize 362-376, minimize 347-361.
    headless::click(MouseButton::Left, 365, 110);
    pumpAll();
    EXPECT_TRUE(isZoomed(w));
    showWindow(w, SW_RESTORE);
    pumpAll();
    headless::advance(1000);
    headless::mouseDown(MouseButton::Left, 385, 110);
    headless::mouseUp(MouseButton::Left, 200, 110);  // released elsewhere: nothing
    pumpAll();
    EXPECT_TRUE(isWindow(w));
    seen().clear();
    headless::advance(1000);
    headless::click(MouseButton::Left, 385, 110);
    pumpAll();
    EXPECT_FALSE(isWindow(w));  // SC_CLOSE, WM_CLOSE, and the default destroys
    auto t = trace({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].second, static_cast<uint32_t>(WM_SYSCOMMAND));
    EXPECT_EQ(t[1].second, static_cast<uint32_t>(WM_CLOSE));
}

}  // namespace
}  // namespace kvtest_ui
