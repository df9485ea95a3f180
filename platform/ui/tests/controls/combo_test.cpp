// Combo boxes (drop-down list, editable, always-shown list) and the extended
// combo box: dropping, picking, cancelling, keys, focus and the order of the
// notifications.
#include <algorithm>
#include <vector>

#include "fixture.h"

namespace kvtest_controls {
namespace {

class Combo : public ControlTest {
protected:
    Hwnd filled(uint32_t style, int id = 7) {
        Hwnd c = make(kComboBoxClass, style | WS_VSCROLL, 20, 20, 160, 200, id);
        for (const char* t : {"alpha", "beta", "gamma"}) sendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LParam>(t));
        return c;
    }
    static Hwnd droppedList() {
        for (const auto& w : headless::listWindows())
            if (w.className == kComboListClass && w.visible) return w.hwnd;
        return nullptr;
    }
};

TEST_F(Combo, APickInTheDroppedListNotifiesSelEndOkCloseUpThenSelChange) {
    Hwnd c = filled(CBS_DROPDOWNLIST);
    Rect r;
    getClientRect(c, &r);
    EXPECT_LT(r.height(), 60);  // the field only; the rest of the height is the list's
    clickAt(c, 10, r.height() / 2);
    EXPECT_EQ(sendMessage(c, CB_GETDROPPEDSTATE, 0, 0), 1);
    Hwnd list = droppedList();
    ASSERT_TRUE(list);
    const int ih = static_cast<int>(sendMessage(c, CB_GETITEMHEIGHT, 0, 0));
    clickAt(list, 10, ih + ih / 2);
    EXPECT_EQ(sendMessage(c, CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(sendMessage(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(text(c), "beta");
    EXPECT_EQ(codes(c, WM_COMMAND),
              (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

TEST_F(Combo, APickOfTheEntryAlreadySelectedStillNotifiesSelChange) {
    Hwnd c = filled(CBS_DROPDOWNLIST);
    sendMessage(c, CB_SETCURSEL, 1, 0);
    Rect r;
    getClientRect(c, &r);
    clickAt(c, 10, r.height() / 2);
    Hwnd list = droppedList();
    ASSERT_TRUE(list);
    const int ih = static_cast<int>(sendMessage(c, CB_GETITEMHEIGHT, 0, 0));
    clickAt(list, 10, ih + ih / 2);
    EXPECT_EQ(sendMessage(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(codes(c, WM_COMMAND),
              (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    // Closing with Enter on an unchanged entry tells of no change.
    key(VK_F1 + 3);
    key(VK_RETURN);
    const std::vector<int> all = codes(c, WM_COMMAND);
    EXPECT_EQ(std::vector<int>(all.end() - 3, all.end()), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(Combo, APressOutsideOrEscCancelsAndRestoresTheSelection) {
    Hwnd c = filled(CBS_DROPDOWNLIST);
    sendMessage(c, CB_SETCURSEL, 0, 0);
    setFocus(c);
    key(VK_F1 + 3);  // F4 drops the list
    ASSERT_EQ(sendMessage(c, CB_GETDROPPEDSTATE, 0, 0), 1);
    Hwnd list = droppedList();
    ASSERT_TRUE(list);
    headless::moveAt(list, 10, static_cast<int>(sendMessage(c, CB_GETITEMHEIGHT, 0, 0)) * 2 + 2);  // hover "gamma"
    pump();
    clickAt(parent, 400, 400);
    EXPECT_EQ(sendMessage(c, CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(sendMessage(c, CB_GETCURSEL, 0, 0), 0);
    const std::vector<int> all = codes(c, WM_COMMAND);
    ASSERT_GE(all.size(), 2u);
    const std::vector<int> tail(all.end() - 2, all.end());
    EXPECT_EQ(tail, (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
    setFocus(c);
    key(VK_F1 + 3);
    key(VK_ESCAPE);
    EXPECT_EQ(sendMessage(c, CB_GETDROPPEDSTATE, 0, 0), 0);
}

TEST_F(Combo, ArrowKeysOnAClosedListSelectAndNotify) {
    Hwnd c = filled(CBS_DROPDOWNLIST);
    setFocus(c);
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_DOWN);  // already at the end: nothing
    EXPECT_EQ(sendMessage(c, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(codes(c, WM_COMMAND), (std::vector<int>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
    type(u"a");
    EXPECT_EQ(text(c), "alpha");
}

TEST_F(Combo, FocusNotificationsComeOnceForTheComboAndItsEdit) {
    Hwnd c = filled(CBS_DROPDOWN);
    Hwnd other = make(kButtonClass, BS_PUSHBUTTON, 300, 20, 80, 24, 9);
    Hwnd edit = getDlgItem(c, kComboEditId);
    ASSERT_TRUE(edit);
    setFocus(c);
    EXPECT_EQ(getFocus(), edit);
    setFocus(other);
    EXPECT_EQ(codes(c, WM_COMMAND), (std::vector<int>{CBN_SETFOCUS, CBN_KILLFOCUS}));
}

TEST_F(Combo, EditableComboTypesIntoItsEditAndSelectionFillsIt) {
    Hwnd c = filled(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    setFocus(c);
    type(u"xy");
    EXPECT_EQ(text(c), "xy");
    EXPECT_EQ(getWindowTextLength(c), 2);
    EXPECT_EQ(codes(c, WM_COMMAND).back(), CBN_EDITCHANGE);
    sendMessage(c, CB_SETCURSEL, 2, 0);
    char buffer[16];
    getWindowText(c, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "gamma");
    EXPECT_EQ(sendMessage(c, CB_GETLBTEXTLEN, 5, 0), CB_ERR);
    EXPECT_EQ(sendMessage(c, CB_SETCURSEL, static_cast<WParam>(-1), 0), CB_ERR);
    EXPECT_EQ(sendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(Combo, AlwaysShownListSelectsByClick) {
    Hwnd c = filled(CBS_SIMPLE);
    Hwnd list = getDlgItem(c, 1000);
    ASSERT_TRUE(list);
    EXPECT_TRUE(isWindowVisible(list));
    clickAt(list, 5, 2);
    EXPECT_EQ(sendMessage(c, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(windowText(getDlgItem(c, kComboEditId)), "alpha");
    EXPECT_EQ(codes(c, WM_COMMAND).back(), CBN_SELCHANGE);
}

class ComboEx : public ControlTest {};

TEST_F(ComboEx, ItemsGoInAtTheirIndexAndNotificationsComeAsTheExtendedBoxOwn) {
    Hwnd x = make(kComboBoxExClass, CBS_DROPDOWNLIST, 20, 20, 160, 200);
    Hwnd inner = reinterpret_cast<Hwnd>(sendMessage(x, CBEM_GETCOMBOCONTROL, 0, 0));
    ASSERT_TRUE(inner);
    char b[] = "b", a[] = "a";
    ComboBoxExItemA item;
    item.mask = CBEIF_TEXT | CBEIF_IMAGE;
    item.item = -1;
    item.text = b;
    item.image = 3;
    EXPECT_EQ(sendMessage(x, CBEM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item)), 0);
    item.item = 0;
    item.text = a;
    item.image = 5;
    EXPECT_EQ(sendMessage(x, CBEM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item)), 0);
    char out[8] = {};
    ComboBoxExItemA get;
    get.mask = CBEIF_TEXT | CBEIF_IMAGE;
    get.item = 1;
    get.text = out;
    get.textMax = sizeof out;
    ASSERT_EQ(sendMessage(x, CBEM_GETITEMA, 0, reinterpret_cast<LParam>(&get)), 1);
    EXPECT_STREQ(out, "b");
    EXPECT_EQ(get.image, 3);
    setFocus(x);
    key(VK_DOWN);
    EXPECT_EQ(codes(x, WM_COMMAND), (std::vector<int>{CBN_SETFOCUS, CBN_SELCHANGE}));
    EXPECT_TRUE(codes(inner, WM_COMMAND).empty());
}

// A red picture for image 0 and a blue one for image 1, 12 x 8.
HBITMAP sample(uintptr_t, int index) {
    static HBITMAP made[2] = {};
    if (index < 0 || index > 1) return nullptr;
    if (!made[index]) {
        std::vector<uint32_t> bits(12 * 8, index == 0 ? 0x00ff0000u : 0x000000ffu);
        made[index] = CreateBitmap(12, 8, 1, 32, bits.data());
    }
    return made[index];
}

int countColour(const Surface& s, int x0, int x1, int y0, int y1, uint32_t rgb) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(s.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(s.width, x1); ++x) n += (s.at(x, y) & 0xffffffu) == rgb;
    return n;
}

// A closed list on a pane of a window shows its selected entry as soon as the
// window's pending paints are run, before any wait: the effect list of a
// task's property window drew empty in a picture until it had been dropped.
TEST_F(Combo, AClosedListOnAPaneShowsItsSelectedEntryOnceThePanesPaintsAreRun) {
    Hwnd pane = createWindowEx(0, "ControlParent", "", WS_CHILD | WS_VISIBLE, 10, 10, 400, 100, parent, 3, 0, nullptr);
    const auto inkOf = [](Hwnd c) {
        Rect r;
        getClientRect(c, &r);
        const Surface s = headless::composeWindow(c);
        return countColour(s, 2, r.width() - getSystemMetrics(SM_CXVSCROLL) - 4, 2, r.height() - 2, 0x000000);
    };
    struct Case {
        int selection;
        bool inked;
    };
    for (const Case c : {Case{2, true}, Case{0, true}, Case{-1, false}}) {
        Hwnd combo = createWindowEx(0, kComboBoxClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 10,
                                    10, 160, 200, pane, 7, 0, nullptr);
        pump();
        for (const char* t : {"alpha", "beta", "gamma"})
            sendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(t));
        sendMessage(combo, CB_SETCURSEL, static_cast<WParam>(c.selection), 0);
        // As a picture of the window is taken: no wait, the window's paints run now.
        redrawWindow(parent, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_EQ(inkOf(combo) > 20, c.inked) << c.selection;
        EXPECT_EQ(sendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
        destroyWindow(combo);
    }
}

TEST_F(ComboEx, TheDroppedListShowsEachEntrysImageBesideItsTextAndSpansTheImages) {
    setImageListResolver(sample);
    Hwnd x = make(kComboBoxExClass, CBS_DROPDOWNLIST, 20, 20, 160, 200);
    sendMessage(x, CBEM_SETIMAGELIST, 0, 1);
    char a[] = "alpha", b[] = "beta";
    ComboBoxExItemA item;
    item.mask = CBEIF_TEXT | CBEIF_IMAGE;
    item.item = -1;
    item.text = a;
    item.image = 0;
    sendMessage(x, CBEM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item));
    item.text = b;
    item.image = 1;
    sendMessage(x, CBEM_INSERTITEMA, 0, reinterpret_cast<LParam>(&item));
    Hwnd inner = reinterpret_cast<Hwnd>(sendMessage(x, CBEM_GETCOMBOCONTROL, 0, 0));
    ASSERT_TRUE(inner);
    Rect r;
    getClientRect(inner, &r);
    clickAt(inner, 10, r.height() / 2);
    Hwnd list = nullptr;
    for (const auto& w : headless::listWindows())
        if (w.className == kComboListClass && w.visible) list = w.hwnd;
    ASSERT_TRUE(list);
    Rect outer, dropped;
    getWindowRect(x, &outer);
    getWindowRect(list, &dropped);
    EXPECT_EQ(dropped.left, outer.left);
    pump();
    const Surface s = headless::composeWindow(list);
    const int ih = static_cast<int>(sendMessage(inner, CB_GETITEMHEIGHT, 0, 0));
    // Each row's picture at its left, and nothing of the other's.
    EXPECT_GT(countColour(s, 0, 18, 0, ih, 0xff0000), 60);
    EXPECT_EQ(countColour(s, 0, 18, 0, ih, 0x0000ff), 0);
    EXPECT_GT(countColour(s, 0, 18, ih, 2 * ih, 0x0000ff), 60);
    // The text is drawn right of the picture, not under it.
    EXPECT_EQ(countColour(s, 18, s.width, 0, 2 * ih, 0xff0000) + countColour(s, 18, s.width, 0, 2 * ih, 0x0000ff), 0);
    setImageListResolver(nullptr);
}

TEST_F(ComboEx, EditingEndsWithReturnOrFocusLoss) {
    Hwnd x = make(kComboBoxExClass, CBS_DROPDOWN, 20, 20, 160, 200);
    Hwnd other = make(kButtonClass, BS_PUSHBUTTON, 300, 20, 80, 24, 9);
    setFocus(x);
    type(u"new");
    key(VK_RETURN);
    setFocus(other);
    std::vector<int> reasons;
    for (const Note& n : notes())
        if (n.from == x && n.message == WM_NOTIFY && n.code == CBEN_ENDEDITA) reasons.push_back(n.value);
    EXPECT_EQ(reasons, (std::vector<int>{CBENF_RETURN, CBENF_KILLFOCUS}));
}

}  // namespace
}  // namespace kvtest_controls
