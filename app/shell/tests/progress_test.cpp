// Progress windows on the headless window system in virtual time: the show
// delay, the levels and their overflow line, options, the CANCEL box, the
// suppressed nest and the input poll.
#include <string>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "forms/lists.h"
#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "shell/progress.h"
#include "window/backbuffer.h"
#include "window/winops.h"

namespace kvshell_progress_test {
namespace {

using kvforms_test::ToolkitTest;
using namespace kvui;

// Nests of b1ProgressBegin, b1ProgressStep and b1ProgressEnd are driven by hand, and the outcome
// is read from b1ProgressView, from the window's controls and from the return codes. The open
// levels belong to the library and not to the fixture, so a Begin needs its End, and whatever a
// test leaves open is unwound afterwards. Time moves only through headless::advance, and the tests
// make a step after it before they look at the window.
class Progress : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        b1ResetProgress();
        // A stored window makes the numbers below it free for the taking.
        ASSERT_EQ(bxDefineWindow(60, 0, 0, 10, 10), 0);
        ASSERT_EQ(bxReleaseWindowDef(60), 0);
    }
    // A failed ASSERT leaves the test body at once and may leave levels open; they are closed here
    // while the toolkit under them still stands.
    void TearDown() override
    {
        while (b1ProgressDepth() > 0) b1ProgressEnd();
        b1ResetProgress();
        ToolkitTest::TearDown();
    }
    static std::string controlText(int32_t field)
    {
        // The handle stays null when no control is found, and the text is then empty. An expected
        // "" therefore means no text or no control. Field 1 holds the caption of level 1, field 31
        // the overflow line.
        Hwnd control = nullptr;
        bxControlHandle(b1ProgressView().windowNo, 1, field, &control);
        char text[64] = {};
        if (control) ajwGetWindowText(control, text, int32_t(sizeof text));
        return text;
    }
    // Opens the window: the show delay passes before a step.
    static void showNow()
    {
        // The delay ends somewhere past 900, which the first test spends without seeing a window,
        // and within these 1001.
        headless::advance(1001);
        b1ProgressStep(0);
        ASSERT_EQ(b1ProgressView().shown, 1);
    }
    static bool pressQueued()
    {
        // PM_NOREMOVE leaves the press in the queue, so asking does not take away what a later
        // step is to find.
        Msg m;
        return peekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE);
    }
};

TEST_F(Progress, ANestUnderTheDelayShowsNoWindowAndTheWindowFollowsTheLevels)
{
    EXPECT_EQ(b1ProgressBegin("short", -1, 0, 10, 0), 0);
    // The nest has its window number from the first Begin, but no frame stands behind the number
    // until the delay has passed; that is why bxWindowHandle below leaves the null.
    const int32_t n = b1ProgressView().windowNo;
    EXPECT_NE(n, 0);
    // Nine rounds of 100 make 900 in all, short of the delay.
    for (int32_t i = 0; i < 9; ++i) {
        headless::advance(100);
        EXPECT_EQ(b1ProgressStep(i), 0);
    }
    EXPECT_EQ(b1ProgressView().shown, 0);
    Hwnd frame = nullptr;
    bxWindowHandle(n, &frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(b1ProgressEnd(), 0);
    EXPECT_EQ(b1ProgressView().windowNo, 0);

    // A long one: shown after the delay, fitted to three levels, the caption on level 1.
    ASSERT_EQ(b1ProgressBegin("読み込み", -1, 0, 100, 0), 0);
    // Here the length is given, 7 bytes for "level 2"; with -1 the caption runs to its terminating
    // zero.
    ASSERT_EQ(b1ProgressBegin("level 2", 7, 0, 10, 0), 0);
    showNow();
    ASSERT_EQ(b1ProgressBegin("level 3", 7, 0, 10, 0), 0);
    // The window was shown with two levels open, so the third Begin has refitted it.
    EXPECT_EQ(b1ProgressView().fittedLevels, 3);
    EXPECT_EQ(controlText(1), "読み込み");
    Hwnd shown = nullptr;
    bxWindowHandle(b1ProgressView().windowNo, &shown);
    ASSERT_NE(shown, nullptr);
    int32_t x = 0, y = 0, w = 0, h = 0;
    myWindowArea(shown, &x, &y, &w, &h);
    kvui::HFONT font = nullptr;
    bxFontHandle(3, &font);
    int32_t half = 0, fh = 0;
    if (font) myFontHeight(font, &half, &fh);
    EXPECT_EQ(w, 320);
    // The expected height is worked out from the font in use, so the check holds for whatever size
    // font 3 has.
    EXPECT_EQ(h, b1ProgressHeight(3, fh, fh));
    int32_t position = -9;
    EXPECT_EQ(b1ProgressStep(4), 0);
    EXPECT_EQ(b1ProgressPosition(&position), 0);
    EXPECT_EQ(position, 4);
    // Closing a level keeps the window; the last End removes it and keeps its place.
    for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(b1ProgressEnd(), 0);
    EXPECT_EQ(b1ProgressView().windowNo, 0);
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    EXPECT_EQ(state, 0);
    // No level is open any more, and a surplus End is answered with 5.
    EXPECT_EQ(b1ProgressEnd(), 5);
}

TEST_F(Progress, ElevenLevelsCountTheOverflowWithAsterisks)
{
    b1ProgressBegin("outer", -1, 0, 10, 0);
    showNow();
    // With the outer level this makes ten, the most that get a line of their own; the overflow
    // line is still empty.
    for (int32_t k = 2; k <= 10; ++k) ASSERT_EQ(b1ProgressBegin("inner", -1, 0, 10, 0), 0);
    EXPECT_EQ(controlText(31), "");
    // From the eleventh level on Begin answers 1, but the level counts all the same and needs its
    // End. The line shows one asterisk for each level past ten, so a depth of 12 gives "**".
    EXPECT_EQ(b1ProgressBegin("eleventh", -1, 0, 10, 0), 1);
    EXPECT_EQ(b1ProgressDepth(), 11);
    EXPECT_EQ(controlText(31), "*");
    EXPECT_EQ(b1ProgressBegin("twelfth", -1, 0, 10, 0), 1);
    EXPECT_EQ(controlText(31), "**");
    int32_t position = -9;
    // The innermost level has no line here: the answer is -1, and the -9 is overwritten with 0.
    EXPECT_EQ(b1ProgressPosition(&position), -1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(b1ProgressEnd(), 0);
    EXPECT_EQ(b1ProgressEnd(), 0);
    EXPECT_EQ(controlText(31), "");
    EXPECT_EQ(b1ProgressView().fittedLevels, 10);
}

TEST_F(Progress, CaptionsAndOptions)
{
    const std::string longCaption(300, 'c');
    // The length of 300 is cut to 256 bytes when the caption is kept.
    b1ProgressBegin(longCaption.c_str(), 300, 0, 1, 0);
    EXPECT_EQ(b1ProgressCaption(1), std::string(256, 'c'));
    b1ProgressBegin("zero ends it", -1, 0, 1, 0);
    EXPECT_EQ(b1ProgressCaption(2), "zero ends it");
    // Option 1 cannot change under an open level; unknown options are refused.
    EXPECT_EQ(b1ProgressOptionSet(1, 0), 5);
    EXPECT_EQ(b1ProgressOptionSet(2, 200), 0);
    EXPECT_EQ(b1ProgressOptionSet(9, 1), 2);
    int32_t value = 0;
    EXPECT_EQ(b1ProgressOptionGet(9, &value), 2);
    EXPECT_EQ(b1ProgressOptionGet(1, &value), 0);
    // Still 1, so the refused change above left the option alone.
    EXPECT_EQ(value, 1);
    b1ProgressEnd();
    b1ProgressEnd();

    // Display off: the levels are only counted.
    ASSERT_EQ(b1ProgressOptionSet(1, 0), 0);
    EXPECT_EQ(b1ProgressBegin("off", -1, 0, 10, 1), 0);
    EXPECT_EQ(b1ProgressView().windowNo, 0);
    int32_t position = -9;
    // Display off has its own answer, 2, beside the 0 for a level with a line and the -1 for one
    // past the tenth.
    EXPECT_EQ(b1ProgressPosition(&position), 2);
    EXPECT_EQ(position, 0);
    headless::advance(2000);
    EXPECT_EQ(b1ProgressStep(3), 0);
    EXPECT_EQ(b1ProgressView().shown, 0);
    EXPECT_EQ(b1ProgressEnd(), 0);
    EXPECT_EQ(b1ProgressDepth(), 0);
}

TEST_F(Progress, AClickOnCancelInterruptsTheNestUntilItCloses)
{
    // Cancellable only on level 2: no box.
    b1ProgressBegin("one", -1, 0, 10, 0);
    b1ProgressBegin("two", -1, 0, 10, 1);
    showNow();
    EXPECT_EQ(b1ProgressView().cancelBoxState, 0);
    b1ProgressEnd();
    b1ProgressEnd();

    // The last argument makes a level cancellable, and it is the flag of level 1 that brings the
    // box.
    b1ProgressBegin("import", -1, 0, 10, 1);
    showNow();
    ASSERT_EQ(b1ProgressView().cancelBoxState, 1);
    Hwnd canvas = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(bxCellRectChecked(b1ProgressView().windowNo, 2, 1, 1, 1, &canvas, &left, &top, &right, &bottom,
                                nullptr),
              0);
    // The cell's bounds are relative to the canvas, so the middle of the cell is a click inside
    // the box.
    headless::clickAt(canvas, MouseButton::Left, (left + right) / 2, (top + bottom) / 2);
    headless::advance(500);
    EXPECT_EQ(b1ProgressStep(1), 1);
    headless::advance(500);
    EXPECT_EQ(b1ProgressStep(2), 1);
    // This level is not cancellable itself, yet its step answers 1 as well: the interrupt belongs
    // to the whole nest. It ends with the last End, so the nest begun after it steps with 0 again.
    b1ProgressBegin("nested", -1, 0, 5, 0);
    EXPECT_EQ(b1ProgressStep(1), 1);
    b1ProgressEnd();
    b1ProgressEnd();
    b1ProgressBegin("next", -1, 0, 10, 1);
    headless::advance(500);
    EXPECT_EQ(b1ProgressStep(1), 0);
    b1ProgressEnd();
}

TEST_F(Progress, ClicksForOtherWindowsAreDiscardedWhileBusy)
{
    defineWindow(41, 500, 100, 100, 100);
    definePane(41, 1, 1, 0, 0, 100, 100);
    ASSERT_EQ(bxhdsp(41), 0);
    // The queue is emptied first, so the press found below can only be the click made here.
    drain();
    b1ProgressBegin("busy", -1, 0, 10, 1);
    headless::clickAt(paneWindow(41, 1), MouseButton::Left, 10, 10);
    // Without this check the EXPECT_FALSE at the end would also pass if the click had never been
    // queued.
    ASSERT_TRUE(pressQueued());
    for (int32_t i = 0; i < 3; ++i) {
        headless::advance(500);
        // A discarded click is no cancel, though the nest is cancellable: the steps go on
        // answering 0.
        EXPECT_EQ(b1ProgressStep(i), 0);
    }
    EXPECT_FALSE(pressQueued());
    b1ProgressEnd();
}

TEST_F(Progress, APendingResizeOrApplicationMessageSuppressesTheNest)
{
    defineWindow(40, 0, 0, 400, 300);
    ASSERT_EQ(bxhdsp(40), 0);
    drain();
    ASSERT_NE(myMainFrame(), nullptr);
    for (uint32_t message : {uint32_t(WM_SIZE), uint32_t(WM_APP)}) {
        SCOPED_TRACE(message);
        postMessage(myMainFrame(), message, 0, 0);
        EXPECT_EQ(b1ProgressBegin("hidden", -1, 0, 10, 1), 0);
        int32_t enabled = -1;
        // The suppression shows as option 1 reading 0 while the nest is open; its End brings back
        // the 1. In between even 2000 of waiting opens no window.
        b1ProgressOptionGet(1, &enabled);
        EXPECT_EQ(enabled, 0);
        headless::advance(2000);
        EXPECT_EQ(b1ProgressStep(5), 0);
        EXPECT_EQ(b1ProgressView().windowNo, 0);
        EXPECT_EQ(b1ProgressEnd(), 0);
        b1ProgressOptionGet(1, &enabled);
        EXPECT_EQ(enabled, 1);
        // Takes what is still queued, so the second round starts with only its own message
        // pending.
        drain();
    }
}

TEST_F(Progress, AThreeLevelWindowLooksAsItsReference)
{
    const std::string font = "12ＭＳ ゴシック";
    // The window's height is taken from font 3, so the font is fixed here for the picture to be
    // comparable.
    ASSERT_EQ(bxDefineFont(3, font.data(), int32_t(font.size())), 0);
    b1ProgressBegin("図面を読み込んでいます", -1, 0, 100, 1);
    b1ProgressBegin("level 2", -1, 0, 10, 0);
    b1ProgressBegin("level 3", -1, 0, 4, 0);
    showNow();
    headless::advance(600);
    b1ProgressStep(3);
    b1ProgressEnd();
    b1ProgressStep(5);
    b1ProgressEnd();
    headless::advance(600);
    b1ProgressStep(50);
    b1ProgressBegin("level 2 again", -1, 0, 10, 0);
    b1ProgressBegin("level 3 again", -1, 0, 4, 0);
    headless::advance(600);
    // The picture shows level 1 at 50 of 100, the second level 2 just begun at 0 of 10, and the
    // second level 3 at 2 of 4. The earlier levels 2 and 3 were stepped and closed, so anything
    // left of them would show as a difference.
    b1ProgressStep(2);
    drain();
    Hwnd frame = nullptr;
    bxWindowHandle(b1ProgressView().windowNo, &frame);
    ASSERT_NE(frame, nullptr);
    const Surface picture = headless::composeWindow(frame);
    EXPECT_TRUE(kvtest::matchesReference(picture, std::string(KV_TEST_DATA) + "/progress-three-levels.png", 24, 40));
}

}  // namespace
}  // namespace kvshell_progress_test
