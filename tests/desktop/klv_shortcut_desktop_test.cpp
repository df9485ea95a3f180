// Shortcut keys on a display: klv, started with a command file that opens the
// shortcut-key dialog, shows it under a virtual X server; xdotool opens the
// file menu in the dialog's tree, adds its end item, types Ctrl+Q and
// presses OK; back in the main window Ctrl+Q then runs the end item and the
// session ends cleanly. A grab of the dialog with the key given is kept in
// the test's folder as "shortcut-dialog-ctrl-q.png", the program's output as
// "shortcut-dialog-output.txt".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kvui/headless.h"
#include "xclient.h"

namespace klv_shortcut_desktop {

namespace fs = std::filesystem;

using klvtest::Box;
using klvtest::Shown;
using klvtest::takeReport;

// Reads the reports until a sub-window whose title begins with prefix has
// been shown with its panes (they follow its line at once); its number, or 0.
int awaitWindow(klvtest::LineReader& out, std::map<int, Shown>& shown, const std::string& prefix, int limitMs,
                size_t panes)
{
    std::string line;
    int found = 0;
    while (out.next(&line, limitMs)) {
        if (const int n = takeReport(line, shown); n != 0 && shown[n].title.rfind(prefix, 0) == 0) found = n;
        if (found && shown[found].panes.size() >= panes) return found;
    }
    return 0;
}

TEST(KlvShortcutDesktop, TheDialogGivesCtrlQToTheEndItemAndCtrlQThenEndsTheSession)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path program = klvtest::installProgram(klv.folder(), "B1TOOL; SHORTCUT; END;\n");
    ASSERT_TRUE(klv.start(program, "shortcut-dialog-output.txt"));
    const std::vector<std::string>& env = klv.env();
    klvtest::LineReader& out = klv.out();

    std::map<int, Shown> shown;
    const int dialog = awaitWindow(out, shown, "ショートカットキー", 30000, 9);
    if (dialog == 0 && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_NE(dialog, 0) << out.all();
    const std::map<int, Box>& panes = shown[dialog].panes;
    ASSERT_TRUE(panes.count(2) && panes.count(7) && panes.count(8)) << out.all();
    const Box tree = panes.at(2), buttons = panes.at(7), list = panes.at(8);

    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    // The whole list: the shipped shortcut files fill it already, and the added
    // row is appended and selected at its end, so no one row can be watched.
    const Box keyCell{list.x + 1, list.y + 1, list.width - 2, list.height - 2};
    auto grabCell = [&] {
        kvui::Surface s;
        screen.grab(keyCell.x, keyCell.y, keyCell.width, keyCell.height, &s);
        return s.pixels;
    };
    auto changes = [&](const std::vector<uint32_t>& before) {
        return klvtest::within(30000, [&] { return grabCell() != before; });
    };
    auto click = [&](int px, int py) {
        return klvtest::xdotool(env, {"mousemove", std::to_string(px), std::to_string(py), "click", "1"});
    };
    // Tree cells are 24 pixels wide (25 when the pane is not a multiple of 24) and 19 high.
    const int column = tree.width % 24 != 0 ? 25 : 24;
    auto treeCell = [&](int line, int col) {
        return click(tree.x + 1 + (col - 1) * column + column / 2, tree.y + 1 + (line - 1) * 19 + 10);
    };

    // The program tells of the dialog before the server shows it, and a
    // click on the bare screen is lost: the list is grabbed and the tree
    // clicked once the dialog is there and drawn.
    ASSERT_TRUE(screen.awaitShown(tree) && screen.awaitShown(list)) << "the dialog is not shown\n" << out.all();
    std::vector<uint32_t> empty, previous;
    int steady = 0;
    ASSERT_TRUE(klvtest::within(20000, [&] {
        empty = grabCell();
        steady = !empty.empty() && empty == previous ? steady + 1 : 0;
        previous = empty;
        return steady >= 8;
    })) << "the dialog's list does not hold still";
    // Opens "ファイル": NEW, 開く, OPENRO, SAVE, SAVEAS, COMPACT, SAVEOLD, PRINTOUT,
    // PDFOUT, QVFIN, QVFOUT, DXFIN, JWWIN, JWCIN, MPXIN, SXFIN, GDSIN, PLYIN, CLOSE, 終了.
    // 終了 lies below the tree's last row: a click on the bottom row selects
    // it and scrolls the tree by one row, so the fourth such click after
    // opening the menu selects 終了, the menu's last entry.
    ASSERT_TRUE(treeCell(1, 1));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(treeCell(tree.height / 19, 3));
        klvtest::within(500, [] { return false; });
    }
    ASSERT_TRUE(click(buttons.x + 47, buttons.y + tree.height / 2 + 12));  // "追加"
    ASSERT_TRUE(changes(empty)) << "no row was added";
    const auto added = grabCell();
    ASSERT_TRUE(klvtest::xdotool(env, {"key", "ctrl+q"}));
    // The key's text is drawn in the row's colours, which the shipped palette
    // may not tell apart: the grab waits a little for it but does not insist.
    // That the key was taken shows at OK, which refuses a row without one.
    klvtest::within(1000, [&] { return grabCell() != added; });
    kvui::Surface shot;
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &shot));
    EXPECT_TRUE(kvui::headless::savePng(shot, "shortcut-dialog-ctrl-q.png"));

    ASSERT_TRUE(click(list.x + list.width - 95 + 22, list.y + 14));  // OK
    std::string line;
    bool closed = false;
    while (!closed && out.next(&line, 30000)) {
        takeReport(line, shown);
        closed = line == "closed " + std::to_string(dialog);
    }
    ASSERT_TRUE(closed) << "the dialog stayed open: the row has no key\n" << out.all();
    ASSERT_TRUE(klv.running()) << "the session ended before the key was pressed";

    // Ctrl+Q in the main window (no drawing is open: the MDI client has the
    // focus) runs the end item.
    ASSERT_TRUE(klvtest::xdotool(env, {"key", "ctrl+q"}));
    bool ran = false;
    while (!ran && out.next(&line, 30000)) ran = line.rfind("shortcut ", 0) == 0 && line.back() == '0';
    ASSERT_TRUE(ran) << out.all();
    // The item's script begins with the menu program's MNEND, which the main
    // program reports as unknown in a box before it ends the session: the box
    // is answered; Enter goes again each second while the session runs, for
    // up to a minute, since the box may be slow to come.
    for (int tries = 0; tries < 60 && klv.running(); ++tries)
        if (!klvtest::within(1000, [&] { return !klv.running(); })) klvtest::xdotool(env, {"key", "Return"});
    ASSERT_FALSE(klv.running()) << out.all();
    EXPECT_EQ(klv.exitCode(), 0) << out.all();
}

}  // namespace klv_shortcut_desktop
