// The tables of running commands on a display under a window manager, as a
// user works with them.
//
// The parameter table (sub-window 290) of the wall command, started by the
// start file: a window of its own that the manager decorates and closes. A
// click on the value of 高さ (row 3) opens the numeric pad with the cell
// sunk; 2700 typed on the keyboard and Enter close the pad and leave the
// value in the cell; the manager's close takes the table away while the
// command goes on.
//
// The rotation display on a solid (a user library files it before the
// four-window layout opens): the strip button 回転表示 of the axonometric
// window opens the rotation table (188); a click in the window starts the
// turning; the menu bar still drops 表示 down while it turns; a right click
// stops it and a second one ends the display and takes the table away.
//
// The tables of three figure commands in a row, chosen from the menu bar
// with the keyboard while the one before waits: 作図|壁, 作図|板|厚さ付き板
// (two rows, laid out by the parts' table with fields of its own) and
// 作図|柱体, whose table is laid out again from its stored definition: its
// three rows show their values, and a value typed into 高さ is taken.
//
// Grabs are kept in the test's folder as "tables-*.png", the program's
// output as "tables-*-output.txt".
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "xclient.h"

namespace klv_tables_desktop {

using klvtest::Box;
using klvtest::readUntil;
using klvtest::Shown;
using klvtest::takeReport;
using klvtest::within;

constexpr int kMain = 151, kTable = 290, kPad = 60, kRotateTable = 188;

// The menu data is UTF-8; the sources' plain literals are not.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Reads what reports have come, without waiting.
void readWaiting(klvtest::LineReader& out, std::map<int, Shown>& shown)
{
    std::string line;
    while (out.next(&line, 1)) takeReport(line, shown);
}

bool click(const klvtest::KlvOnDisplay& klv, int x, int y, const char* button = "1")
{
    return klvtest::xdotool(klv.env(), {"mousemove", std::to_string(x), std::to_string(y), "click", button});
}

// Whether the rectangle holds dark pixels (text on a light face).
bool holdsText(const kvui::Surface& shot)
{
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t p = shot.at(x, y) & 0xFFFFFF;
            if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60) return true;
        }
    return false;
}

// The box's pixels once they hold still for stillMs, or the last grab.
kvui::Surface settled(klvtest::XClient& screen, const Box& b, int stillMs = 600)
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

TEST(KlvTablesDesktop, TheParameterTableTakesTheFocusKeepsWhatIsTypedAndClosesLikeAWindow)
{
    klvtest::KlvOnDisplay klv(true);
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const auto program = klvtest::installProgram(
        klv.folder(), "INT R; NEW R; B1TOOL; AWMAIN; AWOPEN 10000; END; CREATE; WALLHB; PLINE;\n");
    ASSERT_TRUE(klv.start(program, "tables-parameters-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(
        out, shown, 30000, [&] { return shown.count(kMain) && shown.count(kTable) && shown[kTable].panes.count(1); });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    const Box rows = shown[kTable].panes[1];
    ASSERT_TRUE(screen.awaitShown(rows)) << out.all();
    const std::vector<unsigned long> named = screen.windowsNamed(reinterpret_cast<const char*>(u8"パラメーター"));
    ASSERT_EQ(named.size(), 1u) << "the table is a window of its own with its caption\n" << out.all();

    // The value cell of 高さ: row 3 (y 31-44, 15 a row) of the values at x 81-141.
    const Box cell{rows.x + 81, rows.y + 31, 60, 13};
    ASSERT_TRUE(click(klv, cell.x + 30, cell.y + 6));
    ASSERT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kPad) != 0; })) << out.all();
    ASSERT_TRUE(screen.awaitShown(shown[kPad].frame)) << out.all();
    const kvui::Surface starting = settled(screen, cell);
    kvui::headless::savePng(starting, "tables-parameters-start.png");
    EXPECT_TRUE(holdsText(starting)) << "the cell shows its value while it is typed into\n" << out.all();
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"type", "--delay", "60", "2700"}));
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "Return"}));
    ASSERT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kPad) == 0; })) << "Enter ends the typing\n"
                                                                                      << out.all();
    const kvui::Surface taken = settled(screen, cell);
    kvui::headless::savePng(taken, "tables-parameters-taken.png");
    EXPECT_TRUE(holdsText(taken)) << "the cell shows the value taken\n" << out.all();
    EXPECT_NE(kvtest::differingPixels(taken, starting, 0), 0) << "2700.00 stands where 5000.00 stood";

    // The manager's close button: the table goes, the command goes on.
    screen.askToClose(named[0]);
    EXPECT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kTable) == 0; }))
        << "the table closes as a window does\n"
        << out.all();
    EXPECT_TRUE(klv.running()) << out.all();
}

TEST(KlvTablesDesktop, TheRotationShowsItsTableKeepsTheMenusLiveAndARightClickStopsIt)
{
    klvtest::KlvOnDisplay klv(true);
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const std::string definitions = (klv.folder() / "solid.def").string();
    std::ofstream(definitions) << "ADDCOM '" KLV_RECORDS_DIR
                                  "/klvfixture.dll', 'kvfixtureSolid', 'KLVMAIN', 'FIXSOLID'\n";
    const auto program = klvtest::installProgram(
        klv.folder(), "INT R;\nEXTDEF '" + definitions + "';\nNEW R; FIXSOLID; B1TOOL; AWMAIN; AWOPEN 10000;\n");
    ASSERT_TRUE(klv.start(program, "tables-rotation-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    constexpr int kAxonometric = 404;
    const bool started = readUntil(out, shown, 30000, [&] {
        return shown.count(kMain) && shown.count(kAxonometric) && shown[kAxonometric].panes.count(2);
    });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    const Box strip = shown[kAxonometric].panes[1], view = shown[kAxonometric].panes[2];
    ASSERT_TRUE(screen.awaitShown(view)) << out.all();
    settled(screen, view);

    // The strip's last button.
    ASSERT_TRUE(click(klv, strip.x + 192, strip.y + 7));
    ASSERT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kRotateTable) != 0; }))
        << "the rotation table opens\n"
        << out.all();
    const Box table = shown[kRotateTable].frame;
    EXPECT_GE(table.x, view.x - 2) << "in the window's lower left";
    EXPECT_LE(table.y + table.height, view.y + view.height + 2);

    // A click in the window starts the turning: the view changes.
    const Box picture{view.x + view.width / 2, view.y, view.width / 2, view.height / 2};
    kvui::Surface before;
    ASSERT_TRUE(screen.grab(picture.x, picture.y, picture.width, picture.height, &before));
    ASSERT_TRUE(click(klv, view.x + view.width / 2, view.y + view.height / 3));
    kvui::Surface now;
    EXPECT_TRUE(within(10000,
                       [&] {
                           return screen.grab(picture.x, picture.y, picture.width, picture.height, &now) &&
                                  kvtest::differingPixels(now, before, 0) > 0;
                       }))
        << "the view turns\n"
        << out.all();
    kvui::headless::savePng(now, "tables-rotation-turning.png");

    // The menu bar answers while the view turns.
    int windowsBefore = screen.shownTopLevels();
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "alt+v"}));
    EXPECT_TRUE(within(10000, [&] { return screen.shownTopLevels() > windowsBefore; }))
        << "表示 drops down while the view turns\n"
        << out.all();
    // The first Esc takes the drop-down away, the second leaves the bar.
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "Escape"}));
    EXPECT_TRUE(within(10000, [&] { return screen.shownTopLevels() <= windowsBefore; })) << out.all();
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "Escape"}));
    ASSERT_TRUE(screen.grab(picture.x, picture.y, picture.width, picture.height, &before));
    EXPECT_TRUE(within(10000,
                       [&] {
                           return screen.grab(picture.x, picture.y, picture.width, picture.height, &now) &&
                                  kvtest::differingPixels(now, before, 0) > 0;
                       }))
        << "the view turns on once the menu is closed\n"
        << out.all();

    // A right click stops it: the picture holds still.
    ASSERT_TRUE(click(klv, view.x + view.width / 2, view.y + view.height / 3, "3"));
    const kvui::Surface stopped = settled(screen, picture, 1500);
    kvui::Surface later;
    usleep(800 * 1000);
    ASSERT_TRUE(screen.grab(picture.x, picture.y, picture.width, picture.height, &later));
    EXPECT_EQ(kvtest::differingPixels(later, stopped, 0), 0) << "a right click stops the turning\n" << out.all();
    kvui::headless::savePng(stopped, "tables-rotation-stopped.png");

    // A second right click ends the display.
    ASSERT_TRUE(click(klv, view.x + view.width / 2, view.y + view.height / 3, "3"));
    EXPECT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kRotateTable) == 0; }))
        << "the display ends and its table goes\n"
        << out.all();
    EXPECT_TRUE(klv.running()) << out.all();
}

TEST(KlvTablesDesktop, TheTablesOfTheBoardAndThePrismAfterTheWallShowTheirValuesAndTakeTypedOnes)
{
    klvtest::KlvOnDisplay klv(true);
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const auto program = klvtest::installProgram(
        klv.folder(), "INT R; NEW R; B1TOOL; AWMAIN; AWOPEN 10000; END; CREATE; WALLHB; PLINE;\n");
    ASSERT_TRUE(klv.start(program, "tables-three-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(
        out, shown, 30000, [&] { return shown.count(kMain) && shown.count(kTable) && shown[kTable].panes.count(1); });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    ASSERT_TRUE(screen.awaitShown(shown[kTable].panes[1])) << out.all();
    const int wallHeight = shown[kTable].frame.height;

    // The board's table: laid out for its two rows, each with its value.
    ASSERT_TRUE(klvtest::chooseFromBar(klv.env(), screen, "d",
                                       {{utf8(u8"作図"), utf8(u8"板")}, {utf8(u8"板の作図"), utf8(u8"厚さ付き板")}}));
    ASSERT_TRUE(readUntil(
        out, shown, 15000,
        [&] { return shown.count(kTable) && shown[kTable].panes.count(1) && shown[kTable].frame.height < wallHeight; }))
        << "the board's table is laid out for its rows\n"
        << out.all();
    const Box board = shown[kTable].panes[1];
    const int boardHeight = shown[kTable].frame.height;
    ASSERT_TRUE(screen.awaitShown(board)) << out.all();
    for (int row = 0; row < 2; ++row) {
        const kvui::Surface value = settled(screen, {board.x + 82, board.y + 15 * row + 1, 58, 13});
        kvui::headless::savePng(value, "tables-three-board-" + std::to_string(row + 1) + ".png");
        EXPECT_TRUE(holdsText(value)) << "the board's row " << row + 1 << " shows its value\n" << out.all();
    }

    // The prism's table: laid out again for its three rows, each with its
    // value (the value column at x 80-142, rows 15 high, as the board's).
    ASSERT_TRUE(klvtest::chooseFromBar(klv.env(), screen, "d", {{utf8(u8"作図"), utf8(u8"柱体")}}));
    ASSERT_TRUE(readUntil(out, shown, 15000,
                          [&] {
                              return shown.count(kTable) && shown[kTable].panes.count(1) &&
                                     shown[kTable].frame.height > boardHeight;
                          }))
        << "the prism's table is laid out again\n"
        << out.all();
    const Box rows = shown[kTable].panes[1];
    ASSERT_TRUE(screen.awaitShown(rows)) << out.all();
    const auto valueCell = [&](int row) { return Box{rows.x + 82, rows.y + 15 * row + 1, 58, 13}; };
    for (int row = 0; row < 3; ++row) {
        const kvui::Surface value = settled(screen, valueCell(row));
        kvui::headless::savePng(value, "tables-three-prism-" + std::to_string(row + 1) + ".png");
        EXPECT_TRUE(holdsText(value)) << "the prism's row " << row + 1 << " shows its value\n" << out.all();
    }
    const kvui::Surface starting = settled(screen, valueCell(0));
    ASSERT_TRUE(click(klv, valueCell(0).x + 29, valueCell(0).y + 6));
    ASSERT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kPad) != 0; })) << out.all();
    ASSERT_TRUE(screen.awaitShown(shown[kPad].frame)) << out.all();
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"type", "--delay", "60", "200"}));
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "Return"}));
    ASSERT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kPad) == 0; })) << out.all();
    const kvui::Surface taken = settled(screen, valueCell(0));
    kvui::headless::savePng(taken, "tables-three-prism-taken.png");
    EXPECT_TRUE(holdsText(taken)) << "the cell shows the value taken\n" << out.all();
    EXPECT_NE(kvtest::differingPixels(taken, starting, 0), 0) << "200.00 stands where 5000.00 stood";
    EXPECT_TRUE(klv.running()) << out.all();
}

}  // namespace klv_tables_desktop
