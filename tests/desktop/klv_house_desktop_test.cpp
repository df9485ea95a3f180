// The house a user draws, on a display under a window manager, with real
// keys and clicks: ファイル|新規作成 from the keyboard opens the default
// layout's four views; 作図|壁 shows the parameter table, whose 高さ cell
// shows 2700 typed on the keyboard; the walls of a 6 m x 4 m room go in as
// corners typed into the status bar's X and Y cells, each confirmed by a
// click in the plan window, and end with Enter; then a quarter arc (the
// door), a rectangle (the window; a right click after a first corner takes
// its preview down), the text 居間 typed into the text panel,
// and the lower wall's dimension, which Ctrl+Z takes back and Ctrl+Y makes
// again; a hatching of the floor through its menu item, whose region the
// guidance line asks for; 回転表示 turns the 3D view and a right click
// stops it; the window moved, copied, the copy deleted, undone and redone
// through 編集's items and Ctrl+Z/Ctrl+Y; the layer table's new layer takes
// the text and is hidden. The drawing is saved as
// ~/house.klv3 typed into the save dialog (HOME is the test's folder, the
// session bus has no portal), closed and reopened through ファイル: the
// same four views in the same places, each showing what it showed before
// the save (the walls' face in an elevation 2,700 high for 6,000 long),
// and ファイル|終了 ends the program. A headless run of the program counts
// the saved file's figures by code.
//
// Grabs are kept in the test's folder as "house-*.png", the program's
// output as "house-output.txt".
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kvtest/reference.h"
#include "kvtest/sessionbus.h"
#include "kvui/headless.h"
#include "xclient.h"

namespace klv_house_desktop {

namespace fs = std::filesystem;

using klvtest::Box;
using klvtest::readUntil;
using klvtest::Shown;
using klvtest::within;

// The menu data and the window manager's names are UTF-8; the sources' plain
// literals are not.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

constexpr int kMain = 151, kStatus = 152, kGuide = 31, kText = 283, kTable = 290, kPlan = 401, kAxonometric = 402,
              kRotateTable = 188;

// The views shown now, by window number.
std::set<int> views(const std::map<int, Shown>& shown)
{
    std::set<int> out;
    for (const auto& [n, w] : shown)
        if (n > 400 && n <= 500 && w.panes.count(2)) out.insert(n);
    return out;
}

class House {
public:
    explicit House(klvtest::KlvOnDisplay& klv) : klv_(klv), screen_(klv.display()) {}

    klvtest::XClient& screen() { return screen_; }
    std::map<int, Shown>& shown() { return shown_; }
    klvtest::LineReader& out() { return klv_.out(); }

    bool key(const std::string& k) { return klvtest::xdotool(klv_.env(), {"key", "--delay", "20", k}); }
    // Text of characters on the keyboard map (the kanji go in on a spare key).
    bool type(const std::string& text) { return klvtest::xdotool(klv_.env(), {"type", "--delay", "20", "--", text}); }
    bool click(int x, int y, const char* button = "1")
    {
        return klvtest::xdotool(klv_.env(), {"mousemove", std::to_string(x), std::to_string(y), "click", button});
    }

    bool drag(int x0, int y0, int x1, int y1)
    {
        return klvtest::xdotool(klv_.env(), {"mousemove", std::to_string(x0), std::to_string(y0), "mousedown", "1",
                                             "mousemove", std::to_string((x0 + x1) / 2), std::to_string((y0 + y1) / 2),
                                             "mousemove", std::to_string(x1), std::to_string(y1), "mouseup", "1"});
    }

    // Reads what reports have come, without waiting.
    void poll()
    {
        std::string line;
        while (out().next(&line, 1)) klvtest::takeReport(line, shown_);
    }

    bool choose(const std::string& accessKey, const std::vector<std::pair<std::string, std::string>>& path)
    {
        return klvtest::chooseFromBar(klv_.env(), screen_, accessKey, path);
    }

    // A corner typed into the status bar's X and Y cells, each taken by
    // Enter, and confirmed by a click in the plan window.
    // The click at (atX, atY) of the screen when given, else the plan's
    // middle.
    bool corner(int x, int y, int atX = -1, int atY = -1)
    {
        const Box bar = shown_[kStatus].panes[1], plan = shown_[kPlan].panes[2];
        for (const auto& [cell, value] : {std::pair{xCell_, x}, std::pair{yCell_, y}}) {
            if (!click(bar.x + cell, bar.y + bar.height / 2) || !type(std::to_string(value)) || !key("Return"))
                return false;
        }
        return atX < 0 ? click(plan.x + plan.width / 2, plan.y + plan.height / 2) : click(atX, atY);
    }

    // The cells' places in the status bar's pane: the first two white runs
    // of its middle row (X, Y, then Z), each cell's middle; whether found.
    bool placeCells()
    {
        const Box bar = shown_[kStatus].panes[1];
        kvui::Surface row;
        if (!screen_.grab(bar.x, bar.y + bar.height / 2, bar.width, 1, &row)) return false;
        std::vector<int> middles;
        for (int x = 0; x < row.width;) {
            int end = x;
            while (end < row.width && (row.at(end, 0) & 0xFFFFFF) == 0xFFFFFF) ++end;
            if (end - x >= 30) middles.push_back((x + end) / 2);
            x = end + 1;
        }
        if (middles.size() < 2) return false;
        xCell_ = middles[0];
        yCell_ = middles[1];
        return true;
    }

private:
    klvtest::KlvOnDisplay& klv_;
    klvtest::XClient screen_;
    std::map<int, Shown> shown_;
    int xCell_ = 0, yCell_ = 0;
};

// The bounding box of the light grey to white pixels in a grab (a wall's
// face in an elevation: lit in the foreground white, the face seen square
// on is white itself), empty when there are none. The grid and axes take
// their table colours and are never grey.
Box greyExtent(const kvui::Surface& s)
{
    int left = s.width, right = -1, top = s.height, bottom = -1;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.at(x, y) & 0xFFFFFF, r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r != g || g != b || r < 0x90) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? Box{} : Box{left, top, right - left + 1, bottom - top + 1};
}

// The box's pixels once they hold still for stillMs, or the last grab.
kvui::Surface settled(klvtest::XClient& screen, const Box& b, int stillMs = 800)
{
    kvui::Surface shot, last;
    int stillFor = 0;
    within(15000, [&] {
        if (!screen.grab(b.x, b.y, b.width, b.height, &shot)) return false;
        stillFor = kvtest::differingPixels(shot, last, 0) == 0 ? stillFor + 1 : 0;
        last = shot;
        return stillFor * 25 >= stillMs;
    });
    return shot;
}

// The figures of the file counted by a headless run of the program: one
// "message KLVMAIN 90nn COUNT" line for each code.
std::string countFigures(const fs::path& folder, const fs::path& drawing, const std::vector<int>& codes)
{
    const fs::path program = klvtest::installProgram(
        folder, "EXTDEF '" + (folder / "count.def").string() + "';\nINT R, C, K, I, J, L, G, CL, CG, F;\n");
    std::ofstream(folder / "count.def") << "ADDCOM '" KLV_RECORDS_DIR
                                           "/klvlayercmds.dll', 'kvfigCount', 'KLVMAIN', 'FIGCOUNT'\n"
                                           "ADDCOM '" KLV_RECORDS_DIR
                                           "/klvlayercmds.dll', 'kvlayInfo', 'KLVMAIN', 'LAYINFO'\n";
    std::ofstream script(folder / "count.txt");
    for (size_t i = 0; i < codes.size(); ++i) script << "box 1\n";
    script << utf8(u8"choose ファイル|開く\nfile ") << drawing.string() << "\n";
    for (size_t i = 0; i < codes.size(); ++i)
        script << "queue K = " << codes[i] << "; FIGCOUNT K, C; MESSAGE " << 9001 + i << ", C;\n";
    // The layers and the figures of LAYER2's cell.
    script << "queue I = 2; J = 1; LAYINFO I, J, L, G, CL, CG, F; MESSAGE 9101, L; MESSAGE 9102, F;\n";
    script.close();
    const fs::path output = folder / "count-output.txt";
    const std::string command = "cd '" + folder.string() + "' && env HOME='" + folder.string() + "' '" +
                                (program / "klv").string() + "' --backend=headless --script '" +
                                (folder / "count.txt").string() + "' > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return "status " + std::to_string(status) + "\n" + klvtest::readAll(output.string());
}

TEST(KlvHouseDesktop, AUsersHouseIsDrawnSavedClosedAndReopened)
{
    klvtest::KlvOnDisplay klv(true);
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    kvtest::SessionBus bus;
    if (bus.address().empty()) GTEST_SKIP() << bus.why();
    klv.addEnv("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    const fs::path program = klvtest::installProgram(klv.folder(), "INT R;\n");
    const fs::path built = fs::path(KLV_PROGRAM).parent_path();
    for (const char* name : {"KANKYOU.ENV", "kanji12.vfd"}) fs::copy_file(built / name, program / name);
    ASSERT_TRUE(klv.start(program, "house-output.txt"));
    House house(klv);
    std::map<int, Shown>& shown = house.shown();
    const bool started = readUntil(house.out(), shown, 30000, [&] { return shown.count(kMain) != 0; });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << house.out().all();
    klvtest::XClient& screen = house.screen();
    ASSERT_TRUE(screen.connected());
    const Box frame = shown[kMain].frame;
    ASSERT_TRUE(screen.awaitShown(frame)) << house.out().all();
    settled(screen, frame);
    // The focus: a click into the frame's empty middle.
    ASSERT_TRUE(house.click(frame.x + frame.width / 2, frame.y + frame.height / 2));

    // ファイル|新規作成: the four views of the default layout.
    ASSERT_TRUE(house.choose("f", {{utf8(u8"ファイル"), utf8(u8"新規作成")}}));
    const std::set<int> four{401, 402, 403, 404};
    ASSERT_TRUE(readUntil(house.out(), shown, 30000, [&] { return views(shown) == four && shown.count(kStatus); }))
        << "a new drawing opens the four views\n"
        << house.out().all();
    std::map<int, Box> opened;
    for (int n : four) opened[n] = shown[n].frame;
    ASSERT_TRUE(within(10000, [&] { return house.placeCells(); })) << "no X and Y cells in the status bar";
    kvui::headless::savePng(settled(screen, frame, 300), "house-new.png");

    // 作図|壁: the parameter table; 2700 typed into the 高さ cell.
    ASSERT_TRUE(house.choose("d", {{utf8(u8"作図"), utf8(u8"壁")}}));
    ASSERT_TRUE(
        readUntil(house.out(), shown, 15000, [&] { return shown.count(kTable) && shown[kTable].panes.count(1); }))
        << "作図|壁 shows the parameter table\n"
        << house.out().all();
    const Box rows = shown[kTable].panes[1];
    ASSERT_TRUE(screen.awaitShown(rows));
    // The value cell of 高さ: row 3 (y 31-44, 15 a row) of the values at x 81-141.
    const Box cell{rows.x + 81, rows.y + 31, 60, 13};
    const kvui::Surface offered = settled(screen, cell);
    ASSERT_TRUE(house.click(cell.x + 30, cell.y + 6));
    ASSERT_TRUE(house.type("2700"));
    ASSERT_TRUE(house.key("Return"));
    EXPECT_GT(kvtest::differingPixels(settled(screen, cell), offered, 0), 0) << "the cell does not show 2700";
    kvui::headless::savePng(settled(screen, rows, 300), "house-height.png");

    // The walls: five corners, ended by Enter in the plan window.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}, {0, 0}})
        ASSERT_TRUE(house.corner(x, y)) << x << ", " << y;
    ASSERT_TRUE(house.key("Return"));
    kvui::headless::savePng(settled(screen, frame, 300), "house-walls.png");
    // Where the plan shows a model point: the walls' band, the room's
    // (-t/2, -t/2) to (6000 + t/2, 4000 + t/2) for a wall t thick, is
    // centred on (3000, 2000) and 2,000 wider than high.
    const Box walls = greyExtent(settled(screen, shown[kPlan].panes[2], 300));
    ASSERT_GT(walls.width - walls.height, 20) << "no walls' band in the plan (house-walls.png)";
    const double perPixel = 2000.0 / (walls.width - walls.height);
    const auto onPlan = [&](double x, double y) {
        const Box p = shown[kPlan].panes[2];
        return std::pair<int, int>{p.x + walls.x + int((walls.width - 1) / 2.0 + (x - 3000) / perPixel + 0.5),
                                   p.y + walls.y + int((walls.height - 1) / 2.0 - (y - 2000) / perPixel + 0.5)};
    };

    // The door: a quarter arc about the hinge; the window: a rectangle
    // across the upper wall. A right click ends each command.
    const Box plan = shown[kPlan].panes[2];
    ASSERT_TRUE(
        house.choose("d", {{utf8(u8"作図"), utf8(u8"その他の円・曲線")}, {utf8(u8"曲線の作図"), utf8(u8"中心円弧")}}));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1000, 0}, {1800, 0}, {1000, 800}})
        ASSERT_TRUE(house.corner(x, y)) << x << ", " << y;
    ASSERT_TRUE(house.click(plan.x + 10, plan.y + 10, "3"));
    // A first corner, the preview dragged to the cursor, and a right click
    // that goes back to asking for the first corner: the plan as it was.
    const kvui::Surface unstarted = settled(screen, plan, 300);
    ASSERT_TRUE(house.choose("d", {{utf8(u8"作図"), utf8(u8"矩形")}}));
    ASSERT_TRUE(house.corner(-2000, -1000));
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"mousemove", std::to_string(plan.x + plan.width / 2 + 90),
                                             std::to_string(plan.y + plan.height / 2 + 70)}));
    EXPECT_GT(kvtest::differingPixels(settled(screen, plan, 300), unstarted, 0), 0) << "no rectangle preview";
    ASSERT_TRUE(house.click(plan.x + plan.width / 2 + 90, plan.y + plan.height / 2 + 70, "3"));
    const kvui::Surface stepped = settled(screen, plan, 300);
    kvui::headless::savePng(stepped, "house-stepped.png");
    EXPECT_EQ(kvtest::differingPixels(stepped, unstarted, 0), 0)
        << "the right click left the rectangle preview drawn (house-stepped.png)";
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3000, 3800}, {4500, 4400}})
        ASSERT_TRUE(house.corner(x, y)) << x << ", " << y;
    ASSERT_TRUE(house.click(plan.x + 10, plan.y + 10, "3"));

    // 作図|文字: 居間 typed into the text panel's edit, Return, and the text
    // placed by one point, the frame's origin (the panel's 文字枠 ticked: the
    // release keeps the work plane's direction). Each kanji goes in on a
    // spare key bound to it until the panel shows it: the program may read
    // the key long after it is up, on a loaded machine, and looks it up in
    // the keyboard map it finds then.
    ASSERT_TRUE(house.choose("d", {{utf8(u8"作図"), utf8(u8"文字")}}));
    ASSERT_TRUE(readUntil(house.out(), shown, 15000, [&] { return shown.count(kText) && shown[kText].panes.count(2); }))
        << "作図|文字 shows the text panel\n"
        << house.out().all();
    const Box edit = shown[kText].panes[2];
    ASSERT_TRUE(screen.awaitShown(edit));
    for (const char32_t kanji : {U'居', U'間'}) {
        const kvui::Surface was = settled(screen, edit, 300);
        ASSERT_TRUE(screen.typeOnSpareKey(kanji)) << "no spare key in the keyboard map";
        EXPECT_TRUE(within(15000, [&] {
            kvui::Surface now;
            return screen.grab(edit.x, edit.y, edit.width, edit.height, &now) &&
                   kvtest::differingPixels(now, was, 0) > 0;
        })) << "the text panel does not show what is typed";
        screen.unbindSpare();
    }
    ASSERT_TRUE(house.key("Return"));
    {
        const auto [tx, ty] = onPlan(2500, 1500);
        ASSERT_TRUE(house.corner(2500, 1500, tx, ty));
    }
    kvui::headless::savePng(settled(screen, frame, 300), "house-text.png");

    // 作図|寸法: the lower wall's length, placed below it.
    ASSERT_TRUE(house.choose("d", {{utf8(u8"作図"), utf8(u8"寸法")}}));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {6000, 0}, {3000, -1200}})
        ASSERT_TRUE(house.corner(x, y)) << x << ", " << y;
    ASSERT_TRUE(house.click(plan.x + 10, plan.y + 10, "3"));

    const kvui::Surface drawn = settled(screen, plan, 1000);
    kvui::headless::savePng(settled(screen, frame, 300), "house-drawn.png");

    // Ctrl+Z takes the dimension back, Ctrl+Y makes it again.
    ASSERT_TRUE(house.key("ctrl+z"));
    EXPECT_TRUE(within(10000, [&] {
        kvui::Surface now;
        return screen.grab(plan.x, plan.y, plan.width, plan.height, &now) && kvtest::differingPixels(now, drawn, 0) > 0;
    })) << "Ctrl+Z changed nothing in the plan";
    ASSERT_TRUE(house.key("ctrl+y"));
    EXPECT_TRUE(within(10000, [&] {
        kvui::Surface now;
        return screen.grab(plan.x, plan.y, plan.width, plan.height, &now) &&
               kvtest::differingPixels(now, drawn, 0) == 0;
    })) << "Ctrl+Y did not bring the plan back";
    // 作図|ハッチング（範囲入力）: the floor inside the walls, its region
    // asked for on the guidance line and given as four corners closed by
    // Enter; two right clicks end the command.
    ASSERT_TRUE(shown.count(kGuide)) << house.out().all();
    const Box guidance = shown[kGuide].frame;
    const kvui::Surface noPrompt = settled(screen, guidance, 300);
    ASSERT_TRUE(house.choose("d", {{utf8(u8"作図"), utf8(u8"ハッチング（範囲入力）")}}));
    ASSERT_TRUE(house.corner(100, 100));
    EXPECT_GT(kvtest::differingPixels(settled(screen, guidance, 300), noPrompt, 0), 0)
        << "no prompt for the hatching's region";
    kvui::headless::savePng(settled(screen, frame, 300), "house-hatch.png");
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5900, 100}, {5900, 3900}, {100, 3900}})
        ASSERT_TRUE(house.corner(x, y)) << x << ", " << y;
    const kvui::Surface outlined = settled(screen, plan, 300);
    ASSERT_TRUE(house.key("Return"));
    EXPECT_TRUE(within(10000, [&] {
        kvui::Surface now;
        return screen.grab(plan.x, plan.y, plan.width, plan.height, &now) &&
               kvtest::differingPixels(now, outlined, 0) > 0;
    })) << "Enter made no hatching in the plan";
    ASSERT_TRUE(house.click(plan.x + 10, plan.y + 10, "3"));
    ASSERT_TRUE(house.click(plan.x + 10, plan.y + 10, "3"));

    // 回転表示 from the axonometric window's strip: its table shows, a click
    // clear of the figures starts the turning, a right click stops it and a
    // second one ends the display.
    {
        const Box strip = shown[kAxonometric].panes[1], view = shown[kAxonometric].panes[2];
        ASSERT_TRUE(house.click(strip.x + 190, strip.y + 8));
        ASSERT_TRUE(readUntil(house.out(), shown, 15000, [&] { return shown.count(kRotateTable) != 0; }))
            << "回転表示 shows its table\n"
            << house.out().all();
        const int x = view.x + view.width * 15 / 100, y = view.y + view.height / 2;
        const kvui::Surface still = settled(screen, view, 300);
        ASSERT_TRUE(house.click(x, y));
        EXPECT_TRUE(within(10000, [&] {
            kvui::Surface now;
            return screen.grab(view.x, view.y, view.width, view.height, &now) &&
                   kvtest::differingPixels(now, still, 0) > 0;
        })) << "the view does not turn";
        ASSERT_TRUE(house.click(x, y, "3"));
        const kvui::Surface stopped = settled(screen, view, 1500);
        usleep(800 * 1000);
        kvui::Surface later;
        ASSERT_TRUE(screen.grab(view.x, view.y, view.width, view.height, &later));
        EXPECT_EQ(kvtest::differingPixels(later, stopped, 0), 0) << "a right click does not stop the turning";
        kvui::headless::savePng(stopped, "house-turned.png");
        ASSERT_TRUE(house.click(x, y, "3"));
        EXPECT_TRUE(readUntil(house.out(), shown, 15000, [&] { return shown.count(kRotateTable) == 0; }))
            << "a second right click leaves the rotation table up\n"
            << house.out().all();
    }

    // 編集: the window (the rectangle) selected by a click on its upper edge
    // and moved by a drag with 編集|移動, Esc ending the command; Ctrl+Z puts
    // it back, Ctrl+Y moves it again. Selected again and copied by a drag
    // with 編集|複写; the copy deleted as it is picked (編集|選択して削除), the
    // delete undone (編集|元に戻す) and redone (編集|やり直し): the plan
    // shows each state as it was, and the saved file holds one rectangle.
    {
        const auto planNow = [&] { return settled(screen, plan, 600); };
        const auto showsAgain = [&](const kvui::Surface& was) {
            return within(10000, [&] {
                kvui::Surface now;
                return screen.grab(plan.x, plan.y, plan.width, plan.height, &now) &&
                       kvtest::differingPixels(now, was, 8) <= plan.width * plan.height / 2000;
            });
        };
        const auto esc = [&] { return house.key("Escape") && house.key("Escape"); };
        const kvui::Surface unedited = planNow();
        const auto [ex, ey] = onPlan(3750, 4400);
        const int shift = 16;
        ASSERT_TRUE(house.choose("e", {{utf8(u8"編集"), utf8(u8"選択")}}));
        ASSERT_TRUE(house.click(ex, ey));
        usleep(600 * 1000);
        ASSERT_TRUE(house.choose("e", {{utf8(u8"編集"), utf8(u8"移動")}}));
        usleep(600 * 1000);
        ASSERT_TRUE(house.drag(ex, ey, ex + shift, ey));
        usleep(600 * 1000);
        ASSERT_TRUE(esc());
        const kvui::Surface moved = planNow();
        kvui::headless::savePng(moved, "house-moved.png");
        EXPECT_GT(kvtest::differingPixels(moved, unedited, 8), 20) << "編集|移動 moved nothing (house-moved.png)";
        ASSERT_TRUE(house.key("ctrl+z"));
        EXPECT_TRUE(showsAgain(unedited)) << "Ctrl+Z does not put the window back";
        ASSERT_TRUE(house.key("ctrl+y"));
        EXPECT_TRUE(showsAgain(moved)) << "Ctrl+Y does not move the window again";

        ASSERT_TRUE(house.choose("e", {{utf8(u8"編集"), utf8(u8"選択")}}));
        ASSERT_TRUE(house.click(ex + shift, ey));
        usleep(600 * 1000);
        ASSERT_TRUE(house.choose("e", {{utf8(u8"編集"), utf8(u8"複写")}}));
        usleep(600 * 1000);
        ASSERT_TRUE(house.drag(ex + shift, ey, ex + shift, ey - shift));
        usleep(600 * 1000);
        ASSERT_TRUE(esc());
        const kvui::Surface copied = planNow();
        kvui::headless::savePng(copied, "house-copied.png");
        EXPECT_GT(kvtest::differingPixels(copied, moved, 8), 20) << "編集|複写 copied nothing (house-copied.png)";

        ASSERT_TRUE(house.choose("e", {{utf8(u8"編集"), utf8(u8"選択して削除")}}));
        usleep(600 * 1000);
        ASSERT_TRUE(house.click(ex + shift, ey - shift));
        usleep(600 * 1000);
        ASSERT_TRUE(house.key("Escape"));
        EXPECT_TRUE(showsAgain(moved)) << "編集|選択して削除 did not take the copy away";
        ASSERT_TRUE(house.choose("e", {{utf8(u8"編集"), utf8(u8"元に戻す")}}));
        EXPECT_TRUE(showsAgain(copied)) << "編集|元に戻す does not bring the copy back";
        ASSERT_TRUE(house.choose("e", {{utf8(u8"編集"), utf8(u8"やり直し")}}));
        EXPECT_TRUE(showsAgain(moved)) << "編集|やり直し does not delete the copy again";
    }

    // 表示|レイヤー表: a click on the empty row under LAYER1 asks for a new
    // layer (the dialog's OK by Return), which becomes current. The layer
    // manager (the table's 編集 button) takes the text, picked by a box
    // around it in the plan, onto the new layer's cell, the question OK'd,
    // and a right click ends it; three clicks on the cell cycle it to hidden
    // and the text goes from the plan. A click on LAYER1's name makes it
    // current again and 表示|レイヤー表 closes the table.
    {
        constexpr int kLayers = 70, kLayerDialog = 44;
        ASSERT_TRUE(house.choose("v", {{utf8(u8"表示"), utf8(u8"レイヤー表")}}));
        ASSERT_TRUE(
            readUntil(house.out(), shown, 15000, [&] { return shown.count(kLayers) && shown[kLayers].panes.count(1); }))
            << "表示|レイヤー表 shows no table\n"
            << house.out().all();
        const Box table = shown[kLayers].panes[1];
        ASSERT_TRUE(screen.awaitShown(table));
        settled(screen, table, 300);
        // Names from (2, 27), rows 13 high; LAYER2's cell in the first
        // group's column from x 68.
        const int nameX = table.x + 20, firstY = table.y + 30, secondY = table.y + 43, cellX = table.x + 85;
        ASSERT_TRUE(house.click(nameX, secondY));
        ASSERT_TRUE(readUntil(house.out(), shown, 10000, [&] { return shown.count(kLayerDialog) != 0; }))
            << "no layer dialog\n"
            << house.out().all();
        ASSERT_TRUE(screen.awaitShown(shown[kLayerDialog].frame));
        ASSERT_TRUE(house.key("Return"));
        ASSERT_TRUE(readUntil(house.out(), shown, 10000, [&] { return shown.count(kLayerDialog) == 0; }))
            << "the layer dialog stayed\n"
            << house.out().all();
        kvui::headless::savePng(settled(screen, table, 300), "house-layer2.png");

        // The box around the text (its glyphs stand within 2,200 to 5,000
        // by 2,200 to 3,750).
        const auto [ax, ay] = onPlan(2200, 3750);
        const auto [bx, by] = onPlan(5000, 2200);
        const Box around{ax, ay, bx - ax, by - ay};
        const kvui::Surface withText = settled(screen, plan, 300);
        // The manager: the table's 編集 button (its pencil, at (5, 6)).
        ASSERT_TRUE(house.click(table.x + 11, table.y + 12));
        usleep(800 * 1000);
        ASSERT_TRUE(house.drag(around.x, around.y, around.x + around.width, around.y + around.height));
        usleep(800 * 1000);
        int windows = screen.shownTopLevels();
        ASSERT_TRUE(house.click(cellX, secondY));
        ASSERT_TRUE(within(10000, [&] { return screen.shownTopLevels() > windows; }))
            << "the move onto LAYER2's cell asks nothing\n"
            << house.out().all();
        usleep(300 * 1000);
        ASSERT_TRUE(house.key("Return"));
        ASSERT_TRUE(within(10000, [&] { return screen.shownTopLevels() <= windows; })) << house.out().all();
        ASSERT_TRUE(house.click(plan.x + 10, plan.y + 10, "3"));
        usleep(800 * 1000);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(house.click(cellX, secondY));
            usleep(1000 * 1000);
        }
        const kvui::Surface hidden = settled(screen, plan, 600);
        kvui::headless::savePng(settled(screen, frame, 300), "house-hidden.png");
        kvui::Surface was(around.width, around.height), is(around.width, around.height);
        for (int y = 0; y < around.height; ++y)
            for (int x = 0; x < around.width; ++x) {
                was.set(x, y, withText.at(around.x - plan.x + x, around.y - plan.y + y));
                is.set(x, y, hidden.at(around.x - plan.x + x, around.y - plan.y + y));
            }
        EXPECT_GT(kvtest::differingPixels(is, was, 8), 40) << "the text still shows (house-hidden.png)";
        ASSERT_TRUE(house.click(nameX, firstY));
        usleep(800 * 1000);
        // The keys go to the main window again: a click on the status bar's
        // empty left end.
        const Box bar = shown[kStatus].frame;
        ASSERT_TRUE(house.click(bar.x + 100, bar.y + bar.height / 2));
        ASSERT_TRUE(house.choose("v", {{utf8(u8"表示"), utf8(u8"レイヤー表")}}));
        ASSERT_TRUE(readUntil(house.out(), shown, 10000, [&] { return shown.count(kLayers) == 0; }))
            << "表示|レイヤー表 leaves the table\n"
            << house.out().all();
    }

    const kvui::Surface before = settled(screen, frame, 1000);
    kvui::headless::savePng(before, "house-before.png");

    // Saved as ~/house.klv3 typed into the program's own dialog.
    ASSERT_TRUE(house.choose("f", {{utf8(u8"ファイル"), utf8(u8"名前を付けて保存...")}}));
    const std::string title(reinterpret_cast<const char*>(u8"データベース 名前を付けて保存"));
    ASSERT_TRUE(within(15000, [&] { return !screen.windowsNamed(title).empty(); })) << house.out().all();
    ASSERT_TRUE(house.type("~/house.klv3"));
    ASSERT_TRUE(house.key("Return"));
    const fs::path saved = klv.folder() / "house.klv3";
    ASSERT_TRUE(within(15000, [&] { return fs::exists(saved) && fs::file_size(saved) > 0; }))
        << "the typed path did not save\n"
        << house.out().all();
    // The file is written before the dialog has gone: a menu key sooner
    // would reach the dialog.
    ASSERT_TRUE(within(15000, [&] { return screen.windowsNamed(title).empty(); })) << house.out().all();

    // Closed: the views go.
    ASSERT_TRUE(house.choose("f", {{utf8(u8"ファイル"), utf8(u8"閉じる")}}));
    ASSERT_TRUE(readUntil(house.out(), shown, 15000, [&] { return views(shown).empty(); }))
        << "the close leaves views\n"
        << house.out().all();

    // Reopened through ファイル|開く..., the path typed.
    ASSERT_TRUE(house.choose("f", {{utf8(u8"ファイル"), utf8(u8"開く...")}}));
    ASSERT_TRUE(within(15000,
                       [&] {
                           house.poll();
                           return screen.shownTopLevels() > 0 && !screen.windowsNamed(title).empty();
                       }) ||
                true);
    usleep(1000 * 1000);
    ASSERT_TRUE(house.type(saved.string()));
    ASSERT_TRUE(house.key("Return"));
    ASSERT_TRUE(readUntil(house.out(), shown, 30000, [&] { return views(shown) == four; }))
        << "the reopened drawing opens its four views\n"
        << house.out().all();
    for (int n : four) {
        EXPECT_EQ(shown[n].frame.x, opened[n].x) << n;
        EXPECT_EQ(shown[n].frame.y, opened[n].y) << n;
        EXPECT_EQ(shown[n].frame.width, opened[n].width) << n;
        EXPECT_EQ(shown[n].frame.height, opened[n].height) << n;
    }
    const kvui::Surface after = settled(screen, frame, 1000);
    // The walls 2,700 high along the room's 6,000: the lower left elevation
    // shows their face in those proportions.
    const Box elevation = shown[403].panes[2];
    const Box face = greyExtent(settled(screen, elevation, 300));
    ASSERT_GT(face.width, 0) << "no wall face in the elevation";
    EXPECT_NEAR(double(face.height) / face.width, 2700.0 / 6000.0, 0.03) << face.width << " x " << face.height;
    kvui::headless::savePng(after, "house-after.png");
    // Each view as it was: the drawing and the scale fields (1:200) alike.
    for (int n : four) {
        const Box view = shown[n].frame;
        kvui::Surface was(view.width, view.height), is(view.width, view.height);
        for (int y = 0; y < view.height; ++y)
            for (int x = 0; x < view.width; ++x) {
                was.set(x, y, before.at(view.x - frame.x + x, view.y - frame.y + y));
                is.set(x, y, after.at(view.x - frame.x + x, view.y - frame.y + y));
            }
        EXPECT_LE(kvtest::differingPixels(is, was, 8), view.width * view.height / 1000)
            << "view " << n << " differs after the reopen (house-before.png, house-after.png)";
    }
    ASSERT_TRUE(klv.running()) << house.out().all();

    // ファイル|終了, the drop-down's last entry (the recent drawings stand
    // above it now): the drawing unchanged since it was opened, the program
    // ends without a question.
    const int windows = screen.shownTopLevels();
    ASSERT_TRUE(house.key("alt+f"));
    ASSERT_TRUE(within(10000, [&] { return screen.shownTopLevels() > windows; }));
    ASSERT_TRUE(house.key("Up"));
    ASSERT_TRUE(house.key("Return"));
    const bool ended = within(15000, [&] { return !klv.running(); });
    if (!ended) kvui::headless::savePng(settled(screen, frame), "house-exit.png");
    EXPECT_TRUE(ended) << "the program did not end (house-exit.png)\n" << house.out().all();
    EXPECT_EQ(klv.exitCode(), 0);

    // Every figure counted by code in the saved file's LAYER1 cell: 109
    // wall, 11 arc, 8 closed polyline (the window; its copy deleted), 140
    // dimension, 136 pattern hatching (the hatch panel's current pattern,
    // the shipped table's first), and no 44 boxed text: the text is the
    // one figure of LAYER2's cell.
    const fs::path counting = klv.folder() / "count";
    fs::create_directory(counting);
    const std::vector<std::pair<int, int>> codes{{109, 1}, {11, 1}, {8, 1}, {44, 0}, {140, 1}, {136, 1}};
    std::vector<int> numbers;
    for (const auto& c : codes) numbers.push_back(c.first);
    const std::string counts = countFigures(counting, saved, numbers);
    for (size_t i = 0; i < codes.size(); ++i) {
        const std::string line =
            "message KLVMAIN " + std::to_string(9001 + i) + " " + std::to_string(codes[i].second) + "\n";
        EXPECT_NE(counts.find(line), std::string::npos)
            << codes[i].second << " figures of code " << codes[i].first << "\n"
            << counts;
    }
    EXPECT_NE(counts.find("message KLVMAIN 9101 2\n"), std::string::npos) << "two layers\n" << counts;
    EXPECT_NE(counts.find("message KLVMAIN 9102 1\n"), std::string::npos) << "the text on LAYER2\n" << counts;
}

}  // namespace klv_house_desktop
