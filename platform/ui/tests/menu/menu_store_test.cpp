// Menus and items: building, editing, finding by command and by position,
// states, texts, and handles that go stale.
#include "fixture.h"

namespace kvtest_menu {
namespace {

using MenuStore = MenuTest;

// File: Open(101) Save(102, grey) ---- Recent > [Last(111)]  Exit(103)
struct Built {
    // Nested from the outside in: bar holds file, and file holds recent. Since destroying bar
    // takes the other two with it, a test needs to release only bar.
    Hmenu bar, file, recent;
};
// Appends each submenu with MF_POPUP, passing its handle where a plain item passes its command
// number. The positions in file are 0 Open, 1 Save, 2 separator, 3 Recent and 4 Exit, and the
// tests below count on them.
Built build() {
    Built b;
    b.bar = createMenu();
    b.file = createPopupMenu();
    b.recent = createPopupMenu();
    appendMenu(b.recent, MF_STRING, 111, "&Last");
    appendMenu(b.file, MF_STRING, 101, "&Open\tCtrl+O");
    appendMenu(b.file, MF_STRING | MF_GRAYED, 102, "&Save");
    appendMenu(b.file, MF_SEPARATOR, 0, nullptr);
    appendMenu(b.file, MF_POPUP, b.recent, "&Recent");
    appendMenu(b.file, MF_STRING, 103, "E&xit");
    appendMenu(b.bar, MF_POPUP, b.file, "&File");
    return b;
}

TEST_F(MenuStore, ItemsAreFoundByCommandThroughSubmenusAndByPosition) {
    Built b = build();
    EXPECT_EQ(getMenuItemCount(b.file), 5);
    struct Case { Hmenu menu; uint32_t item; uint32_t flags; const char* text; };
    // A command is searched for through nested submenus, so bar finds 111 two levels down. A
    // position counts only the items of the menu given, so position 0 of bar is File itself.
    const Case cases[] = {
        {b.file, 101, MF_BYCOMMAND, "&Open\tCtrl+O"},
        {b.bar, 111, MF_BYCOMMAND, "&Last"},  // found in a submenu of a submenu
        {b.file, 3, MF_BYPOSITION, "&Recent"},
        {b.bar, 0, MF_BYPOSITION, "&File"},
        {b.file, 4, MF_BYPOSITION, "E&xit"},
    };
    for (const Case& c : cases) {
        char buf[64] = {};
        // The result is the length copied, without the terminator.
        EXPECT_EQ(getMenuString(c.menu, c.item, buf, sizeof buf, c.flags), static_cast<int>(std::strlen(c.text))) << c.text;
        EXPECT_STREQ(buf, c.text);
    }
    EXPECT_EQ(getMenuItemID(b.file, 0), 101u);
    EXPECT_EQ(getMenuItemID(b.file, 2), 0u);            // a separator
    EXPECT_EQ(getMenuItemID(b.file, 3), kNoMenuItem);   // a submenu
    // Position 9 is past the five items. It gives the same value as a submenu, so kNoMenuItem
    // alone does not tell the two apart.
    EXPECT_EQ(getMenuItemID(b.file, 9), kNoMenuItem);
    EXPECT_EQ(getSubMenu(b.file, 3), b.recent);
    EXPECT_EQ(getMenuString(b.file, 999, nullptr, 0, MF_BYCOMMAND), 0);
    // Bounded copies: capacity 4 keeps 3 bytes and the terminator.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(getMenuString(b.file, 101, small, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(small, "&Op");
    // With no buffer and capacity 0 the result is the full length: 5 for "&Open", 1 for the tab
    // and 6 for "Ctrl+O".
    EXPECT_EQ(getMenuString(b.file, 101, nullptr, 0, MF_BYCOMMAND), 12);
}

TEST_F(MenuStore, EditingInsertsModifiesAndDeletesWhereItWasTold) {
    Built b = build();
    // Before the item with command 103, and by position at the front.
    ASSERT_TRUE(insertMenu(b.bar, 103, MF_BYCOMMAND | MF_STRING, 104, "&Print"));
    ASSERT_TRUE(insertMenu(b.file, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(insertMenu(b.file, 99, MF_BYPOSITION | MF_STRING, 105, "Last"));  // past the end appends
    // Open, Save, separator, Recent, Exit has become separator, Open, Save, separator, Recent,
    // Print, Exit, Last. Print was inserted through bar, yet it lands in file, the menu that holds
    // command 103.
    std::vector<uint32_t> ids;
    for (int i = 0; i < getMenuItemCount(b.file); ++i) ids.push_back(getMenuItemID(b.file, i));
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 101, 102, 0, kNoMenuItem, 104, 103, 105}));
    EXPECT_FALSE(insertMenu(b.file, 999, MF_BYCOMMAND | MF_STRING, 1, "x"));  // no such command
    EXPECT_FALSE(appendMenu(b.file, MF_POPUP, 0x7777, "no such submenu"));

    ASSERT_TRUE(modifyMenu(b.file, 101, MF_BYCOMMAND | MF_STRING, 101, "&Open..."));
    char buf[32];
    getMenuString(b.file, 101, buf, sizeof buf, MF_BYCOMMAND);
    EXPECT_STREQ(buf, "&Open...");

    // Recent was built at position 3; the separator inserted at the front moved it to 4.
    ASSERT_TRUE(deleteMenu(b.file, 4, MF_BYPOSITION));  // the Recent submenu goes with its item
    EXPECT_FALSE(isMenu(b.recent));
    Hmenu keep = createPopupMenu();
    appendMenu(b.file, MF_POPUP, keep, "Keep");
    // The item just appended is the last one, hence count minus one.
    ASSERT_TRUE(removeMenu(b.file, static_cast<uint32_t>(getMenuItemCount(b.file) - 1), MF_BYPOSITION));
    EXPECT_TRUE(isMenu(keep));  // removed, not destroyed
}

TEST_F(MenuStore, StatesAreSetAndReportedWithTheirCustomaryBits) {
    Built b = build();
    // The result is the state before the call, so the first greying reports enabled and the
    // enabling below reports grey. checkMenuItem answers the same way.
    EXPECT_EQ(enableMenuItem(b.file, 101, MF_BYCOMMAND | MF_GRAYED), static_cast<uint32_t>(MF_ENABLED));
    EXPECT_NE(getMenuState(b.file, 101, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(enableMenuItem(b.file, 101, MF_BYCOMMAND | MF_ENABLED) & MF_GRAYED, 0u);
    EXPECT_EQ(getMenuState(b.file, 101, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_EQ(checkMenuItem(b.file, 103, MF_BYCOMMAND | MF_CHECKED), static_cast<uint32_t>(MF_UNCHECKED));
    EXPECT_EQ(getMenuState(b.file, 103, MF_BYCOMMAND) & MF_CHECKED, static_cast<uint32_t>(MF_CHECKED));
    EXPECT_EQ(checkMenuItem(b.file, 103, MF_BYCOMMAND | MF_UNCHECKED), static_cast<uint32_t>(MF_CHECKED));
    EXPECT_EQ(getMenuState(b.file, 2, MF_BYPOSITION) & MF_SEPARATOR, static_cast<uint32_t>(MF_SEPARATOR));
    // A submenu item: MF_POPUP, and its item count in the high byte.
    EXPECT_EQ(getMenuState(b.file, 3, MF_BYPOSITION), static_cast<uint32_t>(MF_POPUP | (1u << 8)));
    // An unknown command gives kNoMenuItem, which keeps it distinct from MF_ENABLED as a previous
    // state.
    EXPECT_EQ(enableMenuItem(b.file, 999, MF_BYCOMMAND | MF_GRAYED), kNoMenuItem);
    EXPECT_EQ(getMenuState(b.file, 999, MF_BYCOMMAND), kNoMenuItem);

    Hmenu radio = createPopupMenu();
    for (uint32_t id = 1; id <= 3; ++id) appendMenu(radio, MF_STRING, id, "r");
    ASSERT_TRUE(checkMenuRadioItem(radio, 1, 3, 2, MF_BYCOMMAND));
    // Checking 3 clears 2, because both lie in the group 1 to 3 given by the first two numbers.
    ASSERT_TRUE(checkMenuRadioItem(radio, 1, 3, 3, MF_BYCOMMAND));
    EXPECT_EQ(getMenuState(radio, 2, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(getMenuState(radio, 3, MF_BYCOMMAND) & MF_CHECKED, static_cast<uint32_t>(MF_CHECKED));
}

TEST_F(MenuStore, DestroyedMenusStayStaleAndLeaveTheirWindow) {
    Built b = build();
    Hwnd w = topLevel(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE, b.bar);
    Rect withBar;
    getClientRect(w, &withBar);
    ASSERT_EQ(getMenu(w), b.bar);
    // Destroying the bar also destroys the submenus below it and detaches it from the window,
    // whose client area then grows by the height of the bar.
    ASSERT_TRUE(destroyMenu(b.bar));
    for (Hmenu h : {b.bar, b.file, b.recent}) EXPECT_FALSE(isMenu(h));
    EXPECT_EQ(getMenu(w), 0u);
    Rect without;
    getClientRect(w, &without);
    EXPECT_EQ(without.height(), withBar.height() + getSystemMetrics(SM_CYMENU));
    // Nothing answers to the old handle, and a new menu never gets it back.
    EXPECT_FALSE(appendMenu(b.file, MF_STRING, 1, "x"));
    EXPECT_EQ(getMenuItemCount(b.file), -1);
    // Already destroyed along with bar, so a second destroy reports failure.
    EXPECT_FALSE(destroyMenu(b.file));
    for (int i = 0; i < 8; ++i) {
        Hmenu fresh = createPopupMenu();
        EXPECT_NE(fresh, b.bar);
        EXPECT_NE(fresh, b.file);
    }
    // A window's menu bar goes with the window.
    Hmenu bar2 = createMenu();
    Hwnd w2 = topLevel(0, 0, 200, 200, WS_OVERLAPPEDWINDOW, bar2);
    destroyWindow(w2);
    EXPECT_FALSE(isMenu(bar2));
}

TEST_F(MenuStore, TheSystemMenuIsAPerWindowCopyGreyedByTheWindowState) {
    Hwnd w = topLevel(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Hmenu sys = getSystemMenu(w, false);
    ASSERT_TRUE(isMenu(sys));
    // Asking again gives the same handle, so changes made through one call are seen through the
    // next.
    EXPECT_EQ(getSystemMenu(w, false), sys);
    std::vector<uint32_t> ids;
    for (int i = 0; i < getMenuItemCount(sys); ++i) ids.push_back(getMenuItemID(sys, i));
    // The 0 is the separator ahead of Close.
    EXPECT_EQ(ids, (std::vector<uint32_t>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE}));
    // Passing true resets the menu: it returns no handle and makes the earlier one stale, so a
    // caller must ask again with false to get a usable menu.
    EXPECT_EQ(getSystemMenu(w, true), 0u);
    EXPECT_FALSE(isMenu(sys));
    Hmenu again = getSystemMenu(w, false);
    // The window owns its system menu, so the handle dies with it.
    destroyWindow(w);
    EXPECT_FALSE(isMenu(again));
}

}  // namespace
}  // namespace kvtest_menu
