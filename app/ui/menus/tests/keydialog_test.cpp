// The shortcut-key dialog driven by clicks and keys that the headless
// backend gives whenever the dialog waits.
#if defined(KV_KIND_TABLES_SHIPPED)
#include <deque>
#include <functional>
#include <string>

#include "menus/menutree.h"
#include "menus/shortcuts.h"
#include "window_fixture.h"

namespace kvmenus_keydialog_test {

using kvui::MouseButton;

// Two raw bytes, the modifier and then the key code. Modifier 1 is Ctrl, as the key typed by
// typeCtrl is found under it.
std::string key(int mod, int k) { return std::string{static_cast<char>(mod), static_cast<char>(k)}; }

// Tests queue their input first and then call bnShortcutDialog, which does not return until the
// dialog ends. A refused OK leaves it waiting, so such tests queue a right click to end it.
class KeyDialog : public kvmenus_test::WindowedMenus {
protected:
    std::deque<std::function<void()>> steps;
    int32_t file = 0, create = 0, open = 0;
    std::string shown;  // the text of the last message box

    void SetUp() override
    {
        WindowedMenus::SetUp();
        file = menu("ファイル", 2);
        const int32_t p = page(file, 1);
        create = item(p, "NEW");
        open = item(p, "OPEN");
        ASSERT_EQ(bnInitFunctionList(), 0);
        driveIdle(&steps, &shown);
    }
    void TearDown() override
    {
        // The handler points at steps and shown, both members of this fixture, and must go before
        // they do.
        kvui::headless::setIdleHandler({});
        WindowedMenus::TearDown();
    }
    // A click at a point of pane p of the dialog (its window is the one open).
    void click(int32_t p, int32_t x, int32_t y)
    {
        steps.push_back([p, x, y] {
            int32_t n = 0;
            // The dialog's window number reaches the caller when the call returns, too late for a
            // click. The step therefore looks for the first open window whose title begins with
            // the dialog's name.
            for (int32_t k = 1; k <= 500 && n == 0; ++k) {
                int32_t state = 0;
                bxWindowOpenState(k, &state);
                char title[64] = {};
                bxWindowTitle(k, title, sizeof title);
                if (state != 0 && std::string(title).rfind("ショートカットキー", 0) == 0) n = k;
            }
            ASSERT_NE(n, 0);
            Hwnd pane = nullptr;
            bxPaneHandle(n, p, &pane);
            ASSERT_NE(pane, nullptr);
            // The clock moves on so that two clicks on the same header count as separate clicks,
            // not as a double click.
            kvui::headless::advance(1000);
            kvui::headless::clickAt(pane, MouseButton::Left, x, y);
        });
    }
    // Tree cell (line, column) of 25-pixel cells; the add button; OK.
    void tree(int32_t line, int32_t column) { click(2, 1 + (column - 1) * 25 + 12, 1 + (line - 1) * 20 + 10); }
    void addButton() { click(7, 47, 350 / 2 + 3 + 9); }
    void ok() { click(8, 437 - 95 + 22, 14); }
    void typeCtrl(int vk)
    {
        steps.push_back([vk] {
            // Ctrl (0x11) is held down around the key press and released afterwards, so that later
            // steps run without it.
            kvui::headless::keyDown(0x11);
            kvui::headless::keyPress(vk);
            kvui::headless::keyUp(0x11);
        });
    }
    void addFunction(int32_t line)
    {
        tree(line, 3);
        addButton();
    }
};

TEST_F(KeyDialog, AFunctionGetsATypedKeyAndOkRegistersIt)
{
    tree(1, 1);  // opens "ファイル"
    addFunction(2);
    typeCtrl('Q');
    ok();
    int32_t n = 0, event = 0;
    ASSERT_EQ(bnShortcutDialog(&n, &event), 0);
    int32_t c = 0, i = 0, kind = 0, length = 0;
    // The key must now lead to the menu and item. No text is wanted, hence the null buffer of size
    // 0.
    ASSERT_EQ(bnFindShortcut(key(1, 'Q').data(), &c, &i, &kind, nullptr, 0, &length), 0);
    EXPECT_EQ(c, file);
    EXPECT_EQ(i, create);
    int32_t state = 1;
    bxWindowOpenState(n, &state);
    EXPECT_EQ(state, 0);
}

TEST_F(KeyDialog, OkRefusesAFunctionWithoutAKey)
{
    tree(1, 1);
    addFunction(3);
    ok();
    // OK was refused and the dialog waits on; this right click ends it, which gives event -1.
    steps.push_back([] { kvui::headless::click(MouseButton::Right, 5, 5); });
    int32_t n = 0, event = 0;
    ASSERT_EQ(bnShortcutDialog(&n, &event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_NE(shown.find("ショートカットキーが未入力の機能があります"), std::string::npos) << shown;
    int32_t first = 0, selected = 0, rows = 0;
    bnShortcutDialogState(&first, &selected, &rows);
    // The row without a key is left selected, so the user sees which one to fill in.
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(bnShortcutCount(), 0);
}

TEST_F(KeyDialog, ARepeatedKeyIsReportedAtTheLaterRowAndHeadersSort)
{
    // OPEN already has Ctrl+Q before the dialog starts, so adding NEW with the same key makes two
    // rows that clash.
    ASSERT_EQ(bnShortcutAddItem(file, open, key(1, 'Q').data()), 0);
    tree(1, 1);
    addFunction(2);
    typeCtrl('Q');
    click(8, 200, 37);  // the name header: by name
    click(8, 200, 37);  // again: the order turns round
    ok();
    steps.push_back([] { kvui::headless::click(MouseButton::Right, 5, 5); });
    int32_t n = 0, event = 0;
    ASSERT_EQ(bnShortcutDialog(&n, &event), 0);
    EXPECT_NE(shown.find("ショートカットキーが重複しています"), std::string::npos) << shown;
    // The sign gives the direction and 2 the name column: the second click on the header turned 2
    // into -2.
    EXPECT_EQ(bnKeyListSort(), -2);
    int32_t first = 0, selected = 0, rows = 0;
    bnShortcutDialogState(&first, &selected, &rows);
    EXPECT_EQ(selected, 2);
    // Nothing saved: the old key stays with its item.
    int32_t c = 0, i = 0, kind = 0, length = 0;
    ASSERT_EQ(bnFindShortcut(key(1, 'Q').data(), &c, &i, &kind, nullptr, 0, &length), 0);
    EXPECT_EQ(i, open);
    EXPECT_EQ(bnShortcutCount(), 1);
}

TEST_F(KeyDialog, AKeyWhoseItemVanishedKeepsTheDialogShut)
{
    const int32_t other = menu("OTHER", 2);
    // The key is registered for an item of a menu made after SetUp called bnInitFunctionList. No
    // step is queued, as the refusal comes as the return value 4, repeated in azerr.
    ASSERT_EQ(bnShortcutAddItem(other, item(page(other, 1), "X"), key(1, 'X').data()), 0);
    int32_t n = 0, event = 0;
    EXPECT_EQ(bnShortcutDialog(&n, &event), 4);
    EXPECT_EQ(azerr, 4);
}

}  // namespace kvmenus_keydialog_test
#endif
