// The native menus on a display: klv, started under a virtual X server,
// shows the shipped menu bar with its texts and the tool bar's band below it;
// xdotool opens the third entry of the bar ("表示"), whose drop-down shows
// below it with "ガイダンスメッセージ" checked while the guidance window is
// shown. Picking that entry hides the window and unchecks it; picking it
// again shows the window and checks it. Grabs of the screen before and with
// the drop-down open are kept in the test's folder as "native-menu-bar.png"
// and "native-menu-display.png", those after each pick as
// "native-menu-guidance-hidden.png" and "native-menu-guidance-shown.png".
// "キーイン表" opens its menu window ("native-menu-keyin-table.png"), its
// ground in the button face, and, picked again, closes it. "ツール" drops
// its four entries down ("native-menu-tools.png") and its first, "基本補正",
// opens the strip 基本補正t ("native-menu-tools-strip.png"), its buttons on
// the button face; "シート" drops its six entries down with "平面" checked
// ("native-menu-sheet.png") and, after a pick of "断面", with that one
// checked ("native-menu-sheet-picked.png"). The program's output is kept as
// "native-menu-output.txt".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kvui/headless.h"
#include "kvui/window.h"
#include "xclient.h"

namespace klv_native_menus_desktop {

namespace fs = std::filesystem;

bool dark(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b < 200;
}

// The runs of columns holding dark pixels within rows [top, bottom) of a grab,
// merged across gaps of fewer than gap columns, from column from on: the
// texts of a menu bar.
std::vector<std::pair<int, int>> textRuns(const kvui::Surface& s, int top, int bottom, int gap, int from)
{
    std::vector<std::pair<int, int>> runs;
    for (int x = from; x < s.width; ++x) {
        bool any = false;
        for (int y = top; y < bottom && !any; ++y) any = dark(s.at(x, y));
        if (!any) continue;
        if (!runs.empty() && x - runs.back().second <= gap) runs.back().second = x;
        else runs.push_back({x, x});
    }
    return runs;
}

// The entries of a drop-down, found in a grab of the area below the bar by
// what changed against a grab taken before it dropped: for each, the rows
// and columns of its text and whether a tick stands in the check column
// left of the text.
struct Entry {
    int top = 0, bottom = 0, textLeft = 0, textRight = 0;
    bool ticked = false;
};

std::vector<Entry> dropDownEntries(const kvui::Surface& before, const kvui::Surface& after)
{
    std::vector<Entry> entries;
    int left = after.width, right = -1, top = after.height, bottom = -1;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if (after.at(x, y) != before.at(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // Inside the frame, each band of rows holding text is an entry.
    const int inLeft = left + 3, inRight = right - 3;
    auto textRow = [&](int y) {
        for (int x = inLeft; x < inRight; ++x)
            if (dark(after.at(x, y))) return true;
        return false;
    };
    for (int y = top + 3; y < bottom - 3;) {
        if (!textRow(y)) {
            ++y;
            continue;
        }
        Entry e;
        e.top = y;
        while (y < bottom - 3 && textRow(y)) ++y;
        e.bottom = y;
        const std::vector<std::pair<int, int>> runs = textRuns(after, e.top, e.bottom, 6, inLeft);
        // The text is the widest run; a tick is a run of its own left of it.
        auto text = std::max_element(runs.begin(), runs.end(),
                                     [](auto a, auto b) { return a.second - a.first < b.second - b.first; });
        if (text == runs.end()) continue;
        e.textLeft = text->first;
        e.textRight = text->second;
        for (auto r = runs.begin(); r != text; ++r)
            if (r->second < text->first - 2 && r->first >= text->first - 20) e.ticked = true;
        entries.push_back(e);
    }
    return entries;
}

TEST(KlvNativeMenusDesktop, TheMenuBarAndToolBarShowAndTheDisplayMenuTogglesTheGuidanceWindow)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path program = klvtest::installProgram(klv.folder(), "");
    ASSERT_TRUE(klv.start(program, "native-menu-output.txt"));
    const std::vector<std::string>& env = klv.env();
    klvtest::LineReader& out = klv.out();

    std::string line;
    if (!out.until("window 151 ", &line, 30000)) {
        if (klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
        FAIL() << out.all();
    }
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "window 151 %d %d %d %d", &left, &top, &width, &height), 4) << line;

    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    const uint32_t menuColour = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_MENU)) & 0xFFFFFF;
    const int menuHeight = kvui::getSystemMetrics(kvui::SM_CYMENU);
    // The menu bar: the first band of the menu colour holding text near the frame's top.
    kvui::Surface shot;
    int barTop = -1;
    std::vector<std::pair<int, int>> runs;
    const bool shown = klvtest::within(20000, [&] {
        if (!screen.grab(left, top, 640, 120, &shot)) return false;
        for (int y = 0; y + menuHeight <= shot.height; ++y) {
            if ((shot.at(shot.width - 10, y) & 0xFFFFFF) != menuColour) continue;
            // The frame's border lies left of the first column of the menu colour.
            int from = 0;
            while (from < shot.width && (shot.at(from, y) & 0xFFFFFF) != menuColour) ++from;
            runs = textRuns(shot, y, y + menuHeight, 6, from);
            if (runs.size() >= 7) {
                barTop = y;
                return true;
            }
        }
        return false;
    });
    kvui::Surface whole;
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-bar.png"));
    ASSERT_TRUE(shown) << "no menu bar with seven entries\n" << out.all();
    // "ファイル", "編集", "作図", "部品", "表示", "ツール", "シート": seven texts, left to right.
    EXPECT_EQ(runs.size(), 7u);
    // The tool bar lies under the menu bar in the button face colour.
    const uint32_t face = kvui::pixelFromColorRef(kvui::getSysColor(kvui::COLOR_BTNFACE)) & 0xFFFFFF;
    EXPECT_EQ(shot.at(shot.width - 10, barTop + menuHeight + 6) & 0xFFFFFF, face);

    // "表示" drops its menu down below the bar.
    const int cx = left + (runs[4].first + runs[4].second) / 2, cy = top + barTop + menuHeight / 2;
    kvui::Surface before;
    ASSERT_TRUE(screen.grab(cx - 10, cy + menuHeight, 160, 60, &before));
    ASSERT_TRUE(klvtest::xdotool(env, {"mousemove", std::to_string(cx), std::to_string(cy), "click", "1"}));
    kvui::Surface after;
    const bool dropped = klvtest::within(
        20000, [&] { return screen.grab(cx - 10, cy + menuHeight, 160, 60, &after) && after.pixels != before.pixels; });
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-display.png"));
    ASSERT_TRUE(dropped) << "no drop-down below the entry";

    // The guidance window, shown at start: where it lies and its colour.
    int gx = 0, gy = 0, gw = 0, gh = 0;
    const size_t at = out.all().find("window 31 ");
    ASSERT_NE(at, std::string::npos) << "the guidance window was not shown at start\n" << out.all();
    ASSERT_EQ(std::sscanf(out.all().c_str() + at, "window 31 %d %d %d %d", &gx, &gy, &gw, &gh), 4);
    kvui::Surface guide;
    ASSERT_TRUE(screen.grab(gx, gy, gw, gh, &guide));
    const uint32_t guideColour = guide.at(gw / 2, gh - 8) & 0xFFFFFF;

    // Drops the bar's entry at run r down (from closed) and reads its
    // entries until there are as many as wanted; ax is the grab's left.
    int ax = cx - 40;
    const int ay = top + barTop + menuHeight;
    std::vector<Entry> entries;
    // The open drop-down as last read, and the rows it was read in.
    kvui::Surface openShot;
    int openRows = 0;
    // shown: the rows the drop-down takes when greyed entries stand among them.
    auto openMenu = [&](size_t r, size_t wanted, size_t shown = 0) {
        const int ex = left + (runs[r].first + runs[r].second) / 2;
        ax = ex - 40;
        const int rows = static_cast<int>(std::max(wanted, shown) + 2) * menuHeight;
        kvui::Surface closed;
        if (!screen.grab(ax, ay, 320, rows, &closed)) return false;
        if (!klvtest::xdotool(env, {"mousemove", std::to_string(ex), std::to_string(cy), "click", "1"})) return false;
        openRows = rows;
        return klvtest::within(20000, [&] {
            if (!screen.grab(ax, ay, 320, rows, &openShot)) return false;
            entries = dropDownEntries(closed, openShot);
            return entries.size() == wanted;
        });
    };
    // The four frame arrangements below the three window items are greyed
    // without a drawing: their light text reads as no entry.
    auto openDisplayMenu = [&] { return openMenu(4, 3); };
    // The drop-down open now goes first, so that the reading starts from closed.
    klvtest::xdotool(env, {"key", "Escape"});
    kvui::Surface closedAgain;
    ASSERT_TRUE(klvtest::within(20000, [&] {
        return screen.grab(cx - 10, cy + menuHeight, 160, 60, &closedAgain) && closedAgain.pixels == before.pixels;
    })) << "the drop-down did not close";
    ASSERT_TRUE(openDisplayMenu()) << "the drop-down does not show three entries";
    EXPECT_TRUE(entries[0].ticked) << "ガイダンスメッセージ is not checked while the window shows";
    EXPECT_FALSE(entries[1].ticked) << "キーイン表";

    // Picks an entry of the open drop-down and waits until the drop-down
    // has left the screen: the next drop-down is read against what lies
    // below, and a busy machine may show the closing late.
    auto pick = [&](size_t i) {
        const Entry& e = entries[i];
        const int px = ax + (e.textLeft + e.textRight) / 2, py = ay + (e.top + e.bottom) / 2;
        if (!klvtest::xdotool(env, {"mousemove", std::to_string(px), std::to_string(py), "click", "1"})) return false;
        kvui::Surface now;
        return klvtest::within(
            20000, [&] { return screen.grab(ax, ay, 320, openRows, &now) && now.pixels != openShot.pixels; });
    };
    ASSERT_TRUE(pick(0));
    EXPECT_TRUE(out.until("closed 31", &line, 20000)) << "the guidance window stayed\n" << out.all();
    const bool gone = klvtest::within(20000, [&] {
        return screen.grab(gx, gy, gw, gh, &guide) && (guide.at(gw / 2, gh - 8) & 0xFFFFFF) != guideColour;
    });
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-guidance-hidden.png"));
    EXPECT_TRUE(gone) << "the guidance window's pixels are still on the screen";
    ASSERT_TRUE(openDisplayMenu());
    EXPECT_FALSE(entries[0].ticked) << "ガイダンスメッセージ is still checked with the window hidden";

    ASSERT_TRUE(pick(0));
    EXPECT_TRUE(out.until("window 31 ", &line, 20000)) << "the guidance window did not come back\n" << out.all();
    const bool back = klvtest::within(20000, [&] {
        return screen.grab(gx, gy, gw, gh, &guide) && (guide.at(gw / 2, gh - 8) & 0xFFFFFF) == guideColour;
    });
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-guidance-shown.png"));
    EXPECT_TRUE(back) << "the guidance window's pixels did not come back";
    ASSERT_TRUE(openDisplayMenu());
    EXPECT_TRUE(entries[0].ticked) << "ガイダンスメッセージ is not checked again";

    // "キーイン表" opens its menu window with its item painted and, picked
    // again, closes it; opened once more, its own item "確定" closes it.
    int table = 0, tx = 0, ty = 0, tw = 0, th = 0;
    auto openTable = [&] {
        if (!pick(1) || !out.until("window ", &line, 20000) || std::sscanf(line.c_str(), "window %d", &table) != 1)
            return false;
        const std::string pane = "pane " + std::to_string(table) + " 1 ";
        return out.until(pane, &line, 20000) &&
               std::sscanf(line.c_str() + pane.size(), "%d %d %d %d", &tx, &ty, &tw, &th) == 4;
    };
    ASSERT_TRUE(openTable()) << "no key-in table\n" << out.all();
    EXPECT_NE(table, 31);
    kvui::Surface tableShot;
    const bool painted = klvtest::within(20000, [&] {
        if (!screen.grab(tx, ty, tw, th, &tableShot)) return false;
        for (uint32_t p : tableShot.pixels)
            if (!dark(p)) return true;
        return false;
    });
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-keyin-table.png"));
    EXPECT_TRUE(painted) << "the key-in table shows nothing";
    // Below its item the table shows the button face, not black.
    EXPECT_EQ(tableShot.at(tw / 2, th - 3) & 0xFFFFFF, face) << "the key-in table's ground";
    ASSERT_TRUE(openDisplayMenu());
    ASSERT_TRUE(pick(1));
    EXPECT_TRUE(out.until("closed " + std::to_string(table), &line, 20000)) << "the key-in table stayed\n" << out.all();

    ASSERT_TRUE(openDisplayMenu());
    ASSERT_TRUE(openTable()) << out.all();
    ASSERT_TRUE(klvtest::xdotool(env, {"mousemove", std::to_string(tx + 20), std::to_string(ty + 8), "click", "1"}));
    EXPECT_TRUE(out.until("closed " + std::to_string(table), &line, 20000)) << "確定 left the table open\n"
                                                                            << out.all();

    // "ツール": "基本補正", "ウィンドウ", "補助線", "読み込み...", then
    // "図形変更", "数値でない図形...", "光源" and "画像貼り付け..." greyed
    // without a drawing, then "測定", "作業平面", "設定", "オプション" and
    // "環境" in the rows read; none checked.
    ASSERT_TRUE(openMenu(5, 9, 10)) << "the tools drop-down does not show nine entries but " << entries.size();
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-tools.png"));
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_FALSE(entries[i].ticked) << "entry " << i;
    // The widths of the texts, as the captions' lengths order them.
    const auto textWidth = [&](size_t i) { return entries[i].textRight - entries[i].textLeft; };
    EXPECT_GT(textWidth(3), textWidth(0)) << "読み込み... is wider than 基本補正";
    EXPECT_GT(textWidth(0), textWidth(2)) << "基本補正 is wider than 補助線";
    ASSERT_TRUE(pick(0));
    int strip = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    ASSERT_TRUE(out.until("window ", &line, 20000) &&
                std::sscanf(line.c_str(), "window %d %d %d %d %d", &strip, &sx, &sy, &sw, &sh) == 5)
        << "基本補正 opened no strip\n"
        << out.all();
    kvui::Surface stripShot;
    const bool stripPainted = klvtest::within(20000, [&] {
        if (!screen.grab(sx, sy, sw, sh, &stripShot)) return false;
        return std::count_if(stripShot.pixels.begin(), stripShot.pixels.end(), dark) > 20;
    });
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-tools-strip.png"));
    EXPECT_TRUE(stripPainted) << "the strip shows no buttons";
    // Around the buttons' pictures the strip shows the button face, not black.
    const auto count = [&](uint32_t colour) {
        return std::count_if(stripShot.pixels.begin(), stripShot.pixels.end(),
                             [colour](uint32_t p) { return (p & 0xFFFFFF) == colour; });
    };
    const auto all = static_cast<long>(stripShot.pixels.size());
    EXPECT_GT(count(face) * 5, all) << "too little of the strip in the button face";
    EXPECT_LT(count(0) * 10, all) << "the strip is black around its buttons";

    // "シート": the views 平面, 立面, 断面 with 平面 checked, the sheet and
    // view commands (greyed without a drawing), then the three sheet
    // submenus; a pick of 断面 moves the check there.
    ASSERT_TRUE(openMenu(6, 6, 13)) << "the sheet drop-down does not show six entries";
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-sheet.png"));
    std::vector<bool> ticks;
    for (const Entry& e : entries) ticks.push_back(e.ticked);
    EXPECT_EQ(ticks, (std::vector<bool>{true, false, false, false, false, false}));
    ASSERT_TRUE(pick(2));
    ASSERT_TRUE(openMenu(6, 6, 13));
    ASSERT_TRUE(screen.grab(0, 0, 1280, 1024, &whole));
    EXPECT_TRUE(kvui::headless::savePng(whole, "native-menu-sheet-picked.png"));
    ticks.clear();
    for (const Entry& e : entries) ticks.push_back(e.ticked);
    EXPECT_EQ(ticks, (std::vector<bool>{false, false, true, false, false, false}));
    klvtest::xdotool(env, {"key", "Escape"});
}

}  // namespace klv_native_menus_desktop
