// Native menus and the native tool bar built from the menu database, checked
// through the platform's menu and tool-bar state.
#if defined(KV_KIND_TABLES_SHIPPED)
#include <string>
#include <utility>
#include <vector>

#include "kvui/headless.h"
#include "kvui/menu.h"
#include "menus/layoutrec.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/shortcuts.h"
#include "window/toolbar.h"
#include "window_fixture.h"

namespace kvmenus_native_test {

class NativeMenus : public kvmenus_test::WindowedMenus {
protected:
    int32_t textItem(int32_t p, const std::string& name, const std::string& text)
    {
        const int32_t it = item(p, name);
        bnLinkItem(it, 0, textFace(text));
        return it;
    }
    static std::string entryText(kvui::Hmenu menu, int32_t position)
    {
        char text[64] = {};
        const int n = kvui::getMenuString(menu, static_cast<uint32_t>(position), text, 64, kvui::MF_BYPOSITION);
        return std::string(text, static_cast<size_t>(std::max(n, 0)));
    }
    static TbButton button(Hwnd bar, int32_t index)
    {
        TbButton b;
        kvui::sendMessage(bar, TB_GETBUTTON, static_cast<kvui::WParam>(index), reinterpret_cast<kvui::LParam>(&b));
        return b;
    }
    static void pumpMessages()
    {
        kvui::Msg m;
        while (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) kvui::dispatchMessage(&m);
    }
};

// The menu bar: an item without off face is a separator; an item opening a
// drop-down not yet registered gets an empty popup at once, filled by the
// next refresh; a disabled item's entry is greyed; with nothing stale the
// refresh does nothing.
TEST_F(NativeMenus, TheMenuBarAndADropDownFilledByTheNextRefresh)
{
    const int32_t bar = menu("BAR", -1);
    const int32_t bp = page(bar, 1);
    const int32_t file = textItem(bp, "FILE", "ファイル");
    bnSetItemMenuFlag(file, 1);
    const int32_t gap = item(bp, "GAP");
    const int32_t edit = textItem(bp, "EDITX", "編集");
    bnSetItemDisabled(bar, edit, 1);
    const int32_t drop = menu("FILE", -2);
    const int32_t open = textItem(page(drop, 1), "OPEN", "開く");

    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(bnRefreshMenuBar(), 0);
    uintptr_t handle = 0;
    ASSERT_EQ(bnMenuBarEntry(1, nullptr, nullptr, &handle, nullptr), 0);
    const auto menuBar = static_cast<kvui::Hmenu>(handle);
    EXPECT_EQ(kvui::getMenu(myMainFrame()), menuBar) << "set on the main window";
    ASSERT_EQ(kvui::getMenuItemCount(menuBar), 3);
    EXPECT_EQ(entryText(menuBar, 0), "ファイル");
    EXPECT_TRUE(kvui::getMenuState(menuBar, 1, kvui::MF_BYPOSITION) & kvui::MF_SEPARATOR);
    EXPECT_TRUE(kvui::getMenuState(menuBar, static_cast<uint32_t>(edit), kvui::MF_BYCOMMAND) & kvui::MF_GRAYED);
    const kvui::Hmenu popup = kvui::getSubMenu(menuBar, 0);
    ASSERT_NE(popup, 0u);
    EXPECT_EQ(kvui::getMenuItemCount(popup), 0) << "empty at once";
    ASSERT_EQ(bnMenuBarCount(), 2);
    int32_t page2 = 0, parent = 0;
    bnMenuBarEntry(2, nullptr, &page2, nullptr, &parent);
    EXPECT_LT(page2, 0) << "to be filled";
    EXPECT_EQ(parent, bar);

    EXPECT_EQ(bnRefreshMenuBar(), 0);
    ASSERT_EQ(kvui::getMenuItemCount(popup), 1);
    EXPECT_EQ(kvui::getMenuItemID(popup, 0), static_cast<uint32_t>(open)) << "command ids are item ids";
    EXPECT_EQ(bnRefreshMenuBar(), 0) << "nothing stale";
    EXPECT_EQ(kvui::getMenuItemCount(popup), 1);

    // Enabling the item through the item states enables its entry.
    bnSetItemDisabled(bar, edit, 0);
    EXPECT_FALSE(kvui::getMenuState(menuBar, static_cast<uint32_t>(edit), kvui::MF_BYCOMMAND) & kvui::MF_GRAYED);
    int32_t flag = -1;
    bnFindNativeItem(open, &flag);
    EXPECT_EQ(flag, 0);
    bnFindNativeItem(gap + 100000, &flag);
    EXPECT_EQ(flag, 1);

    // Dropping the menu bar drops the tree below it.
    BNEWMN(bar);
    EXPECT_EQ(bnMenuBarCount(), 0);
}

// An entry shows beside its caption, after a tab, the name of the first key
// bound to its item, as the menu draws it in its accelerator column; keys
// bound or let go after the entries were made are shown by the next
// refresh; an item without a key, and an opener, show the caption alone.
TEST_F(NativeMenus, EntriesShowTheKeysThatRunTheirItems)
{
    const int32_t bar = menu("BAR", -1);
    const int32_t file = textItem(page(bar, 1), "FILE", "ファイル");
    bnSetItemMenuFlag(file, 1);
    const int32_t drop = menu("FILE", -2);
    const int32_t dp = page(drop, 1);
    const int32_t save = textItem(dp, "SAVE", "上書き保存"), close = textItem(dp, "CLOSE", "閉じる");
    ASSERT_EQ(bnShortcutAddItem(drop, save, "\x01S"), 0);
    ASSERT_EQ(bnShortcutAddItem(bar, file, "\x01F"), 0);
    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    uintptr_t handle = 0;
    ASSERT_EQ(bnMenuBarEntry(1, nullptr, nullptr, &handle, nullptr), 0);
    const auto menuBar = static_cast<kvui::Hmenu>(handle);
    EXPECT_EQ(entryText(menuBar, 0), "ファイル") << "an opener";
    const kvui::Hmenu popup = kvui::getSubMenu(menuBar, 0);
    ASSERT_EQ(kvui::getMenuItemCount(popup), 2);
    EXPECT_EQ(entryText(popup, 0), "上書き保存\tCtrl+S");
    EXPECT_EQ(entryText(popup, 1), "閉じる");

    ASSERT_EQ(bnShortcutAddItem(drop, close, "\x00\x73"), 0);  // F4
    ASSERT_EQ(bnShortcutRemoveItem(drop, save), 0);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    EXPECT_EQ(entryText(popup, 0), "上書き保存");
    EXPECT_EQ(entryText(popup, 1), "閉じる\tF4");
}

// Check marks go to the native entries of a registered menu (one item, or
// every item of its page with item 0) and to nothing for a menu the table
// does not hold. A command event of a native entry runs the item (a toggle
// here) and is consumed; a drop-down whose parent is negative hands it on
// to that sub-window as a pick; an id of no native page changes nothing.
TEST_F(NativeMenus, CheckMarksAndCommandEventsOfNativeEntries)
{
    const int32_t bar = menu("BAR", -1);
    const int32_t file = textItem(page(bar, 1), "VIEW", "表示");
    bnSetItemMenuFlag(file, 1);
    const int32_t view = menu("VIEW", -2);
    const int32_t vp = page(view, 1);
    const int32_t a = textItem(vp, "A", "ガイダンスメッセージ"), b = textItem(vp, "B", "キーイン表");
    bnSetItemGroup(a, -1);
    const int32_t loose = menu("LOOSE", -2);
    const int32_t l = textItem(page(loose, 1), "L", "L");
    const int32_t plain = menu("PLAIN", 2);
    const int32_t p = textItem(page(plain, 1), "P", "P");
    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_EQ(bnBuildMenus(), 0);
    ASSERT_EQ(bnMenuBarCount(), 2);
    bnAddMenuBarEntry(loose, -7, &index);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    uintptr_t handle = 0;
    ASSERT_EQ(bnMenuBarEntry(bnMenuBarIndex(view), nullptr, nullptr, &handle, nullptr), 0);
    const auto native = static_cast<kvui::Hmenu>(handle);
    auto checked = [&](int32_t it) {
        return (kvui::getMenuState(native, static_cast<uint32_t>(it), kvui::MF_BYCOMMAND) & kvui::MF_CHECKED) != 0;
    };

    bnCheckItem(view, a, 1);
    EXPECT_TRUE(checked(a));
    EXPECT_FALSE(checked(b));
    bnCheckItem(view, 0, 1);
    EXPECT_TRUE(checked(b)) << "item 0: the whole page";
    bnCheckItem(view, 0, 0);
    EXPECT_FALSE(checked(a));
    EXPECT_FALSE(checked(b));
    bnCheckItem(plain, p, 1);  // not in the table: nothing, no failure

    struct Case {
        int32_t id, event, window, wantEvent, wantWindow, wantState;
    };
    const Case cases[] = {
        {a, 16, 151, -1, 151, 1},  // the toggle goes on; no menu program: consumed
        {a, 16, 151, -1, 151, 0},  // and off again
        {l, 16, 151, 19, 7, 0},    // handed on to sub-window 7
        {p, 16, 151, 16, 151, 0},  // a menu-window item: no native entry
        {999999, 16, 151, 16, 151, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        myEventState().wParam = static_cast<uintptr_t>(c.id);
        int32_t window = c.window, event = c.event;
        bnMenuEvent(&window, &event);
        EXPECT_EQ(event, c.wantEvent);
        EXPECT_EQ(window, c.wantWindow);
        if (c.id == a) { EXPECT_EQ(bnClassWord1(a), c.wantState); }
    }
}

// A flat-framed drop-down (its items stay on) shows the item that is on
// checked, and a pick moves the check at the next refresh; a plain
// drop-down's picked item stays unchecked. A pick repaints the bar's entry
// that opens the drop-down, which stays one entry.
TEST_F(NativeMenus, AFlatFramedDropDownChecksItsOnItemAndAPickMovesTheCheck)
{
    const int32_t bar = menu("BAR", -1);
    const int32_t bp = page(bar, 1);
    const int32_t sheetEntry = textItem(bp, "SHEET", "シート"), fileEntry = textItem(bp, "FILE", "ファイル");
    const int32_t sheet = menu("SHEET", -2), file = menu("FILE", -2);
    for (const auto& [entry, drop] : {std::pair{sheetEntry, sheet}, std::pair{fileEntry, file}}) {
        bnSetItemMenuFlag(entry, 1);
        bnSetSubmenu(entry, drop);
    }
    const int32_t flat[7] = {4, 12632256, 14737632, 0, 0, 0, 0};
    ASSERT_EQ(bnSetStyle(sheet, flat, 7), 0);
    const int32_t sp = page(sheet, 1);
    const int32_t plan = textItem(sp, "PLAN", "平面"), side = textItem(sp, "SIDE", "立面");
    ASSERT_EQ(bnsuat(sheet, plan), 0);
    const int32_t make = textItem(page(file, 1), "NEW", "新規作成");
    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_EQ(bnBuildMenus(), 0);
    ASSERT_EQ(bnMenuBarCount(), 3);
    auto native = [](int32_t menu) {
        uintptr_t handle = 0;
        bnMenuBarEntry(bnMenuBarIndex(menu), nullptr, nullptr, &handle, nullptr);
        return static_cast<kvui::Hmenu>(handle);
    };
    auto checked = [&](int32_t menu, int32_t it) {
        return (kvui::getMenuState(native(menu), static_cast<uint32_t>(it), kvui::MF_BYCOMMAND) & kvui::MF_CHECKED) != 0;
    };
    EXPECT_TRUE(checked(sheet, plan));
    EXPECT_FALSE(checked(sheet, side));

    auto pick = [&](int32_t it) {
        myEventState().wParam = static_cast<uintptr_t>(it);
        int32_t window = 151, event = 16;
        bnMenuEvent(&window, &event);
        return bnRefreshMenuBar();
    };
    ASSERT_EQ(pick(side), 0);
    EXPECT_EQ(bnClassWord1(side), 1);
    EXPECT_FALSE(checked(sheet, plan));
    EXPECT_TRUE(checked(sheet, side));
    ASSERT_EQ(pick(make), 0);
    EXPECT_EQ(bnClassWord1(make), 1) << "an exclusive item stays on";
    EXPECT_FALSE(checked(file, make)) << "but its menu is not flat-framed";
    ASSERT_EQ(kvui::getMenuItemCount(native(bar)), 2) << "the openers repainted, not added again";
    EXPECT_EQ(kvui::getSubMenu(native(bar), 0), native(sheet));
    EXPECT_EQ(kvui::getMenuItemCount(native(sheet)), 2);
}

// An item added to a shown drop-down gets its entry when painted, once; given
// the drop-down flag when its menu exists, the same entry opens that menu,
// which the next refresh fills; an item added there is painted in.
TEST_F(NativeMenus, AnItemAddedLaterGetsOneEntryWhichBecomesADropDown)
{
    const int32_t bar = menu("BAR", -1);
    const int32_t toolsEntry = textItem(page(bar, 1), "TOOLS", "ツール");
    bnSetItemMenuFlag(toolsEntry, 1);
    const int32_t tools = menu("TOOLS", -2);
    const int32_t tp = page(tools, 1);
    const int32_t import = textItem(tp, "IMPORT", "読み込み...");
    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_EQ(bnBuildMenus(), 0);
    uintptr_t handle = 0;
    bnMenuBarEntry(bnMenuBarIndex(tools), nullptr, nullptr, &handle, nullptr);
    const auto native = static_cast<kvui::Hmenu>(handle);

    const int32_t external = textItem(tp, "EXT", "外部コマンド");
    EXPECT_EQ(bnPaintItem(tools, external), 0);
    EXPECT_EQ(bnPaintItem(tools, external), 0);
    ASSERT_EQ(kvui::getMenuItemCount(native), 2);
    EXPECT_EQ(kvui::getMenuItemID(native, 1), static_cast<uint32_t>(external));

    bnSetItemMenuFlag(external, 1);
    const int32_t popup = menu("EXT", -2);
    const int32_t pp = page(popup, 1);
    const int32_t first = textItem(pp, "ABC", "ABC");
    EXPECT_EQ(bnPaintItem(tools, external), 0);
    ASSERT_EQ(kvui::getMenuItemCount(native), 2) << "the entry replaced, not a second one";
    EXPECT_EQ(kvui::getMenuItemID(native, 0), static_cast<uint32_t>(import));
    const kvui::Hmenu sub = kvui::getSubMenu(native, 1);
    ASSERT_NE(sub, 0u);
    EXPECT_EQ(entryText(native, 1), "外部コマンド");
    int32_t parent = 0;
    ASSERT_EQ(bnMenuBarEntry(bnMenuBarIndex(popup), nullptr, nullptr, nullptr, &parent), 0);
    EXPECT_EQ(parent, tools);
    const int32_t second = textItem(pp, "DEF", "DEF");
    EXPECT_EQ(bnPaintItem(popup, second), 0) << "not filled yet: left to the refresh";
    EXPECT_EQ(kvui::getMenuItemCount(sub), 0);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    ASSERT_EQ(kvui::getMenuItemCount(sub), 2);
    const int32_t third = textItem(pp, "GHI", "GHI");
    EXPECT_EQ(bnPaintItem(popup, third), 0);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    ASSERT_EQ(kvui::getMenuItemCount(sub), 3);
    EXPECT_EQ(kvui::getMenuItemID(sub, 0), static_cast<uint32_t>(first));
    EXPECT_EQ(kvui::getMenuItemID(sub, 2), static_cast<uint32_t>(third));
    EXPECT_EQ(kvui::getMenuItemCount(native), 2);
}

// The tool bar: buttons of 24 x 24 from the menu's extent; a 32 x 32 face is
// stretched once and its image shared by the second button using it; an
// item without face is an image-less button; a disabled item in state -2
// shows its on face, as in a menu window; a second tool bar is refused.
TEST_F(NativeMenus, TheToolBarSharesStretchedFacesAndRefusesASecondBar)
{
    const int32_t bar = menu("TOOLS", -4);
    ASSERT_EQ(bnSetWindowRect(bar, 0, 0, 24, 24), 0);
    const int32_t p = page(bar, 1);
    const int32_t big = figure(bitmap(32, 32, 0x204080)), onFace = figure(bitmap(24, 24, 0xff0000));
    const int32_t a = item(p, "A"), b = item(p, "B"), c = item(p, "C"), d = item(p, "D");
    bnLinkItem(a, 0, big);
    bnLinkItem(b, 0, big);
    bnLinkItem(d, 0, big);
    bnLinkItem(d, 1, onFace);
    ASSERT_EQ(bnsuat(bar, d), 0);
    bnSetItemDisabled(bar, d, 1);
    ASSERT_EQ(bnClassWord1(d), -2);

    EXPECT_EQ(bndtri(bar, a, -1), 2) << "no tool bar yet";
    EXPECT_EQ(bndwti(menu("PLAIN", 1)), 1) << "not a tool-bar menu";
    ASSERT_EQ(bndwti(bar), 0);
    const Hwnd tb = bnToolBarWindow();
    ASSERT_NE(tb, nullptr);
    ASSERT_EQ(kvui::sendMessage(tb, TB_BUTTONCOUNT, 0, 0), 4);
    EXPECT_EQ(button(tb, 0).bitmap, 0);
    EXPECT_EQ(button(tb, 1).bitmap, 0) << "the second button reuses the index";
    EXPECT_EQ(button(tb, 0).command, a);
    EXPECT_EQ(button(tb, 2).command, c);
    EXPECT_LT(button(tb, 2).bitmap, 0) << "no image";
    EXPECT_EQ(button(tb, 3).bitmap, 1) << "state -2 shows the on face, a second image";
    EXPECT_FALSE(button(tb, 3).state & TBSTATE_ENABLED);
    EXPECT_EQ(bnMenuBarIndex(bar), 1);
    // The pictures reach the bar's image list and show at their buttons: a
    // fresh face's class word 3 (the figure writer's count) is no image index.
    pumpMessages();
    kvui::headless::composeWindow(kvui::getParent(tb));
    const kvui::Surface* s = kvui::windowSurface(tb);
    ASSERT_NE(s, nullptr);
    const kvui::Point o = kvui::clientOrigin(tb);
    EXPECT_EQ(s->at(o.x + 12, o.y + 12) & 0xFFFFFF, 0x204080u) << "the stretched face at A";
    EXPECT_EQ(s->at(o.x + 24 + 12, o.y + 12) & 0xFFFFFF, 0x204080u) << "the shared image at B";
    const uint32_t greyedOn = s->at(o.x + 72 + 12, o.y + 12) & 0xFFFFFF;
    EXPECT_GT(greyedOn >> 16, 0x80u) << "D's greyed on face keeps its red";
    EXPECT_LT(greyedOn & 0xFF, 0x80u);

    const int32_t second = menu("TOOLS2", -4);
    EXPECT_EQ(bndwti(second), 2);
    EXPECT_EQ(kvui::sendMessage(tb, TB_BUTTONCOUNT, 0, 0), 4);
    // A face that is no bitmap cannot be a button's image.
    const int32_t e = item(p, "E");
    bnLinkItem(e, 0, textFace("E"));
    EXPECT_EQ(bndtri(bar, e, -5), 3);
}

// A button whose one picture is both its faces (a strip item's picture)
// shows its state sunk or raised, whoever sets it; one with faces of its
// own shows the face of its state and is never checked.
TEST_F(NativeMenus, AOneFaceButtonShowsItsStateSunkAndATwoFaceOneItsFace)
{
    const int32_t bar = menu("TOOLS", -4);
    ASSERT_EQ(bnSetWindowRect(bar, 0, 0, 24, 24), 0);
    const int32_t p = page(bar, 1);
    const int32_t offFace = figure(bitmap(24, 24, 0x204080)), onFace = figure(bitmap(24, 24, 0xff0000));
    const int32_t one = item(p, "ONE"), two = item(p, "TWO");
    bnLinkItem(one, 0, offFace);
    bnLinkItem(one, 1, offFace);
    bnLinkItem(two, 0, offFace);
    bnLinkItem(two, 1, onFace);
    ASSERT_EQ(bndwti(bar), 0);
    const Hwnd tb = bnToolBarWindow();
    ASSERT_NE(tb, nullptr);
    for (const int32_t type : {1, 2}) {
        for (const int32_t it : {one, two}) ASSERT_EQ(bnsuat(bar, it), 0);
        for (const int32_t it : {one, two}) ASSERT_EQ(bndtri(bar, it, type), 0);
        EXPECT_TRUE(button(tb, 0).state & TBSTATE_CHECKED) << type;
        EXPECT_FALSE(button(tb, 1).state & TBSTATE_CHECKED) << type;
        EXPECT_NE(button(tb, 1).bitmap, button(tb, 0).bitmap) << "the on face " << type;
        for (const int32_t it : {one, two}) bnReleaseItem(bar, it);
        for (const int32_t it : {one, two}) ASSERT_EQ(bndtri(bar, it, type), 0);
        EXPECT_FALSE(button(tb, 0).state & TBSTATE_CHECKED) << type;
        EXPECT_EQ(button(tb, 1).bitmap, button(tb, 0).bitmap) << "the off face " << type;
    }
}

// Inserting before an entry: the new entry stands before it; a face text of
// 7984 bytes (a full 1000-word face) is refused with 3.
TEST_F(NativeMenus, InsertingBeforeAnEntryAndTooLongATextRefused)
{
    const int32_t pop = menu("POP", -3);
    const int32_t p = page(pop, 1);
    const int32_t a = textItem(p, "A", "aaa"), b = textItem(p, "B", "bbb");
    int32_t index = 0;
    bnAddMenuBarEntry(pop, 0, &index);
    ASSERT_EQ(index, 1);
    ASSERT_EQ(bnBuildNativeMenu(1), 0);
    uintptr_t handle = 0;
    bnMenuBarEntry(1, nullptr, nullptr, &handle, nullptr);
    const auto native = static_cast<kvui::Hmenu>(handle);
    const int32_t c = textItem(p, "C", "ccc");
    ASSERT_EQ(bndtrwi(pop, c, b), 0);
    ASSERT_EQ(kvui::getMenuItemCount(native), 3);
    EXPECT_EQ(entryText(native, 1), "ccc");
    EXPECT_EQ(kvui::getMenuItemID(native, 0), static_cast<uint32_t>(a));
    const int32_t longest = textItem(p, "L", std::string(7984, 'x'));
    EXPECT_EQ(bndtrwi(pop, longest, b), 3);
    const int32_t fits = textItem(p, "F", std::string(7983, 'y'));
    EXPECT_EQ(bndtrwi(pop, fits, b), 0);
    EXPECT_EQ(kvui::getMenuItemCount(native), 4);
    // Renaming replaces the entry's text.
    bnLinkItem(c, 0, textFace("renamed"));
    EXPECT_EQ(bnRenameNativeItem(pop, c), 0);
    EXPECT_EQ(entryText(native, 1), "renamed");
}

// A drop-down shown natively, as the recent drawings use it: entries and
// separators go in before the exit item, and come out again by their item
// (separators too, which the platform's own lookups by command skip) or as
// the entry before another; unknown items and menus change nothing.
TEST_F(NativeMenus, EntriesAndSeparatorsGoInBeforeAnItemAndComeOutByTheirItem)
{
    const int32_t bar = menu("BAR", -1);
    const int32_t file = textItem(page(bar, 1), "FILE", "ファイル");
    bnSetItemMenuFlag(file, 1);
    const int32_t drop = menu("FILE", -2);
    const int32_t p = page(drop, 1);
    const int32_t open = textItem(p, "OPEN", "開く"), exit = textItem(p, "EXIT", "終了");
    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_EQ(bnBuildMenus(), 0);
    uintptr_t handle = 0;
    ASSERT_EQ(bnMenuBarEntry(bnMenuBarIndex(drop), nullptr, nullptr, &handle, nullptr), 0);
    const auto native = static_cast<kvui::Hmenu>(handle);
    const auto entries = [&] {
        std::vector<std::string> out;
        for (int32_t i = 0; i < kvui::getMenuItemCount(native); ++i)
            out.push_back(kvui::getMenuState(native, static_cast<uint32_t>(i), kvui::MF_BYPOSITION) &
                                  kvui::MF_SEPARATOR
                              ? "-"
                              : entryText(native, i));
        return out;
    };
    using Texts = std::vector<std::string>;
    ASSERT_EQ(entries(), (Texts{"開く", "終了"}));

    const int32_t recent = textItem(p, "DB1", "house.klv3"), gap = item(p, "dumy");
    ASSERT_EQ(bndtrwi(drop, recent, exit), 0);
    ASSERT_EQ(bndtrwi(drop, gap, exit), 0);
    EXPECT_EQ(entries(), (Texts{"開く", "house.klv3", "-", "終了"}));
    EXPECT_EQ(kvui::getMenuItemID(native, 1), static_cast<uint32_t>(recent));
    EXPECT_FALSE(kvui::getMenuState(native, static_cast<uint32_t>(recent), kvui::MF_BYCOMMAND) & kvui::MF_GRAYED);

    // Unknown items, an unshown menu, an entry with nothing before it.
    const int32_t stray = textItem(p, "STRAY", "stray");
    EXPECT_EQ(bndtrwi(drop, stray, stray + 1000), 0);
    EXPECT_EQ(bnDeleteMenuItem(drop, stray + 1000), 0);
    EXPECT_EQ(bnDeleteMenuItem(menu("HIDDEN", -2), recent), 0);
    EXPECT_EQ(bnDeleteWinItemBefore(drop, stray + 1000), 2);
    EXPECT_EQ(bnDeleteWinItemBefore(drop, open), 2);
    EXPECT_EQ(bnDeleteWinItemBefore(menu("HIDDEN2", -2), exit), 1);
    EXPECT_EQ(entries(), (Texts{"開く", "house.klv3", "-", "終了"}));

    EXPECT_EQ(bnDeleteWinItemBefore(drop, exit), 0);
    EXPECT_EQ(entries(), (Texts{"開く", "house.klv3", "終了"}));
    ASSERT_EQ(bndtrwi(drop, gap, exit), 0);
    EXPECT_EQ(bnDeleteMenuItem(drop, gap), 0);
    EXPECT_EQ(entries(), (Texts{"開く", "house.klv3", "終了"})) << "the separator found by its item";
    EXPECT_EQ(bnDeleteMenuItem(drop, recent), 0);
    EXPECT_EQ(entries(), (Texts{"開く", "終了"}));

    // An entry before that opens a registered drop-down is only detached:
    // the table still shows that drop-down.
    const int32_t after = textItem(page(bar, 1), "AFTER", "後");
    ASSERT_EQ(bnAddNativeEntry(bar, after), 0);
    ASSERT_EQ(bnDeleteWinItemBefore(bar, after), 0);
    EXPECT_TRUE(kvui::isMenu(native));
    EXPECT_EQ(bndtrwi(drop, recent, exit), 0);
    EXPECT_EQ(entries(), (Texts{"開く", "house.klv3", "終了"}));
}

// A caption replaces a text face in place and gives a picture face's item a
// text face of its own.
TEST_F(NativeMenus, CaptionsAreTextFaces)
{
    const int32_t m = menu("M", 1);
    const int32_t p = page(m, 1);
    const int32_t t = textItem(p, "T", "old");
    int32_t face = 0;
    {
        double stream[8];
        int32_t count = 0;
        bnReadItemFace(t, 0, stream, 8, &count);
        ASSERT_GT(count, 0);
    }
    ASSERT_EQ(bnSetItemCaption(t, 0, "new", 3), 0);
    double stream[8] = {};
    int32_t count = 0;
    bnReadItemFace(t, 0, stream, 8, &count);
    ASSERT_GE(count, 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream + 2), 3), "new");
    const int32_t pic = item(p, "P");
    face = figure(bitmap(4, 4, 0));
    bnLinkItem(pic, 1, face);
    ASSERT_EQ(bnSetItemCaption(pic, 1, "cap", 3), 0);
    bnReadItemFace(pic, 1, stream, 8, &count);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream + 2), 3), "cap");
    bnReadItemFace(pic, 0, stream, 8, &count);
    EXPECT_EQ(count, 0) << "the off face is untouched";
}

// At start: one build fills the menu bar and every level of drop-downs; the
// start step makes the tool bar "TOOLBAR" once and takes the strip layout a
// settings load left pending.
TEST_F(NativeMenus, StartUpFillsEveryLevelAndMakesTheToolBarOnce)
{
    const int32_t bar = menu("ウィンMENU", -1);
    const int32_t file = textItem(page(bar, 1), "FILE", "ファイル");
    bnSetItemMenuFlag(file, 1);
    const int32_t drop = menu("FILE", -2);
    const int32_t more = textItem(page(drop, 1), "MORE", "その他");
    bnSetItemMenuFlag(more, 1);
    const int32_t deeper = menu("MORE", -2);
    const int32_t open = textItem(page(deeper, 1), "OPEN", "開く");
    const int32_t tools = menu("TOOLBAR", -4);
    ASSERT_EQ(bnSetWindowRect(tools, 0, 0, 16, 14), 0);
    bnLinkItem(item(page(tools, 1), "NEW"), 0, figure(bitmap(16, 14, 0xff0000)));

    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_EQ(index, 1);
    ASSERT_EQ(bnBuildMenus(), 0);
    ASSERT_EQ(bnMenuBarCount(), 3);
    uintptr_t handle = 0;
    bnMenuBarEntry(3, nullptr, nullptr, &handle, nullptr);
    const auto innermost = static_cast<kvui::Hmenu>(handle);
    ASSERT_EQ(kvui::getMenuItemCount(innermost), 1) << "filled without waiting for the refresh cycle";
    EXPECT_EQ(kvui::getMenuItemID(innermost, 0), static_cast<uint32_t>(open));

    bnSetDockRequestPending(2 | 1);
    ASSERT_EQ(bnShowStartMenus(), 0);
    const Hwnd tb = bnToolBarWindow();
    ASSERT_NE(tb, nullptr);
    EXPECT_EQ(kvui::sendMessage(tb, TB_BUTTONCOUNT, 0, 0), 1);
    EXPECT_EQ(bnMenuBarIndex(tools), 4);
    int32_t pending = 0;
    bnDockRequest(nullptr, &pending);
    EXPECT_EQ(pending, 1) << "the layout bit taken, the others kept";
    ASSERT_EQ(bnShowStartMenus(), 0);
    EXPECT_EQ(bnToolBarWindow(), tb);
    EXPECT_EQ(bnMenuBarCount(), 4) << "no second tool bar";
}

// Items with a mode mask follow the command mode on the native menus too:
// the first refresh cycle applies mode 0, which greys them although no mode
// was switched; a mode in their mask enables them and mode 0 greys them
// again, also on a native menu built later. Items without a mask keep their
// state.
TEST_F(NativeMenus, ModeMasksGreyNativeEntriesFromTheFirstCycle)
{
    const int32_t bar = menu("BAR", -1);
    const int32_t file = textItem(page(bar, 1), "FILE", "ファイル");
    bnSetItemMenuFlag(file, 1);
    const int32_t drop = menu("FILE", -2);
    const int32_t dp = page(drop, 1);
    const int32_t open = textItem(dp, "OPEN", "開く");
    const int32_t save = textItem(dp, "SAVE", "上書き保存");
    bnSetModeMask(save, 0x7);
    int32_t index = 0;
    bnAddMenuBarEntry(bar, 0, &index);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    uintptr_t handle = 0;
    ASSERT_EQ(bnMenuBarEntry(1, nullptr, nullptr, &handle, nullptr), 0);
    const kvui::Hmenu popup = kvui::getSubMenu(static_cast<kvui::Hmenu>(handle), 0);
    ASSERT_NE(popup, 0u);
    auto greyed = [&](int32_t item) {
        return (kvui::getMenuState(popup, static_cast<uint32_t>(item), kvui::MF_BYCOMMAND) & kvui::MF_GRAYED) != 0;
    };
    ASSERT_FALSE(greyed(save));

    EXPECT_EQ(bnRefreshCycle(), 0);
    EXPECT_TRUE(greyed(save));
    EXPECT_EQ(bnClassWord1(save), -1);
    EXPECT_FALSE(greyed(open));
    bnRequestMode(1);
    EXPECT_EQ(bnRefreshCycle(), 0);
    EXPECT_FALSE(greyed(save));
    EXPECT_EQ(bnClassWord1(save), 0);
    bnRequestMode(0);
    EXPECT_EQ(bnRefreshCycle(), 0);
    EXPECT_TRUE(greyed(save));
    EXPECT_FALSE(greyed(open));

    // A native menu registered later is built in the applied mode 0.
    const int32_t late = menu("LATE", -2);
    const int32_t close = textItem(page(late, 1), "CLOSE", "閉じる");
    bnSetModeMask(close, 0x7);
    bnAddMenuBarEntry(late, bar, &index);
    ASSERT_EQ(bnRefreshMenuBar(), 0);
    EXPECT_EQ(bnClassWord1(close), -1);
}

}  // namespace kvmenus_native_test
#endif
