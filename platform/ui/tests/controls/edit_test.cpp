// The edit control: typing, limits in bytes and units, both text forms,
// selection, clipboard, multi-line breaks and the notifications.
#include "fixture.h"
#include "kvui/clipboard.h"

namespace kvtest_controls {
namespace {

// Adds nothing to ControlTest beyond a suite name; the helpers make, type, key, text and codes are
// inherited, and each test gets a new fixture object.
class Edit : public ControlTest {};

TEST_F(Edit, TypingInsertsAtTheCaretAndNotifiesUpdateThenChange) {
    Hwnd e = make(kEditClass, ES_AUTOHSCROLL, 10, 10, 200, 24);
    setFocus(e);
    type(u"abc");
    key(VK_LEFT);
    type(u"X");
    // Left moves the caret from 3 back to 2, so X lands between b and c.
    EXPECT_EQ(text(e), "abXc");
    // Every typed character: EN_UPDATE then EN_CHANGE; the focus came first.
    const std::vector<int> expected{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                    EN_UPDATE, EN_CHANGE};
    // The whole list is compared: one focus code plus two for each of the four characters typed.
    // Moving the caret with Left adds none.
    EXPECT_EQ(codes(e, WM_COMMAND), expected);
    // The caret stands after X, so Backspace gives "abc"; Home then puts it before a, which Delete
    // removes.
    key(VK_BACK);
    key(VK_HOME);
    key(VK_DELETE);
    EXPECT_EQ(text(e), "bc");
}

TEST_F(Edit, SingleLineTakesNoBreaksOrTabsAndMultiLineBreaksWithCrLf) {
    Hwnd one = make(kEditClass, ES_AUTOHSCROLL, 10, 10, 200, 24, 1);
    Hwnd many = make(kEditClass, ES_MULTILINE | WS_VSCROLL, 10, 40, 200, 100, 2);
    setFocus(one);
    type(u"a\tb\rc");
    EXPECT_EQ(text(one), "abc");
    setFocus(many);
    type(u"a\rb\tc");
    EXPECT_EQ(text(many), "a\r\nb\tc");
    EXPECT_EQ(sendMessage(many, EM_GETLINECOUNT, 0, 0), 2);
    // The text is a, CR, LF, b, tab, c at offsets 0 to 5, so the second line (index 1) begins at
    // 3.
    EXPECT_EQ(sendMessage(many, EM_LINEINDEX, 1, 0), 3);
    // EM_LINELENGTH takes a character offset, not a line number: 3 lies in the second line, whose
    // b, tab and c make 3.
    EXPECT_EQ(sendMessage(many, EM_LINELENGTH, 3, 0), 3);
    key(VK_BACK), key(VK_BACK), key(VK_BACK), key(VK_BACK);  // back over "c", tab, "b" and the whole break
    EXPECT_EQ(text(many), "a");
}

TEST_F(Edit, LimitCountsShiftJisBytesOrUnicodeUnitsAndReportsMaxText) {
    Hwnd ansi = make(kEditClass, 0, 10, 10, 200, 24, 1);
    Hwnd wide = createWindowExW(0, kEditClass, u"", WS_CHILD | WS_VISIBLE, 10, 40, 200, 24, parent, 2, 0, nullptr);
    ASSERT_TRUE(isWindowUnicode(wide));
    ASSERT_FALSE(isWindowUnicode(ansi));
    for (Hwnd e : {ansi, wide}) {
        sendMessage(e, EM_SETLIMITTEXT, 4, 0);
        setFocus(e);
        type(u"あいう");
    }
    // Each kana takes two Shift-JIS bytes, so two fill the limit and the third is turned away
    // whole.
    EXPECT_EQ(windowTextW(ansi), u"あい");     // 4 Shift-JIS bytes
    EXPECT_EQ(windowTextW(wide), u"あいう");   // 3 units of 4
    const std::vector<int> told = codes(ansi, WM_COMMAND);
    // Looks for the code anywhere in the list, since the accepted characters report codes of their
    // own.
    EXPECT_NE(std::find(told.begin(), told.end(), EN_MAXTEXT), told.end());
    // WM_SETTEXT is not held to the limit.
    setWindowText(ansi, "abcdefgh");
    // Eight characters stand although the limit is still 4.
    EXPECT_EQ(text(ansi), "abcdefgh");
}

TEST_F(Edit, UnicodeEditKeepsWhatShiftJisCannotAndAnswersBothForms) {
    Hwnd ansi = make(kEditClass, 0, 10, 10, 200, 24, 1);
    Hwnd wide = createWindowExW(0, kEditClass, u"", WS_CHILD | WS_VISIBLE, 10, 40, 200, 24, parent, 2, 0, nullptr);
    const std::u16string korean = u"한글x";
    setWindowTextW(ansi, korean);
    setWindowTextW(wide, korean);
    EXPECT_EQ(windowTextW(wide), korean);
    // Shift-JIS has no Hangul, so each syllable becomes one '?' while x passes through.
    EXPECT_EQ(windowTextW(ansi), u"??x");
    EXPECT_EQ(text(wide), "??x");  // the Shift-JIS form of the same text
    char buffer[3];
    // Three bytes hold two characters and the terminator; the count returned leaves the terminator
    // out.
    EXPECT_EQ(getWindowText(wide, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "??");
}

TEST_F(Edit, ShiftJisTextIsNeverCutInsideACharacter) {
    Hwnd e = make(kEditClass, 0, 10, 10, 200, 24);
    setWindowText(e, "aあ");
    char buffer[3];  // room for "a" and half of "あ"
    // The terminator leaves two bytes: a takes one, and the lead byte of あ alone would be half a
    // character, so copying stops at 1.
    EXPECT_EQ(getWindowText(e, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "a");
}

TEST_F(Edit, SelectionCopyPasteAndUndo) {
    Hwnd e = make(kEditClass, 0, 10, 10, 200, 24);
    setWindowText(e, "hello world");
    sendMessage(e, EM_SETSEL, 0, 5);
    uint32_t a = 0, b = 0;
    sendMessage(e, EM_GETSEL, reinterpret_cast<WParam>(&a), reinterpret_cast<LParam>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 5u);
    sendMessage(e, WM_COPY, 0, 0);
    // An empty selection at the end makes the paste an insertion; with 0 to 5 still selected it
    // would replace "hello".
    sendMessage(e, EM_SETSEL, 11, 11);
    sendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text(e), "hello worldhello");
    sendMessage(e, EM_UNDO, 0, 0);
    EXPECT_EQ(text(e), "hello world");
    // 0 to -1 selects the whole text, so the Z typed next replaces it.
    sendMessage(e, EM_SETSEL, 0, -1);
    setFocus(e);
    type(u"Z");
    EXPECT_EQ(text(e), "Z");
}

TEST_F(Edit, ReadOnlyAndNumberStyles) {
    Hwnd ro = make(kEditClass, ES_READONLY, 10, 10, 200, 24, 1);
    Hwnd num = make(kEditClass, ES_NUMBER, 10, 40, 200, 24, 2);
    // The read-only style holds back the user's keys, not text set by the program.
    setWindowText(ro, "fixed");
    setFocus(ro);
    type(u"x");
    key(VK_BACK);
    EXPECT_EQ(text(ro), "fixed");
    setFocus(num);
    type(u"1a2");
    EXPECT_EQ(text(num), "12");
}

TEST_F(Edit, ClickPlacesTheCaretAndShiftClickSelects) {
    Hwnd e = make(kEditClass, 0, 10, 10, 300, 24);
    setWindowText(e, "abcdef");
    // One pixel from the left edge is before the first letter, so this click puts the selection's
    // fixed end at 0.
    clickAt(e, 1, 12);
    EXPECT_EQ(getFocus(), e);
    headless::keyDown(VK_SHIFT);
    pump();
    // Far to the right of the six letters, so the caret goes to the end, 6.
    clickAt(e, 290, 12);
    headless::keyUp(VK_SHIFT);
    pump();
    uint32_t a = 0, b = 0;
    sendMessage(e, EM_GETSEL, reinterpret_cast<WParam>(&a), reinterpret_cast<LParam>(&b));
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 6u);
}

}  // namespace
}  // namespace kvtest_controls
