// Progress bar, trackbar, up-down with its buddy, month calendar, date/time
// picker, and the font chooser.
#include <optional>

#include "fixture.h"
#include "kvsys/clock.h"
#include "kvui/font.h"

namespace kvtest_controls {
namespace {

// Drives the range and date controls and the font chooser through messages, injected clicks and
// keys, then compares the state they report with the notifications their parent wrote down. A
// control test makes its control under the fixture's parent, and the key, type and clickAt helpers
// pump the queue, so results can be read right after each call. The notes are one shared list that
// SetUp empties last, so counts cover what the test itself caused. The date tests also pin the
// clock.
class Ranges : public ControlTest {};

TEST_F(Ranges, ProgressBarKeepsItsPositionInsideItsRange) {
    Hwnd p = make(kProgressClass, PBS_SMOOTH, 10, 10, 200, 20);
    sendMessage(p, PBM_SETRANGE32, 10, 20);
    // 50 lies above the range and is stored as 20, so the next PBM_SETPOS returns 20 and not the
    // 50 asked for.
    sendMessage(p, PBM_SETPOS, 50, 0);
    EXPECT_EQ(sendMessage(p, PBM_GETPOS, 0, 0), 20);
    EXPECT_EQ(sendMessage(p, PBM_SETPOS, 12, 0), 20);  // the previous position
    // 12 - 100 would be -88; the bar stops at its lower end, 10.
    sendMessage(p, PBM_DELTAPOS, static_cast<WParam>(-100), 0);
    EXPECT_EQ(sendMessage(p, PBM_GETPOS, 0, 0), 10);
}

TEST_F(Ranges, TrackbarTellsEveryMoveAndTheEndOfATrack) {
    Hwnd t = make(kTrackbarClass, TBS_AUTOTICKS, 10, 10, 220, 30);
    sendMessage(t, TBM_SETRANGE, 1, makeLParam(0, 10));
    sendMessage(t, TBM_SETPAGESIZE, 0, 4);
    setFocus(t);
    key(VK_RIGHT);
    key(VK_NEXT);
    // Only the final 10 is read back; the line and page moves before it show only in the
    // notifications.
    key(VK_END);
    EXPECT_EQ(sendMessage(t, TBM_GETPOS, 0, 0), 10);
    // Every key reports its move and then the end of the track, so three keys give six codes.
    const std::vector<int> expected{TB_LINEDOWN, TB_ENDTRACK, TB_PAGEDOWN, TB_ENDTRACK, TB_BOTTOM, TB_ENDTRACK};
    EXPECT_EQ(codes(t, WM_HSCROLL), expected);
}

TEST_F(Ranges, UpDownWritesItsBuddyAsksTheParentAndWraps) {
    Hwnd buddy = make(kEditClass, 0, 10, 10, 100, 22, 1);
    Hwnd u = make(kUpDownClass, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS, 0, 0, 16, 22, 2);
    sendMessage(u, UDM_SETBUDDY, reinterpret_cast<WParam>(buddy), 0);
    // Both rectangles are read after UDM_SETBUDDY, since that call moves the control and narrows
    // the buddy.
    Rect b, s;
    getWindowRect(buddy, &b);
    getWindowRect(u, &s);
    EXPECT_EQ(s.left, b.right);  // placed at the buddy's right, the buddy narrower
    sendMessage(u, UDM_SETRANGE32, 0, 3);
    sendMessage(u, UDM_SETPOS32, 0, 2);
    EXPECT_EQ(text(buddy), "2");
    clickAt(u, 5, 2);  // the upper arrow counts up
    EXPECT_EQ(text(buddy), "3");
    // codes() returns everything since SetUp, so this must come before the second click adds to
    // the list.
    EXPECT_EQ(codes(u, WM_VSCROLL), (std::vector<int>{SB_THUMBPOSITION, SB_ENDSCROLL}));
    clickAt(u, 5, 2);  // at the top, no wrap: stays
    EXPECT_EQ(sendMessage(u, UDM_GETPOS32, 0, 0), 3);
    deltaAnswer() = 1;  // the parent refuses
    // y = 20 lies in the lower half of the 22 pixel high control, the arrow that would count 3
    // down to 2. parentProc passes deltaAnswer() back for UDN_DELTAPOS, and the non-zero answer
    // stops the step.
    clickAt(u, 5, 20);
    EXPECT_EQ(sendMessage(u, UDM_GETPOS32, 0, 0), 3);
    deltaAnswer() = 0;
    setWindowText(buddy, "1");  // the buddy's own number counts
    BOOL error = 0;
    EXPECT_EQ(sendMessage(u, UDM_GETPOS32, 0, reinterpret_cast<LParam>(&error)), 1);
    EXPECT_EQ(error, 0);
    // Text that is no number is reported through the error flag; the value returned is not checked
    // here.
    setWindowText(buddy, "x");
    sendMessage(u, UDM_GETPOS32, 0, reinterpret_cast<LParam>(&error));
    EXPECT_EQ(error, 1);
}

class Dates : public ControlTest {
protected:
    void SetUp() override {
        // The clock is set before the window system and the controls start, so they begin on the
        // pinned day. In UTC this second still falls on 9 March; the nine hours of offset carry it
        // to the 10th.
        previous = kvsys::setClockOverride(kvsys::ClockOverride{1710000000, 0, 9 * 3600});  // 2024-03-10 00:40 JST
        ControlTest::SetUp();
    }
    // Undoes SetUp in reverse, so the windows are gone before the former clock comes back.
    void TearDown() override {
        ControlTest::TearDown();
        kvsys::setClockOverride(previous);
    }
    // The override in force before the test, empty if there was none.
    std::optional<kvsys::ClockOverride> previous;
};

TEST_F(Dates, CalendarStartsTodayAndAClickedDayIsSelectedAndPicked) {
    Hwnd cal = make(kMonthCalClass, 0, 10, 10, 280, 220);
    SYSTEMTIME s;
    ASSERT_NE(sendMessage(cal, MCM_GETCURSEL, 0, reinterpret_cast<LParam>(&s)), 0);
    EXPECT_EQ(s.wYear, 2024);
    EXPECT_EQ(s.wMonth, 3);
    EXPECT_EQ(s.wDay, 10);
    // The fields run year, month, day of week, day. 29 February does not exist in 2023, so the
    // control must refuse it.
    SYSTEMTIME bad{2023, 2, 0, 29};
    EXPECT_EQ(sendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LParam>(&bad)), 0);
    setFocus(cal);
    // Going from the 10th to the 17th also shows that the refused date left the selection alone.
    key(VK_DOWN);  // a week on
    // Stops the test before the list is indexed, should either note be missing.
    ASSERT_EQ(notes().size(), 2u);
    EXPECT_EQ(notes()[0].code, MCN_SELCHANGE);
    EXPECT_EQ(notes()[1].code, MCN_SELECT);
    EXPECT_EQ(notes()[1].date.wDay, 17);
    EXPECT_EQ(notes()[1].date.wDayOfWeek, 0);  // a Sunday
}

TEST_F(Dates, PickerChangesItsFocusedFieldAndCanHoldNoDate) {
    Hwnd p = make(kDateTimeClass, DTS_SHORTDATEFORMAT, 10, 10, 200, 24);
    setFocus(p);
    key(VK_UP);  // the year
    // Two steps to the right lead from the year over the month to the day.
    key(VK_RIGHT);
    key(VK_RIGHT);
    type(u"31");  // the day: 3, then 31 (March has 31)
    SYSTEMTIME s;
    ASSERT_EQ(sendMessage(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LParam>(&s)), GDT_VALID);
    EXPECT_EQ(s.wYear, 2025);
    EXPECT_EQ(s.wDay, 31);
    // One change comes from the Up key and one from each typed digit; moving between fields
    // reports none.
    EXPECT_EQ(codes(p, WM_NOTIFY), (std::vector<int>{DTN_DATETIMECHANGE, DTN_DATETIMECHANGE, DTN_DATETIMECHANGE}));
    sendMessage(p, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    // Recognisable values, so that a write to the record would show when the picker holds no date.
    SYSTEMTIME untouched{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(sendMessage(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LParam>(&untouched)), GDT_NONE);
    EXPECT_EQ(untouched.wYear, 1);
    SYSTEMTIME feb30{2024, 2, 0, 30, 10, 0, 0, 0};
    EXPECT_EQ(sendMessage(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LParam>(&feb30)), 0);
}

TEST_F(Dates, TimePickerStepsTheHourWithUpDownAndWraps) {
    Hwnd p = make(kDateTimeClass, DTS_TIMEFORMAT, 10, 10, 200, 24);
    // 23 is the last hour: one step up gives 0, and a carry would have moved the day to 11.
    SYSTEMTIME t{2024, 3, 0, 10, 23, 5, 0, 0};
    sendMessage(p, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LParam>(&t));
    setFocus(p);
    key(VK_UP);
    SYSTEMTIME s;
    sendMessage(p, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LParam>(&s));
    EXPECT_EQ(s.wHour, 0);
    EXPECT_EQ(s.wDay, 10);  // the hour wraps inside its own field
}

class FontChooser : public ControlTest {};

// Global because the hook is a plain function pointer and cannot capture the test's locals.
std::vector<int> gHookSaw;
uintptr_t recordingHook(Hwnd dialog, uint32_t message, WParam, LParam l) {
    if (message == WM_INITDIALOG) {
        gHookSaw.push_back(reinterpret_cast<CHOOSEFONTA*>(l)->iPointSize);
        // The int{} wrappers give the braced list a single element type, which the loop needs to
        // deduce it.
        for (int id : {int{kFontFaceList}, int{kFontStyleList}, int{kFontSizeList}, int{kFontApply}, int{kFontHelp}, int{IDOK}, int{IDCANCEL}})
            gHookSaw.push_back(getDlgItem(dialog, id) ? 1 : 0);
        return 1;
    }
    return 0;
}

TEST_F(FontChooser, HookSeesTheItemsAndTheAnswerDecidesWhatIsWritten) {
    LOGFONTA lf;
    std::strcpy(lf.lfFaceName, "ＭＳ 明朝");
    lf.lfItalic = 1;
    CHOOSEFONTA cf;
    cf.hwndOwner = parent;
    cf.lpLogFont = &lf;
    cf.iPointSize = 120;
    cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK | CF_NOSIZESEL | CF_TTONLY;
    cf.lpfnHook = recordingHook;
    gHookSaw.clear();
    // The answer is queued first because chooseFontA returns only once its dialog has been
    // answered.
    headless::answerNextModal(IDCANCEL);
    EXPECT_FALSE(chooseFontA(&cf));
    // The point size comes first, then a 1 for each of the seven items found.
    EXPECT_EQ(gHookSaw, (std::vector<int>{120, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(cf.iPointSize, 120);
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ 明朝");
    // A modal dialog disables its owner, which must be usable again afterwards.
    EXPECT_TRUE(isWindowEnabled(parent));

    headless::answerNextModal(IDOK);
    ASSERT_TRUE(chooseFontA(&cf));
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ 明朝");
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(cf.iPointSize, 120);  // no size choice: the size given stays
    // iPointSize counts tenths of a point, so 120 is 12 points, and 12 * 96 / 72 = 16 pixels at 96
    // per inch. The minus sign marks a character height.
    EXPECT_EQ(lf.lfHeight, -16);
    for (const auto& w : headless::listWindows()) EXPECT_NE(w.className, kFontDialogClass);
}

TEST_F(FontChooser, ListsTheMappedJapaneseFaces) {
    const auto faces = fontFaceNames(true);
    EXPECT_NE(std::find(faces.begin(), faces.end(), "ＭＳ ゴシック"), faces.end());
    // Sorted by operator<, not by the collation of a language.
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
}

}  // namespace
}  // namespace kvtest_controls
