// Child controls on a panel: what each kind makes and registers, the events
// that keys, clicks and focus changes raise through the real event pump, a
// full control table, palettes, the picker and up-down wrappers, the font
// chooser, and the combo, edit and button helpers.
#include <functional>

#include "kvui/controls.h"
#include "kvui/scrollbar.h"
#include "layer_fixture.h"
#include "window/backbuffer.h"
#include "window/controls.h"
#include "window/gditext.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace kvwin_test {
namespace {

// Builds main window, MDI frame and panel pane, and offers helpers to make a control on the pane
// and to collect the events that queued input raises.
class Controls : public LayerTest {
protected:
    Hwnd main = nullptr, frame = nullptr, pane = nullptr;

    void SetUp() override {
        LayerTest::SetUp();
        main = makeMain();
        frame = makeFrame(kKindMdi, 1, 10, 10, 500, 400);
        ASSERT_TRUE(frame);
        showWindow(frame, SW_SHOWNORMAL);
        ASSERT_EQ(ajwCreatePanelPane(frame, &pane, 0, 0, 480, 360), 0);
        showWindow(pane, SW_SHOWNA);
        // Creating and showing windows queues messages of its own; they are cleared here so that a
        // test sees only what it causes.
        drain();
    }
    Hwnd control(int kind, int x = 10, int y = 10, int w = 160, int h = 24) {
        // Starts as null, so a creation that leaves the output alone shows up as a null handle.
        Hwnd c = nullptr;
        ajwCreateControl(pane, &c, x, y, w, h, kind, nullptr);
        return c;
    }
    int32_t kindOf(Hwnd c) {
        // -1 means the window has no slot in the control table, as after its destruction.
        const int32_t i = myControlIndex(c);
        return i < 0 ? -1 : myWindowTables().controls[static_cast<size_t>(i)].kind;
    }
    // Pumps the queued input; the events, with the control window of each.
    struct Raised {
        int32_t code, value;
        Hwnd control;
        friend bool operator==(const Raised&, const Raised&) = default;
    };
    // Peeks without removing, so that the event pump itself takes and dispatches the message.
    // Codes of -1 are messages that raised nothing and are left out. The control is asked for
    // right after the wait, while the state still belongs to that event.
    std::vector<Raised> events() {
        std::vector<Raised> out;
        Msg m;
        // The limit of 500 ends the loop even if handling a message keeps queueing another.
        for (int i = 0; i < 500 && peekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); ++i) {
            Event e = wait();
            if (e.code == -1) continue;
            Hwnd c = nullptr;
            myEventControl(&c);
            out.push_back({e.code, e.value, c});
        }
        return out;
    }
    Point screenPoint(Hwnd h, int x, int y) { return screenOf(h, x, y); }
};

TEST_F(Controls, EachKindMakesItsClassAndRegistersItsKind) {
    struct Case {
        int kind;
        const char* cls;
        int32_t stored;
    };
    // `stored` is the kind found in the table afterwards. It equals the requested kind except for
    // 33, which is kept as 12.
    const Case cases[] = {
        {1, "edit", 1},
        {3, "button", 3},
        {9, "listbox", 9},
        {11, "scrollbar", 11},
        {13, "combobox", 13},
        {18, "msctls_progress32", 18},
        {20, "SysMonthCal32", 20},
        {23, "msctls_updown32", 23},
        {25, "ComboBoxEx32", 25},
        {26, "combobox", 26},
        {33, "button", 12},
    };
    for (const Case& c : cases) {
        Hwnd h = control(c.kind);
        ASSERT_TRUE(h) << c.kind;
        EXPECT_EQ(className(h), c.cls) << c.kind;
        EXPECT_EQ(kindOf(h), c.stored) << c.kind;
        EXPECT_TRUE(isWindowVisible(h));
        destroyWindow(h);
        // The slot must be released with its window, or making and destroying controls would fill
        // the table.
        EXPECT_LT(myControlIndex(h), 0) << "the slot goes with the window: " << c.kind;
    }
    // Kinds 27-29 are Unicode edits; kind 33 is a three-state box stored as 12.
    Hwnd wide = control(27);
    EXPECT_TRUE(isWindowUnicode(wide));
    Hwnd three = control(33);
    sendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(sendMessage(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
}

TEST_F(Controls, KindsOutsideTheTableMakeNothingAndShowNothing) {
    const size_t before = headless::listWindows().size();
    for (int kind : {0, 5, 6, 7, 8, 34, -1}) {
        // A recognisable made-up handle shows that the output is not written at all, which a null
        // start value could not tell apart from being set to null.
        Hwnd h = hwndFromValue(0x1234);
        ajwCreateControl(pane, &h, 0, 0, 10, 10, kind, nullptr);
        EXPECT_EQ(h, hwndFromValue(0x1234)) << kind;
    }
    Hwnd h = nullptr;
    ajwCreateControl(nullptr, &h, 0, 0, 10, 10, 1, nullptr);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(headless::listWindows().size(), before);
}

// A message that runs an action inside the pump's dispatch (so that what the
// action raises is one event).
constexpr uint32_t kRunAction = WM_USER + 0x55;
std::function<void()>& pendingAction() {
    static std::function<void()> f;
    return f;
}
LResult actionProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == kRunAction && pendingAction()) {
        // Runs through a copy, so an action may set a new pending action without destroying the
        // one being executed.
        auto f = pendingAction();
        f();
        return 0;
    }
    return defWindowProc(h, m, w, l);
}

// Each case makes one control, acts on it and compares the complete list of events, so a surplus
// event fails just as a missing one does.
TEST_F(Controls, KeysClicksAndFocusChangesRaiseTheirEvents) {
    WndClass c;
    c.className = "ActionWindow";
    c.wndProc = actionProc;
    registerClass(c);
    Hwnd runner = createWindowEx(0, "ActionWindow", "", WS_CHILD, 0, 0, 1, 1, pane, 0, 0, nullptr);
    // The action is only posted here. It runs when events() pumps the message, inside a single
    // dispatch, so two things it does compete for the same event.
    auto run = [runner](std::function<void()> f) {
        pendingAction() = std::move(f);
        postMessage(runner, kRunAction, 0, 0);
    };
    Hwnd edit = nullptr;  // the control of the current case
    struct Case {
        const char* name;
        int kind;
        std::function<void(Controls&, Hwnd)> act;
        std::vector<std::pair<int32_t, int32_t>> expected;  // code, value; the control is the one made
    };
    const Case cases[] = {
        {"shift held in an edit: one press, one release",
         1,
         [](Controls&, Hwnd h) {
             setFocus(h);
             // Four key-downs from auto-repeat give a single 501; the release gives 500.
             headless::keyPress(VK_SHIFT, 4);
         },
         {{307, 501}, {307, 500}}},
        {"tab in a single-line edit",
         1,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_TAB);
         },
         {{307, 9}}},
        {"delete held in an edit",
         4,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_DELETE, 2);
         },
         {{307, 127}}},
        {"arrows and function keys in an edit",
         27,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_LEFT);
             // VK_F1 + 4 is F5, reported as 405; the left arrow before it is 431.
             headless::keyPress(VK_F1 + 4);
         },
         {{307, 431}, {307, 405}}},
        {"enter in a multi-line edit breaks the line",
         14,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_RETURN);
         },
         {{307, 13}}},
        {"a button click",
         3,
         [](Controls& t, Hwnd h) {
             headless::clickAt(h, MouseButton::Left, 5, 5);
             (void)t;
         },
         {{301, 0}}},
        {"ctrl on a check box",
         12,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_CONTROL);
         },
         {{30, 601}, {30, 600}}},
        {"a list-box pick",
         9,
         [](Controls&, Hwnd h) {
             sendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LParam>("a"));
             headless::clickAt(h, MouseButton::Left, 5, 3);
         },
         {{308, 0}}},
        {"an extended list-box pick",
         31,
         [](Controls&, Hwnd h) {
             sendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LParam>("a"));
             headless::clickAt(h, MouseButton::Left, 5, 3);
         },
         {{308, 0}}},
        {"a scroll-bar arrow: no event for the end of the scroll",
         11,
         [](Controls&, Hwnd h) {
             setScrollRange(h, SB_CTL, 0, 10, true);
             headless::clickAt(h, MouseButton::Left, 5, 5);
         },
         {{306, 0}}},
        {"a trackbar key",
         19,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_RIGHT);
         },
         {{306, 0}}},
        {"a calendar key picks a day",
         20,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_RIGHT);
         },
         {{312, 0}}},
        {"a date picker key",
         21,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_UP);
         },
         {{313, 0}}},
        {"a time picker key",
         22,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_DOWN);
         },
         {{313, 0}}},
        {"a combo selection by key",
         13,
         [](Controls&, Hwnd h) {
             sendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LParam>("a"));
             setFocus(h);
             headless::keyPress(VK_DOWN);
         },
         {{309, 0}}},
        {"a combo list opened and closed up",
         13,
         [](Controls&, Hwnd h) {
             setFocus(h);
             // VK_F1 + 3 is F4, which drops the list and, pressed again, closes it. Only the
             // closing raises an event.
             headless::keyPress(VK_F1 + 3);
             headless::keyPress(VK_F1 + 3);
         },
         {{311, 0}}},
        {"delete on a combo list",
         13,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_DELETE);
         },
         {{30, 127}}},
        // Enter and Esc in a dropped list only close it: no key of the
        // window's follows, which its loop would take for OK or cancel.
        {"enter in a dropped combo list closes only the list",
         13,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_F1 + 3);
             headless::keyPress(VK_RETURN);
         },
         {{311, 0}}},
        {"esc in a dropped combo list closes only the list",
         13,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_F1 + 3);
             headless::keyPress(VK_ESCAPE);
         },
         {{311, 0}}},
        {"enter and esc in a closed combo list are keys of the window",
         13,
         [](Controls&, Hwnd h) {
             setFocus(h);
             headless::keyPress(VK_F1 + 3);
             headless::keyPress(VK_F1 + 3);
             headless::keyPress(VK_RETURN);
             headless::keyPress(VK_ESCAPE);
         },
         {{311, 0}, {30, 13}, {30, 27}}},
    };
    for (const Case& k : cases) {
        // The heights leave room for what the cases click or show: arrows on the scroll bar (120),
        // the month calendar (200) and rows in the list boxes (100).
        edit = control(k.kind, 10, 10, 200,
                       k.kind == 11                  ? 120
                       : k.kind == 20                ? 200
                       : k.kind == 9 || k.kind == 31 ? 100
                                                     : 24);
        ASSERT_TRUE(edit) << k.name;
        // Messages from making the control are cleared before the action, and those from
        // destroying it after the comparison, so neither leaks into a case.
        drain();
        k.act(*this, edit);
        std::vector<Raised> expected;
        // The control made for this case is added to each expected pair, so an event reported for
        // some other window fails as well.
        for (auto [code, value] : k.expected) expected.push_back({code, value, edit});
        EXPECT_EQ(events(), expected) << k.name;
        destroyWindow(edit);
        drain();
    }

    // Enter in a single-line edit: 300, the focus goes to the frame, and the
    // focus loss keeps the 300 (the character that follows is swallowed).
    edit = control(1);
    setFocus(edit);
    drain();
    headless::keyPress(VK_RETURN);
    // The key press gives 300 and moves the focus to the frame; the character message that follows
    // comes through as 307 with 13, but the text stays empty.
    EXPECT_EQ(events(), (std::vector<Raised>{{300, 0, edit}, {307, 13, edit}}));
    EXPECT_EQ(getFocus(), frame);
    EXPECT_EQ(windowText(edit), "");
    destroyWindow(edit);

    // Enter in an editable combo box: 300 with the combo box as control,
    // both for the key and the character; the edit inside never takes it.
    Hwnd combo = control(26);
    // An editable combo box has an edit window inside that receives the typing. Character events
    // name that inner edit, while Enter and focus loss name the combo box.
    Hwnd inner = getDlgItem(combo, kComboEditId);
    setFocus(combo);
    drain();
    headless::typeText(u"ab");
    headless::keyPress(VK_RETURN);
    const auto raised = events();
    // Four events: the characters a and b, then Enter once as a key and once as a character.
    ASSERT_EQ(raised.size(), 4u);
    EXPECT_EQ(raised[0], (Raised{307, 'a', inner}));
    EXPECT_EQ(raised[2], (Raised{300, 0, combo}));
    EXPECT_EQ(raised[3], (Raised{300, 0, combo}));
    EXPECT_EQ(windowText(combo), "ab");
    // Its focus loss ends on the combo box as well.
    Hwnd other = control(3, 300, 10, 80, 24);
    drain();
    run([other] { setFocus(other); });
    EXPECT_EQ(events(), (std::vector<Raised>{{311, 0, combo}}));
    destroyWindow(combo);

    // A selection followed in the same moment by the focus leaving keeps 309.
    combo = control(13);
    sendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>("a"));
    setFocus(combo);
    drain();
    // Key and focus change happen in one dispatch. Handled as separate messages they could give
    // two events; here the later focus loss must not overwrite the 309.
    run([combo, other] {
        sendMessage(combo, WM_KEYDOWN, VK_DOWN, 0);
        setFocus(other);
    });
    EXPECT_EQ(events(), (std::vector<Raised>{{309, 0, combo}}));
}

TEST_F(Controls, TheWheelOverAButtonInAnMdiChildRaises21WithTheSwitchOn) {
    Hwnd button = control(3);
    setFocus(button);
    drain();
    const Point p = screenPoint(button, 20, 10);
    headless::wheel(p.x, p.y, -WHEEL_DELTA);
    // Wheel events are off until ajwSetWheelEvents(1); before that the same turn raises nothing.
    EXPECT_TRUE(events().empty());
    ajwSetWheelEvents(1);
    headless::wheel(p.x, p.y, -WHEEL_DELTA);
    const auto raised = events();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].code, 21);
    Hwnd w = nullptr;
    int32_t rotation = 0, x = 0, y = 0;
    myEventWheelPos(&w, &rotation, &x, &y);
    EXPECT_EQ(w, button);
    EXPECT_EQ(rotation, -WHEEL_DELTA);
    // The position comes back relative to the button: (20, 10), the point that was converted to
    // screen coordinates for the wheel call.
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
}

TEST_F(Controls, AFullControlTableShowsTheBoxAndLeavesNoWindow) {
    // Adds made-up handles until the table refuses one, which fills it whatever its size is.
    for (int i = 0; myAddControl(hwndFromValue(0x70000 + i)) == 0; ++i) {
    }
    std::string shown;
    // The creation call below does not return until its message box is answered, so the answer has
    // to come from the idle handler. It finds the box by its text window, keeps the text and posts
    // OK to the parent; `shown` being filled keeps it from answering twice.
    headless::setIdleHandler([&shown] {
        for (const auto& w : headless::listWindows())
            if (w.className == "KvMessageBoxText" && shown.empty()) {
                shown = w.text;
                postMessage(getParent(w.hwnd), WM_COMMAND, IDOK, 0);
                return true;
            }
        return false;
    });
    const size_t edits = [] {
        size_t n = 0;
        for (const auto& w : headless::listWindows()) n += w.className == "edit";
        return n;
    }();
    // Unlike an unknown kind, which leaves the output untouched, a full table sets it to null.
    Hwnd h = hwndFromValue(0x1234);
    ajwCreateControl(pane, &h, 0, 0, 50, 20, 1, nullptr);
    headless::setIdleHandler({});
    EXPECT_EQ(shown, kPanelBuffersFull);
    EXPECT_EQ(h, nullptr);
    size_t after = 0;
    for (const auto& w : headless::listWindows()) after += w.className == "edit";
    // The same number of edit windows as before means that the refused control left no window
    // behind without a slot.
    EXPECT_EQ(after, edits);
}

// A panel nobody has drawn on yet shows the button face, its class's
// ground, and a static text on it stands on the same face.
TEST_F(Controls, APanelAndTheTextsOnItStandOnTheButtonFace) {
    Hwnd label = control(2, 10, 10, 160, 24);
    ASSERT_NE(label, nullptr);
    // The text is emptied so that no letter can cover the pixel examined inside the label.
    setWindowText(label, "");
    drain();
    const Surface shot = headless::composeWindow(pane);
    // System colours are COLORREFs with blue in the high byte, while surface pixels have red
    // there, so the value is converted before comparing.
    const uint32_t face = pixelFromColorRef(getSysColor(COLOR_BTNFACE));
    Rect r;
    getClientRect(pane, &r);
    EXPECT_EQ(shot.at(r.width() - 5, r.height() - 5) & 0xFFFFFF, face) << "the panel's ground";
    EXPECT_EQ(shot.at(r.width() / 2, r.height() / 2) & 0xFFFFFF, face) << "the panel's ground";
    // The label covers x 10 to 169 and y 10 to 33 of the pane, so (80, 20) lies well inside it.
    EXPECT_EQ(shot.at(80, 20) & 0xFFFFFF, face) << "the static text's ground";
}

TEST_F(Controls, PalettesAreTakenOnlyByNameForRegisteredWindows) {
    // Two colours as red, green, blue triples: entry 0 is red, entry 1 green.
    const int32_t values[] = {255, 0, 0, 0, 255, 0};
    ajwSetPalette(1, "HYOCOL", values, 2);
    Hwnd e = control(1);
    ajwControlPalette(e, "HYOCOLOR", 6);  // the first six bytes name it
    EXPECT_EQ(myControlPalette(e), 1);
    EXPECT_STREQ(myWindowTables().controls[static_cast<size_t>(myControlIndex(e))].palette, "HYOCOL");
    // A length of -1 takes the name up to its terminator; above, 6 cut "HYOCOLOR" to "HYOCOL".
    ajwControlPalette(e, "OTHER", -1);
    EXPECT_EQ(myControlPalette(e), 1);  // unknown names change nothing
    ajwControlPalette(pane, "HYOCOL", -1);
    EXPECT_EQ(myControlPalette(pane), 1);  // a panel's back buffer takes it too
    Hwnd canvas = makeCanvas(frame, 1, 0, 0, 0, 50, 50);
    ajwCanvasPalette(canvas, "HYOCOL", -1);
    EXPECT_EQ(myCanvasPalette(canvas), 1);
    ajwCanvasPalette(e, "HYOCOL", -1);  // not a canvas: nothing
    EXPECT_EQ(myCanvasPalette(e), -1);
}

TEST_F(Controls, PickerAndUpDownWrappers) {
    Hwnd picker = control(21);
    MyDateRecord set{2024, 2, 29, 13, 14, 15};
    EXPECT_EQ(ajwDateSetTime(picker, &set), 0);
    MyDateRecord got;
    EXPECT_EQ(ajwDateGetTime(picker, &got), 0);
    // Compares the record byte for byte, so each field must survive the round trip. The date is a
    // leap day, valid in 2024 but refused for 2023 just below.
    EXPECT_EQ(std::memcmp(&got, &set, sizeof set), 0);
    MyDateRecord bad{2023, 2, 29, 0, 0, 0};
    EXPECT_EQ(ajwDateSetTime(picker, &bad), -1);
    EXPECT_EQ(ajwDateSetFormat(picker, "yyyy'年'"), 0);
    // GDT_NONE puts the picker in its "no date" state. Reading it then fails with -1 and must
    // leave the caller's record as it was.
    sendMessage(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0);
    MyDateRecord untouched{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ajwDateGetTime(picker, &untouched), -1);
    EXPECT_EQ(untouched.year, 1);
    EXPECT_EQ(untouched.second, 6);
    EXPECT_EQ(ajwDateGetTime(nullptr, &untouched), -1);
    EXPECT_EQ(ajwDateSetFormat(nullptr, "x"), -1);

    Hwnd buddy = control(4, 10, 50, 100, 24);
    Hwnd spin = control(23, 0, 0, 16, 24);
    // The buddy is attached before the position is set, because setting the position is what
    // writes the number into the buddy's text.
    ajwUpDownSetBuddy(spin, buddy);
    ajwUpDownSetRange(spin, -5, 70000);
    // 65536 does not fit in 16 bits; cut to a 16-bit position it would read as 0, so this holds
    // the wrappers to the full 32-bit range.
    ajwUpDownSetPos(spin, 65536);
    EXPECT_EQ(windowText(buddy), "65536");
    int32_t pos = 0;
    ajwUpDownGetPos(spin, &pos);
    EXPECT_EQ(pos, 65536);
    pos = 7;
    ajwUpDownGetPos(nullptr, &pos);
    EXPECT_EQ(pos, 7);
}

TEST_F(Controls, ComboHelpers) {
    Hwnd c = control(13);
    int32_t index = -9;
    // With nothing selected the call returns 1 and still writes -1 to the index.
    EXPECT_EQ(myComboGetSel(c, &index), 1);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(myComboAdd(c, "abc", &index), 0);
    EXPECT_EQ(index, 0);
    char buffer[8] = "zzzzzzz";
    int32_t length = -1;
    EXPECT_EQ(myComboGetText(c, 0, buffer, 3, &length), 2);  // "abc" needs 4 bytes
    EXPECT_STREQ(buffer, "zzzzzzz");
    EXPECT_EQ(myComboGetText(c, 0, buffer, 4, &length), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(length, 3);
    // A missing entry gives 1 and a buffer that is too small gives 2, so a caller can tell when a
    // larger buffer would help.
    EXPECT_EQ(myComboGetText(c, 5, buffer, 8, &length), 1);
    EXPECT_EQ(myComboTextLength(c, 0), 3);
    // The length call reports failure as a negative number, since 0 and above are real lengths: -2
    // for no such entry, -1 for no window.
    EXPECT_EQ(myComboTextLength(c, 5), -2);
    EXPECT_EQ(myComboTextLength(nullptr, 0), -1);
    myComboAdd(c, "dup", &index);
    myComboAdd(c, "dup", &index);
    // The search ignores case and stops at the first match: entries are abc, dup, dup, so the
    // index is 1, not 2.
    EXPECT_EQ(myComboFind(c, "DUP", &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(myComboFind(c, "none", &index), 1);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(myComboCount(c), 3);
    EXPECT_EQ(myComboSetSel(c, 2), 0);
    EXPECT_EQ(myComboGetSel(c, &index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(myComboDelete(c, 0), 0);
    EXPECT_EQ(myComboCount(c), 2);
    EXPECT_EQ(myComboClear(c), 0);
    EXPECT_EQ(myComboCount(c), 0);
    // On a null window these helpers all return 1, including those that otherwise give a count.
    for (auto r : {myComboAdd(nullptr, "a", &index), myComboReplace(nullptr, "a", 0), myComboDelete(nullptr, 0),
                   myComboClear(nullptr), myComboSetSel(nullptr, 0), myComboGetSel(nullptr, &index),
                   myComboCount(nullptr), myComboGetText(nullptr, 0, buffer, 8, &length),
                   myComboFind(nullptr, "a", &index), myComboExInsert(nullptr, "a", &index)})
        EXPECT_EQ(r, 1);

    // Replacing entry 0 of a sorted combo box puts the new text at 0.
    Hwnd sorted = createWindowEx(0, kComboBoxClass, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 10, 60,
                                 100, 100, pane, 0, 0, nullptr);
    myComboAdd(sorted, "b", &index);
    myComboAdd(sorted, "c", &index);
    // Sorted insertion would put "z" behind "c"; the replacement has to go in by position to stay
    // at 0.
    EXPECT_EQ(myComboReplace(sorted, "z", 0), 0);
    EXPECT_EQ(myComboGetText(sorted, 0, buffer, 8, &length), 0);
    EXPECT_STREQ(buffer, "z");

    Hwnd ex = control(25);
    // The index is input and output: -1 appends, 0 inserts in front. In the empty box the appended
    // entry lands at 0, and after the second insert it has moved to 1.
    index = -1;
    EXPECT_EQ(myComboExInsert(ex, "last", &index), 0);
    EXPECT_EQ(index, 0);
    index = 0;
    EXPECT_EQ(myComboExInsert(ex, "first", &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(myComboGetText(ex, 1, buffer, 8, &length), 0);
    EXPECT_STREQ(buffer, "last");
}

TEST_F(Controls, AnExtendedComboShowsTheImageOfItsSelectedEntry) {
    // The list attached with its image, and attached empty and filled after
    // (as the line-type boxes are): the image shows either way.
    for (const bool filledFirst : {true, false}) {
        Hwnd ex = control(25, 10, 10, 200, 120);
        ImageListHandle list = 0;
        ajwImageListCreate(&list, 8, 8, 0);
        // 8 x 8 opaque red pixels, a colour easily told from the control's own white and grey.
        const std::vector<uint32_t> red(64, 0x00FF0000);
        HBITMAP image = CreateBitmap(8, 8, 1, 32, red.data());
        if (filledFirst) { ASSERT_EQ(ajwImageListAdd(list, image), 0); }
        sendMessage(ex, CBEM_SETIMAGELIST, 0, static_cast<LParam>(list));
        // Filled only after the control already has the list, so the control has to look into the
        // list when it paints and cannot rely on what was there when it was attached.
        if (!filledFirst) { ASSERT_EQ(ajwImageListAdd(list, image), 0); }
        char text[] = "red";
        kvui::ComboBoxExItemA item;
        item.mask = CBEIF_TEXT | CBEIF_IMAGE;
        item.item = 0;
        item.text = text;
        item.image = 0;
        sendMessage(ex, CBEM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item));
        sendMessage(ex, CB_SETCURSEL, 0, 0);
        updateWindow(ex);
        const Surface shot = headless::composeWindow(ex);
        const Point o = clientOrigin(ex);
        Rect r;
        getClientRect(ex, &r);
        // Five pixels in from the left edge at half height falls on the image, which stands before
        // the text.
        EXPECT_EQ(shot.at(o.x + 5, o.y + r.height() / 2) & 0xFFFFFF, 0xFF0000u) << filledFirst;
        DeleteObject(image);
        destroyWindow(ex);
    }
}

TEST_F(Controls, EditAndButtonHelpers) {
    Hwnd e = control(1);
    // The length 5 cuts the text to "abcde", and -1 further down takes all of it; the last
    // argument becomes the edit's typing limit.
    EXPECT_EQ(myEditSetText(e, "abcdefgh", 5, 100), 0);
    EXPECT_EQ(windowText(e), "abcde");
    EXPECT_EQ(sendMessage(e, EM_GETLIMITTEXT, 0, 0), 100);
    EXPECT_EQ(myEditSetText(e, "xyz", -1, 10), 0);
    EXPECT_EQ(windowText(e), "xyz");
    EXPECT_EQ(myEditSetText(nullptr, "xyz", -1, 10), 1);

    Hwnd box = control(33);
    int32_t checked = 5;
    EXPECT_EQ(myButtonGetCheck(box, &checked), 0);
    EXPECT_EQ(checked, 0);
    // 2 is the indeterminate state, which a three-state box accepts.
    myButtonSetCheck(box, 2);
    myButtonGetCheck(box, &checked);
    EXPECT_EQ(checked, 1);  // indeterminate reads as checked
    checked = 5;
    EXPECT_EQ(myButtonGetCheck(nullptr, &checked), 1);
    // The failed call leaves the output alone, so the 5 set before it is still there.
    EXPECT_EQ(checked, 5);

    Hwnd bitmap = control(24);
    EXPECT_EQ(myButtonSetBitmap(bitmap, kCloseBoxBitmap), 0);
    EXPECT_NE(sendMessage(bitmap, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);

    EXPECT_EQ(mySetWindowText(box, "label"), 0);
    EXPECT_EQ(windowText(box), "label");
    EXPECT_EQ(myEnableWindow(box, 0), 0);
    EXPECT_FALSE(isWindowEnabled(box));
    EXPECT_EQ(mySetFocus(e), 0);
    EXPECT_EQ(getFocus(), e);
    EXPECT_EQ(mySetWindowText(nullptr, "x"), 1);
    EXPECT_EQ(myEnableWindow(nullptr, 1), 1);
    EXPECT_EQ(mySetFocus(nullptr), 1);
}

TEST_F(Controls, FontChooserKeepsEverythingWhenCancelledAndCutsLongFaces) {
    // Every frame belongs to an open sub-window, so the frames come back on.
    WindowServices services{};
    services.frameToWindow = [](Hwnd) { return 1; };
    services.subWindowOpen = [](int32_t) { return 1; };
    mySetWindowServices(&services);
    char face[64] = "ＭＳ ゴシック";
    // The values are distinct from what a chooser would fill in, above all the length 77, so any
    // write after a cancel shows.
    int32_t length = 77, italic = 1, bold = 0, size = 12;
    // The answer is prepared before the call, because the chooser is modal and the call returns
    // only once it has been closed.
    headless::answerNextModal(IDCANCEL);
    EXPECT_EQ(ajwChooseFont(face, sizeof face, &length, &italic, &bold, &size), 0);
    EXPECT_STREQ(face, "ＭＳ ゴシック");
    EXPECT_EQ(length, 77);
    EXPECT_EQ(italic, 1);
    EXPECT_EQ(bold, 0);
    EXPECT_EQ(size, 12);
    EXPECT_TRUE(isWindowEnabled(main));

    // Twenty double-byte characters (40 bytes): 31 bytes hold fifteen of them.
    std::string longFace;
    for (int i = 0; i < 20; ++i) longFace += "あ";
    std::strcpy(face, longFace.c_str());
    headless::answerNextModal(IDOK);
    ASSERT_EQ(ajwChooseFont(face, sizeof face, &length, &italic, &bold, &size), 1);
    // A face name field holds 32 bytes with its terminator, so 31 are usable. A sixteenth
    // character would need byte 32, so the cut falls after fifteen, at 30, and no character is
    // split.
    EXPECT_EQ(length, 30);
    EXPECT_EQ(std::string(face), longFace.substr(0, 30));
    EXPECT_EQ(size, 12);
    EXPECT_EQ(italic, 1);
    EXPECT_EQ(bold, 0);

    // The face handed back is bounded by the caller's capacity.
    char small[16] = "ＭＳ 明朝";  // 9 bytes, of which a capacity of 8 holds "ＭＳ 明"
    headless::answerNextModal(IDOK);
    ASSERT_EQ(ajwChooseFont(small, 8, &length, &italic, &bold, &size), 1);
    // A capacity of 8 leaves 7 bytes beside the terminator: two double-byte letters, a space and
    // one more character make 2 + 2 + 1 + 2 = 7.
    EXPECT_EQ(length, 7);
    EXPECT_STREQ(small, "ＭＳ 明");
    // After the dialog closes, the focus has to be back on the main window or one of its children,
    // or key presses would go nowhere.
    EXPECT_TRUE(getFocus() == main || isChild(main, getFocus()));
}

}  // namespace
}  // namespace kvwin_test
