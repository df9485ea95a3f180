// Buttons (push, check, three-state, radio groups, group boxes), statics and
// list boxes (sorting, finding, single and extended selection).
#include "fixture.h"

namespace kvtest_controls {
namespace {

class Buttons : public ControlTest {};

TEST_F(Buttons, AutomaticBoxesChangeStateBeforeTheParentHearsTheClick) {
    struct Case {
        uint32_t style;
        std::vector<int> states;  // after each of three clicks
    };
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {1, 0, 1}},
        {BS_AUTO3STATE, {1, 2, 0}},
        {BS_CHECKBOX, {0, 0, 0}},  // not automatic: the parent decides
        {BS_PUSHBUTTON, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Hwnd b = make(kButtonClass, c.style, 10, 10, 120, 24);
        std::vector<int> states;
        for (int i = 0; i < 3; ++i) {
            clickAt(b, 5, 5);
            states.push_back(static_cast<int>(sendMessage(b, BM_GETCHECK, 0, 0)));
        }
        EXPECT_EQ(states, c.states) << c.style;
        EXPECT_EQ(codes(b, WM_COMMAND), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED})) << c.style;
        destroyWindow(b);
    }
}

TEST_F(Buttons, ARadioButtonUnchecksOnlyItsOwnGroup) {
    Hwnd a1 = make(kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1);
    Hwnd a2 = make(kButtonClass, BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2);
    Hwnd b1 = make(kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP, 10, 60, 100, 20, 3);
    sendMessage(a1, BM_SETCHECK, BST_CHECKED, 0);
    sendMessage(b1, BM_SETCHECK, BST_CHECKED, 0);
    clickAt(a2, 5, 5);
    EXPECT_EQ(sendMessage(a1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(sendMessage(a2, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(sendMessage(b1, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Buttons, ReleasingOutsideCancelsAndGroupBoxesLetClicksThrough) {
    Hwnd b = make(kButtonClass, BS_PUSHBUTTON, 10, 10, 80, 24);
    Rect r;
    getWindowRect(b, &r);
    headless::mouseDown(MouseButton::Left, r.left + 5, r.top + 5);
    headless::mouseUp(MouseButton::Left, r.right + 40, r.bottom + 40);
    pump();
    EXPECT_TRUE(codes(b, WM_COMMAND).empty());
    Hwnd group = make(kButtonClass, BS_GROUPBOX, 200, 10, 100, 100, 9);
    clickAt(group, 50, 50);
    EXPECT_TRUE(codes(group, WM_COMMAND).empty());
    EXPECT_NE(getFocus(), group);
}

TEST_F(Buttons, SpaceClicksAFocusedButton) {
    Hwnd b = make(kButtonClass, BS_AUTOCHECKBOX, 10, 10, 120, 24);
    setFocus(b);
    key(VK_SPACE);
    EXPECT_EQ(sendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(codes(b, WM_COMMAND), std::vector<int>{BN_CLICKED});
}

class Lists : public ControlTest {};

TEST_F(Lists, SortedAddingAndFindingWithoutCase) {
    Hwnd l = make(kListBoxClass, LBS_SORT | LBS_NOTIFY, 10, 10, 150, 120);
    for (const char* t : {"pear", "Apple", "banana", "apple"}) sendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LParam>(t));
    char buffer[16];
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        sendMessage(l, LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buffer));
        order.emplace_back(buffer);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "apple", "banana", "pear"}));
    EXPECT_EQ(sendMessage(l, LB_FINDSTRINGEXACT, static_cast<WParam>(-1), reinterpret_cast<LParam>("APPLE")), 0);
    EXPECT_EQ(sendMessage(l, LB_FINDSTRINGEXACT, 0, reinterpret_cast<LParam>("APPLE")), 1);  // after entry 0
    EXPECT_EQ(sendMessage(l, LB_FINDSTRINGEXACT, 1, reinterpret_cast<LParam>("APPLE")), 0);  // wraps round
    EXPECT_EQ(sendMessage(l, LB_FINDSTRING, static_cast<WParam>(-1), reinterpret_cast<LParam>("ba")), 2);
    EXPECT_EQ(sendMessage(l, LB_FINDSTRINGEXACT, static_cast<WParam>(-1), reinterpret_cast<LParam>("kiwi")), LB_ERR);
    EXPECT_EQ(sendMessage(l, LB_GETTEXTLEN, 9, 0), LB_ERR);
}

TEST_F(Lists, ClicksSelectAndNotifyOnlyWithNotifyStyleAndOnlyOnChange) {
    Hwnd quiet = make(kListBoxClass, 0, 10, 10, 150, 120, 1);
    Hwnd told = make(kListBoxClass, LBS_NOTIFY, 200, 10, 150, 120, 2);
    for (Hwnd l : {quiet, told})
        for (const char* t : {"a", "b", "c"}) sendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LParam>(t));
    const int ih = static_cast<int>(sendMessage(told, LB_GETITEMHEIGHT, 0, 0));
    clickAt(quiet, 5, ih + 2);
    clickAt(told, 5, ih + 2);
    headless::advance(1000);   // not a double click
    clickAt(told, 5, ih + 2);  // the same entry again: no change
    EXPECT_EQ(sendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(codes(quiet, WM_COMMAND).empty());
    EXPECT_EQ(codes(told, WM_COMMAND), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
    key(VK_DOWN);
    EXPECT_EQ(sendMessage(told, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(codes(told, WM_COMMAND).back(), LBN_SELCHANGE);
}

TEST_F(Lists, ExtendedSelectionTakesShiftRangesAndCtrlToggles) {
    Hwnd l = make(kListBoxClass, LBS_EXTENDEDSEL | LBS_NOTIFY, 10, 10, 150, 200);
    for (const char* t : {"0", "1", "2", "3", "4"}) sendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LParam>(t));
    const int ih = static_cast<int>(sendMessage(l, LB_GETITEMHEIGHT, 0, 0));
    auto selected = [&] {
        int items[8];
        const auto n = sendMessage(l, LB_GETSELITEMS, 8, reinterpret_cast<LParam>(items));
        return std::vector<int>(items, items + n);
    };
    clickAt(l, 5, ih * 1 + 2);
    headless::keyDown(VK_SHIFT);
    pump();
    clickAt(l, 5, ih * 3 + 2);
    headless::keyUp(VK_SHIFT);
    pump();
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
    headless::keyDown(VK_CONTROL);
    pump();
    clickAt(l, 5, ih * 2 + 2);
    headless::keyUp(VK_CONTROL);
    pump();
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(sendMessage(l, LB_SETCURSEL, 0, 0), LB_ERR);  // not for a multiple-selection list
}

TEST_F(Lists, DeletingKeepsTheSelectionOnItsEntry) {
    Hwnd l = make(kListBoxClass, 0, 10, 10, 150, 120);
    for (const char* t : {"a", "b", "c"}) sendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LParam>(t));
    sendMessage(l, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(sendMessage(l, LB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(sendMessage(l, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(sendMessage(l, LB_DELETESTRING, 1, 0), 1);
    EXPECT_EQ(sendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(sendMessage(l, LB_DELETESTRING, 5, 0), LB_ERR);
}

}  // namespace
}  // namespace kvtest_controls
