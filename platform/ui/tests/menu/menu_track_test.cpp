// Tracking menus: the menu bar with the mouse and the keyboard, popup menus,
// submenus and the system menu, with the messages the owner hears.
#include "fixture.h"

namespace kvtest_menu {
namespace {

// Drives menu tracking with synthetic mouse and key input against one framed window, then checks
// the messages that window recorded. A step that needs an open popup goes into script before
// pumpAll or trackPopupMenu is called, so that it runs inside the menu loop, where a popup item
// has a rectangle to aim at. Keyboard sequences can instead be queued whole in advance, as the
// loop takes the keys in order. Afterwards commands(frame) gives the chosen ids and of(frame, ...)
// the listed messages in order of arrival. A test that has to answer or interfere midway puts a
// function into handlers(), where true means the message is eaten and false lets it go on.
class MenuTracking : public MenuTest {
protected:
    Hmenu bar = 0, file = 0, edit = 0, recent = 0;
    Hwnd frame = nullptr;

    // File: Open(101) Save(102, grey) ---- Recent > [Last(111)] Exit(103)   Edit: Copy(201) Paste(202)
    void SetUp() override {
        MenuTest::SetUp();
        bar = createMenu();
        file = createPopupMenu();
        edit = createPopupMenu();
        recent = createPopupMenu();
        appendMenu(recent, MF_STRING, 111, "&Last");
        appendMenu(file, MF_STRING, 101, "&Open\tCtrl+O");
        appendMenu(file, MF_STRING | MF_GRAYED, 102, "&Save");
        // The separator takes up a position of its own: Open is 0, Save 1, the separator 2, Recent
        // 3 and Exit 4. Tests that pass a position in File depend on this count.
        appendMenu(file, MF_SEPARATOR, 0, nullptr);
        // With MF_POPUP the third argument is the submenu's handle and not a command id, so Recent
        // is addressed by its position.
        appendMenu(file, MF_POPUP, recent, "&Recent");
        appendMenu(file, MF_STRING, 103, "E&xit");
        appendMenu(edit, MF_STRING, 201, "&Copy");
        appendMenu(edit, MF_STRING, 202, "&Paste");
        appendMenu(bar, MF_POPUP, file, "&File");
        appendMenu(bar, MF_POPUP, edit, "&Edit");
        frame = topLevel(100, 100, 500, 400, WS_OVERLAPPEDWINDOW | WS_VISIBLE, bar);
        pumpAll();
        // Creating and showing the window is recorded too; clearing here lets a test count
        // messages from nothing.
        seen().clear();
    }

    // Gives screen coordinates. A missing item is reported through EXPECT, since ASSERT cannot be
    // used in a function that returns a value; the caller then goes on with an unfilled rectangle.
    Rect itemRect(Hmenu menu, int pos) {
        Rect r;
        EXPECT_TRUE(getMenuItemRect(frame, menu, pos, &r)) << "item " << pos << " is not on the screen";
        return r;
    }
    // The rectangle is looked up at the moment of the call, so a popup's item can be clicked only
    // from a step that runs while the popup is up.
    void clickItem(Hmenu menu, int pos) {
        Point p = centre(itemRect(menu, pos));
        headless::click(MouseButton::Left, p.x, p.y);
    }
public:
    // Public because the keyboard table calls it through a MenuTracking pointer: a test body
    // belongs to a derived class, which may not reach protected members through a pointer to its
    // base.
    void keys(std::initializer_list<int> vks) {
        for (int vk : vks) headless::keyPress(vk);
    }
    // Holds Alt down around the key, which makes it a menu shortcut. Passing VK_MENU to keys() is
    // different: Alt is pressed and released alone, which selects the bar without opening a menu.
    void altKey(int vk) {
        headless::keyDown(VK_MENU);
        headless::keyPress(vk);
        headless::keyUp(VK_MENU);
    }
};

TEST_F(MenuTracking, TheMenuBarLiesBelowTheCaptionAndTakesItsHeightFromTheClientArea) {
    Rect wr, client, adjusted{0, 0, 300, 200};
    getWindowRect(frame, &wr);
    getClientRect(frame, &client);
    int frameW = getSystemMetrics(SM_CXFRAME);
    // The window is 400 high; the frame counts twice, at top and bottom, the caption and the menu
    // row once each.
    EXPECT_EQ(client.height(), 400 - 2 * frameW - getSystemMetrics(SM_CYCAPTION) - getSystemMetrics(SM_CYMENU));
    Rect file0 = itemRect(bar, 0), edit0 = itemRect(bar, 1);
    EXPECT_EQ(file0.top, wr.top + frameW + getSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(file0.left, wr.left + frameW);
    EXPECT_EQ(edit0.left, file0.right);  // items follow one another
    EXPECT_EQ(sendMessage(frame, WM_NCHITTEST, 0, makeLParam(centre(file0).x, centre(file0).y)), HTMENU);
    // The same sum the other way round: the true argument says that the window has a menu, so a
    // client height of 200 grows by one menu row as well as by the caption and both frame edges.
    adjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, true, 0);
    EXPECT_EQ(adjusted.height(), 200 + 2 * frameW + getSystemMetrics(SM_CYCAPTION) + getSystemMetrics(SM_CYMENU));
}

TEST_F(MenuTracking, ClickingTheBarThenAnItemPostsItsCommandAfterTheLoopMessages) {
    clickItem(bar, 0);                        // opens File
    // Queued and not called directly, because File's items have no place on the screen until the
    // pump has handled the click on the bar.
    script.emplace_back([&] { clickItem(file, 0); });  // Open, once the popup is up
    pumpAll();
    EXPECT_EQ(commands(frame), std::vector<uint32_t>{101});
    std::vector<uint32_t> order;
    // The filter keeps the order of arrival, so comparing the whole list also proves that
    // WM_COMMAND comes after WM_EXITMENULOOP and that no message of these kinds comes twice.
    for (const Seen& s : of(frame, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}))
        order.push_back(s.message);
    EXPECT_EQ(order, (std::vector<uint32_t>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND}));
    auto init = of(frame, {WM_INITMENU, WM_INITMENUPOPUP});
    EXPECT_EQ(init[0].wParam, static_cast<WParam>(bar));
    EXPECT_EQ(init[1].wParam, static_cast<WParam>(file));
    EXPECT_EQ(init[1].lParam, makeLParam(0, 0));  // position 0 of the bar, not a system menu
    auto selects = of(frame, {WM_MENUSELECT});
    // Stops the test before the indexing below. Three is a minimum, so the checks look at the
    // first, the last but one and the last and leave room for further selections between them.
    ASSERT_GE(selects.size(), 3u);
    // The bar item (a popup: its position and MF_POPUP), then Open (its id), and the end.
    EXPECT_EQ(loWord(selects[0].wParam), 0);
    EXPECT_NE(hiWord(selects[0].wParam) & MF_POPUP, 0);
    EXPECT_EQ(selects[0].lParam, static_cast<LParam>(bar));
    EXPECT_EQ(loWord(selects[selects.size() - 2].wParam), 101);
    // Flags of 0xFFFF with a null menu handle are how WM_MENUSELECT says that the menu has closed.
    EXPECT_EQ(selects.back().wParam, makeWParam(0, 0xFFFF));
    EXPECT_EQ(selects.back().lParam, 0);
    EXPECT_EQ(visibleWindowsOfClass(kMenuClassName), 0);
    EXPECT_FALSE(isMenuTracking());
    EXPECT_EQ(getCapture(), nullptr);
}

TEST_F(MenuTracking, AGreyItemIsNotChosenAndTheMenuStaysOpen) {
    // Starts at -1, so a step that never ran cannot be mistaken for a count of popups.
    int popupsAfterClick = -1;
    clickItem(bar, 0);
    script.emplace_back([&] { clickItem(file, 1); });  // Save is grey
    // The count is taken after the click on Save and before the keys. The first Esc closes File
    // and leaves the bar selected, the second ends the loop.
    script.emplace_back([&] { popupsAfterClick = visibleWindowsOfClass(kMenuClassName); keys({VK_ESCAPE, VK_ESCAPE}); });
    pumpAll();
    EXPECT_EQ(popupsAfterClick, 1);
    EXPECT_TRUE(commands(frame).empty());
    EXPECT_FALSE(isMenuTracking());
}

TEST_F(MenuTracking, HoveringASubmenuOpensItAndItsItemCanBeChosen) {
    clickItem(bar, 0);
    // This step only moves the mouse onto Recent, without a press. The next one needs the
    // rectangle of an item in Recent, so it can succeed only if hovering has opened the submenu.
    script.emplace_back([&] {
        Point p = centre(itemRect(file, 3));
        headless::mouseMove(p.x, p.y);
    });
    script.emplace_back([&] { clickItem(recent, 0); });
    pumpAll();
    EXPECT_EQ(commands(frame), std::vector<uint32_t>{111});
    auto popups = of(frame, {WM_INITMENUPOPUP});
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].wParam, static_cast<WParam>(recent));
    EXPECT_EQ(popups[1].lParam, makeLParam(3, 0));  // its place in File
}

TEST_F(MenuTracking, PressingOutsideOrOnTheOpenTitleCancels) {
    // The place is a function so that the title's rectangle is read when the step runs, with the
    // menu open.
    struct Case { const char* name; std::function<Point()> where; };
    const Case cases[] = {
        {"outside every menu", [] { return Point{1500, 900}; }},
        {"the open menu's title", [&] { return centre(itemRect(bar, 0)); }},
    };
    for (const Case& c : cases) {
        seen().clear();
        // Puts a second of virtual time between the clicks of one case and those of the next,
        // which land on the same title.
        headless::advance(1000);
        clickItem(bar, 0);
        script.emplace_back([&] { Point p = c.where(); headless::click(MouseButton::Left, p.x, p.y); });
        pumpAll();
        EXPECT_TRUE(commands(frame).empty()) << c.name;
        EXPECT_FALSE(isMenuTracking()) << c.name;
        EXPECT_EQ(of(frame, {WM_EXITMENULOOP}).size(), 1u) << c.name;
    }
}

TEST_F(MenuTracking, TheKeyboardOpensMenusAndChoosesItems) {
    struct Case {
        const char* name;
        std::function<void(MenuTracking*)> type;
        std::vector<uint32_t> expected;
    };
    // Two cases traced: Alt selects File on the bar, Right moves to Edit, the first Down opens it
    // on Copy, the second goes to Paste, and Enter posts 202. After Alt+F, two Esc presses end the
    // loop, so the O that follows finds no menu and posts nothing.
    const Case cases[] = {
        {"Alt+F then the mnemonic o", [](MenuTracking* t) { t->altKey('F'); t->keys({'O'}); }, {101}},
        {"Down lands on grey Save, skips the separator, then Recent and Exit",
         [](MenuTracking* t) { t->altKey('F'); t->keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}); }, {103}},
        {"Up from the first item wraps to the last",
         [](MenuTracking* t) { t->altKey('F'); t->keys({VK_UP, VK_RETURN}); }, {103}},
        {"Enter on a grey item chooses nothing", [](MenuTracking* t) { t->altKey('F'); t->keys({VK_DOWN, VK_RETURN, VK_ESCAPE, VK_ESCAPE}); }, {}},
        {"Alt alone selects the bar; Right, Down, Down, Enter",
         [](MenuTracking* t) { t->keys({VK_MENU, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}); }, {202}},
        {"Alt+E then Left goes back to File", [](MenuTracking* t) { t->altKey('E'); t->keys({VK_LEFT, VK_RETURN}); }, {101}},
        {"Right on a submenu item opens it", [](MenuTracking* t) { t->altKey('F'); t->keys({'R', VK_RETURN}); }, {111}},
        {"Esc twice leaves the bar", [](MenuTracking* t) { t->altKey('F'); t->keys({VK_ESCAPE, VK_ESCAPE, 'O'}); }, {}},
        {"F10 then Enter opens File; Enter chooses Open", [](MenuTracking* t) { t->keys({VK_F10, VK_RETURN, VK_RETURN}); }, {101}},
        {"A key that is no mnemonic does nothing", [](MenuTracking* t) { t->altKey('F'); t->keys({'Q', VK_ESCAPE, VK_ESCAPE}); }, {}},
    };
    for (const Case& c : cases) {
        seen().clear();
        // The whole sequence is queued before anything is pumped: the first key starts the loop,
        // which then takes the rest. The cases share one window, so each has to leave the loop
        // ended for the next one to start from the same state.
        c.type(this);
        pumpAll();
        EXPECT_EQ(commands(frame), c.expected) << c.name;
        EXPECT_FALSE(isMenuTracking()) << c.name;
        EXPECT_EQ(visibleWindowsOfClass(kMenuClassName), 0) << c.name;
    }
}

TEST_F(MenuTracking, AProgramThatTakesF10OrAltForItselfKeepsTheMenuOut) {
    handlers()[frame] = [&](Hwnd, uint32_t m, WParam w, LParam, LResult*) {
        // Only the key going down is eaten. The release still passes through, and the check below
        // shows that it does not open the menu by itself.
        return m == WM_SYSKEYDOWN && (w == VK_F10 || w == VK_MENU);  // eaten: the default procedure never sees it
    };
    keys({VK_F10, VK_MENU});
    pumpAll();
    EXPECT_TRUE(of(frame, {WM_ENTERMENULOOP}).empty());
    // With the handler gone the same F10 enters the loop, which shows that eating the key was what
    // kept it out. The record is not cleared in between, so the final count of one covers both
    // halves.
    handlers().erase(frame);
    keys({VK_F10});
    // One Esc is enough here, as F10 selects the bar but opens no popup.
    script.emplace_back([&] { keys({VK_ESCAPE}); });
    pumpAll();
    EXPECT_EQ(of(frame, {WM_ENTERMENULOOP}).size(), 1u);
}

TEST_F(MenuTracking, TheBarIsPaintedInTheMenuColourWithTheOpenTitleHighlighted) {
    // Composes the screen anew for every sample, so a colour is the one showing at the time of the
    // call.
    auto pixelAt = [&](Point screen) {
        Surface s = headless::composeScreen();
        return s.at(screen.x, screen.y);
    };
    Rect title = itemRect(bar, 0), edit0 = itemRect(bar, 1);
    // One pixel in from the corner shows the title's background and not its text; barEnd lies 20
    // pixels past the last title, on the empty part of the bar.
    Point titleCorner{title.left + 1, title.top + 1};
    Point barEnd{edit0.right + 20, edit0.top + 2};
    EXPECT_EQ(pixelAt(titleCorner), pixelFromColorRef(getSysColor(COLOR_MENU)));
    uint32_t during = 0, popupTop = 0;
    clickItem(bar, 0);
    // The highlighted state exists only inside the loop, so the colours are stored here and
    // compared after the pump.
    script.emplace_back([&] {
        during = pixelAt(titleCorner);
        Rect open = itemRect(file, 0);
        popupTop = pixelAt({open.left + 1, open.top + 1});
        keys({VK_ESCAPE, VK_ESCAPE});
    });
    pumpAll();
    EXPECT_EQ(during, pixelFromColorRef(getSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(popupTop, pixelFromColorRef(getSysColor(COLOR_MENU)));  // nothing selected yet with the mouse
    EXPECT_EQ(pixelAt(titleCorner), pixelFromColorRef(getSysColor(COLOR_MENU)));
    EXPECT_EQ(pixelAt(barEnd), pixelFromColorRef(getSysColor(COLOR_MENU)));
}

TEST_F(MenuTracking, TheOwnerMayRebuildOrDestroyAMenuWhileItIsOpen) {
    // Rebuilt on WM_INITMENUPOPUP, as a program refreshing its items does.
    handlers()[frame] = [&](Hwnd, uint32_t m, WParam w, LParam, LResult*) {
        // WM_INITMENUPOPUP comes before the popup is shown, so the items put in here are the ones
        // the user meets. B is a mnemonic only in the new list, and 502 proves that the loop reads
        // the menu after this message.
        if (m == WM_INITMENUPOPUP && static_cast<Hmenu>(w) == file) {
            while (getMenuItemCount(file) > 0) deleteMenu(file, 0, MF_BYPOSITION);
            appendMenu(file, MF_STRING, 501, "&Alpha");
            appendMenu(file, MF_STRING, 502, "&Beta");
        }
        return false;
    };
    altKey('F');
    keys({'B'});
    pumpAll();
    EXPECT_EQ(commands(frame), std::vector<uint32_t>{502});
    // Destroyed when an item is selected: nothing more can be chosen, Esc still ends the loop.
    seen().clear();
    // Replaces the first handler, so File keeps Alpha and Beta from the first half. Opening it by
    // keyboard selects Alpha, id 501, and that selection destroys the bar in the middle of the
    // loop.
    handlers()[frame] = [&](Hwnd, uint32_t m, WParam w, LParam, LResult*) {
        if (m == WM_MENUSELECT && loWord(w) == 501) destroyMenu(bar);
        return false;
    };
    altKey('F');
    // Enter, Down and Right arrive when the menu is already gone and must neither choose nor open
    // anything; the two Esc presses then end the loop.
    keys({VK_RETURN, VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_ESCAPE});
    pumpAll();
    EXPECT_TRUE(commands(frame).empty());
    EXPECT_FALSE(isMenuTracking());
    EXPECT_EQ(visibleWindowsOfClass(kMenuClassName), 0);
    EXPECT_EQ(getMenu(frame), 0u);
}

TEST_F(MenuTracking, WMMenuCharAnswersAKeyThatIsNoMnemonic) {
    // The answer goes through r and counts only because true is returned. Its low word is a
    // position, not an id: 4 in File, with the separator counted, is Exit, so 103 is posted.
    handlers()[frame] = [&](Hwnd, uint32_t m, WParam w, LParam l, LResult* r) {
        if (m != WM_MENUCHAR) return false;
        // The key is given as 'Q', but the message carries the character it types without Shift, a
        // small q.
        EXPECT_EQ(loWord(w), 'q');
        EXPECT_EQ(hiWord(w), static_cast<int>(MF_POPUP));
        EXPECT_EQ(l, static_cast<LParam>(file));
        *r = static_cast<LResult>(makeWParam(4, MNC_EXECUTE));  // Exit
        return true;
    };
    altKey('F');
    keys({'Q'});
    pumpAll();
    EXPECT_EQ(commands(frame), std::vector<uint32_t>{103});
}

TEST_F(MenuTracking, PopupMenusReturnOrPostTheirChoice) {
    Hmenu popup = createPopupMenu();
    appendMenu(popup, MF_STRING, 301, "&One");
    appendMenu(popup, MF_STRING | MF_GRAYED, 302, "&Two");
    appendMenu(popup, MF_STRING, 303, "T&hree");
    // pick is a position in the popup. With TPM_RETURNCMD the result is the chosen id and nothing
    // is posted; without it the result is 1 for success and the id comes as WM_COMMAND.
    struct Case { uint32_t flags; int pick; MouseButton button; int result; std::vector<uint32_t> posted; };
    const Case cases[] = {
        {TPM_RETURNCMD, 2, MouseButton::Left, 303, {}},
        {0, 0, MouseButton::Left, 1, {301}},
        {TPM_RIGHTBUTTON | TPM_RETURNCMD, 0, MouseButton::Right, 301, {}},
        {TPM_RETURNCMD, 1, MouseButton::Left, 0, {}},  // grey: the click is ignored, Esc ends
    };
    for (const Case& c : cases) {
        seen().clear();
        headless::advance(1000);
        script.emplace_back([&] {
            Rect r;
            // A failed ASSERT leaves only this lambda, not the test; the Esc step queued next
            // still ends the loop.
            ASSERT_TRUE(getMenuItemRect(frame, popup, c.pick, &r));
            Point p = centre(r);
            headless::click(c.button, p.x, p.y);
        });
        script.emplace_back([&] { headless::keyPress(VK_ESCAPE); });
        int result = trackPopupMenu(popup, c.flags, 300, 300, frame);
        // When the click has made a choice, the loop ends before the Esc step runs. Left in the
        // queue, that step would run in the pump below or in the next case.
        script.clear();
        pumpAll();
        EXPECT_EQ(result, c.result) << c.flags << " " << c.pick;
        EXPECT_EQ(commands(frame), c.posted) << c.flags << " " << c.pick;
        auto enter = of(frame, {WM_ENTERMENULOOP});
        ASSERT_EQ(enter.size(), 1u);
        EXPECT_EQ(enter[0].wParam, 1u);  // a popup loop
    }
    // The right button does not choose without TPM_RIGHTBUTTON.
    script.emplace_back([&] {
        Rect r;
        getMenuItemRect(frame, popup, 0, &r);
        headless::click(MouseButton::Right, centre(r).x, centre(r).y);
    });
    script.emplace_back([&] { headless::keyPress(VK_ESCAPE); });
    // Item 0 is not grey, so the zero comes from the button used and not from the item.
    EXPECT_EQ(trackPopupMenu(popup, TPM_RETURNCMD, 300, 300, frame), 0);
}

TEST_F(MenuTracking, ASecondLoopIsRefusedWhileOneRuns) {
    Hmenu popup = createPopupMenu();
    appendMenu(popup, MF_STRING, 1, "x");
    int nested = -1;
    handlers()[frame] = [&](Hwnd, uint32_t m, WParam, LParam, LResult*) {
        // Called from inside the outer loop, before its popup shows. The refusal has to return at
        // once: a second loop would send this same message and come back here. The change of
        // nested from -1 to 0 shows that the call was made and refused.
        if (m == WM_INITMENUPOPUP) nested = trackPopupMenu(popup, TPM_RETURNCMD, 0, 0, frame);
        return false;
    };
    script.emplace_back([&] { EXPECT_TRUE(isMenuTracking()); endMenu(); });
    EXPECT_EQ(trackPopupMenu(popup, TPM_RETURNCMD, 10, 10, frame), 0);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(trackPopupMenu(popup, TPM_RETURNCMD, 10, 10, nullptr), 0);  // no owner
    EXPECT_EQ(trackPopupMenu(0x1234, TPM_RETURNCMD, 10, 10, frame), 0);   // no menu
}

TEST_F(MenuTracking, APopupNearTheScreenEdgeStaysOnTheScreen) {
    Hmenu popup = createPopupMenu();
    appendMenu(popup, MF_STRING, 1, "&Item");
    Rect seenRect;
    // The rectangle is copied before endMenu, since it can be had only while the popup is up.
    script.emplace_back([&] { getMenuItemRect(frame, popup, 0, &seenRect); endMenu(); });
    trackPopupMenu(popup, TPM_RETURNCMD, 1919, 1079, frame);
    ScreenInfo sc = screenInfo();
    EXPECT_LE(seenRect.right, sc.width);
    EXPECT_LE(seenRect.bottom, sc.height);
    // The two upper limits alone would also accept an empty rectangle; this shows that a real item
    // was measured.
    EXPECT_GT(seenRect.width(), 0);
}

TEST_F(MenuTracking, TheSystemMenuPostsSystemCommands) {
    // Alt+Space opens it; C is Close's mnemonic.
    altKey(VK_SPACE);
    keys({'C'});
    pumpAll();
    auto sys = of(frame, {WM_SYSCOMMAND});
    ASSERT_GE(sys.size(), 2u);
    // The system uses the low four bits of a WM_SYSCOMMAND wParam for itself, so they are masked
    // off before the comparison.
    EXPECT_EQ(sys[0].wParam & 0xFFF0u, static_cast<WParam>(SC_KEYMENU));
    EXPECT_EQ(sys.back().wParam, static_cast<WParam>(SC_CLOSE));
    EXPECT_FALSE(isWindow(frame));  // the default procedure closed it
}

TEST_F(MenuTracking, TheSystemMenuGreysWhatTheWindowCannotDo) {
    Hwnd fixed = topLevel(50, 50, 300, 200, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    pumpAll();
    // Zero has no MF_GRAYED bit, so the two checks for grey items fail if the handler never runs.
    uint32_t maxState = 0, closeState = 0, restoreState = 0;
    handlers()[fixed] = [&](Hwnd, uint32_t m, WParam w, LParam l, LResult*) {
        if (m == WM_INITMENUPOPUP) {
            EXPECT_EQ(hiWord(static_cast<uintptr_t>(l)), 1);  // a system menu
            Hmenu sys = static_cast<Hmenu>(w);
            // The window has neither a maximize box nor a sizing frame, which greys Maximize, and
            // it is already in its normal state, which greys Restore. Close stays available.
            maxState = getMenuState(sys, SC_MAXIMIZE, MF_BYCOMMAND);
            closeState = getMenuState(sys, SC_CLOSE, MF_BYCOMMAND);
            restoreState = getMenuState(sys, SC_RESTORE, MF_BYCOMMAND);
        }
        return false;
    };
    // Pressing the system-menu icon at the caption's left.
    Rect wr;
    getWindowRect(fixed, &wr);
    int edge = getSystemMetrics(SM_CXDLGFRAME);
    // Four pixels inside the frame in both directions lands on the icon. The frame is measured
    // with SM_CXDLGFRAME because a caption without a sizing border has the thinner edge.
    headless::click(MouseButton::Left, wr.left + edge + 4, wr.top + edge + 4);
    script.emplace_back([&] { keys({VK_ESCAPE}); });
    pumpAll();
    EXPECT_NE(maxState & MF_GRAYED, 0u);
    EXPECT_NE(restoreState & MF_GRAYED, 0u);
    EXPECT_EQ(closeState & MF_GRAYED, 0u);
    EXPECT_TRUE(of(fixed, {WM_SYSCOMMAND}).size() == 1u);  // SC_MOUSEMENU only
}

TEST_F(MenuTracking, AMaximizedMdiChildShowsItsButtonsOnTheFramesBar) {
    ClientCreateStruct ccs{0, 2000};
    Rect cr;
    getClientRect(frame, &cr);
    Hwnd client = createWindowEx(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, cr.width(), cr.height(),
                                 frame, 0, 0, &ccs);
    ASSERT_NE(client, nullptr);
    Hwnd child = createMdiWindow("TestWindow", "doc", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 client, 0, 0);
    ASSERT_NE(child, nullptr);
    Rect fileBefore = itemRect(bar, 0);
    sendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WParam>(child), 0);
    pumpAll();
    ASSERT_TRUE(isZoomed(child));
    Rect fileAfter = itemRect(bar, 0);
    // The icon's cell moves the program's titles to the right: with a menu row of 20 pixels, File
    // would start 19 further on.
    EXPECT_EQ(fileAfter.left, fileBefore.left + getSystemMetrics(SM_CYMENU) - 1);  // room for the child's icon
    EXPECT_EQ(getMenuItemCount(bar), 2);  // the program's items are left as they are
    // The close button sits at the bar's right end.
    Rect wr;
    getWindowRect(frame, &wr);
    int frameW = getSystemMetrics(SM_CXFRAME);
    seen().clear();
    // The bar ends where the right frame edge begins; 8 pixels in from there and 8 below the bar's
    // top falls inside the close button.
    headless::click(MouseButton::Left, wr.right - frameW - 8, fileAfter.top + 8);
    pumpAll();
    // The command goes to the child and not to the frame whose bar was clicked, so closing ends
    // the document alone.
    auto sys = of(child, {WM_SYSCOMMAND});
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].wParam, static_cast<WParam>(SC_CLOSE));
}

}  // namespace
}  // namespace kvtest_menu
