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
// Grabs are kept in the test's folder as "tables-*.png", the program's
// output as "tables-*-output.txt".
#include <gtest/gtest.h>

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

constexpr int kMain = 151, kTable = 290, kPad = 60;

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
    const bool started = readUntil(out, shown, 30000, [&] {
        return shown.count(kMain) && shown.count(kTable) && shown[kTable].panes.count(1);
    });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    const Box rows = shown[kTable].panes[1];
    ASSERT_TRUE(screen.awaitShown(rows)) << out.all();
    const std::vector<unsigned long> named = screen.windowsNamed(reinterpret_cast<const char*>(u8"パラメーター"));
    ASSERT_EQ(named.size(), 1u) << "the table is a window of its own with its caption\n" << out.all();

    // The value cell of 高さ: column 2 (x 102-200), row 3 (y 38-56) of the field at (2, 2).
    const Box cell{rows.x + 104, rows.y + 40, 94, 14};
    ASSERT_TRUE(click(klv, cell.x + 47, cell.y + 7));
    ASSERT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kPad) != 0; })) << out.all();
    ASSERT_TRUE(screen.awaitShown(shown[kPad].frame)) << out.all();
    const kvui::Surface starting = settled(screen, cell);
    kvui::headless::savePng(starting, "tables-parameters-start.png");
    EXPECT_TRUE(holdsText(starting)) << "the cell shows its value while it is typed into\n" << out.all();
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"type", "--delay", "60", "2700"}));
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "Return"}));
    ASSERT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kPad) == 0; }))
        << "Enter ends the typing\n" << out.all();
    const kvui::Surface taken = settled(screen, cell);
    kvui::headless::savePng(taken, "tables-parameters-taken.png");
    EXPECT_TRUE(holdsText(taken)) << "the cell shows the value taken\n" << out.all();
    EXPECT_NE(kvtest::differingPixels(taken, starting, 0), 0) << "2700.00 stands where 5000.00 stood";

    // The manager's close button: the table goes, the command goes on.
    screen.askToClose(named[0]);
    EXPECT_TRUE(readUntil(out, shown, 15000, [&] { return shown.count(kTable) == 0; }))
        << "the table closes as a window does\n" << out.all();
    EXPECT_TRUE(klv.running()) << out.all();
}

}  // namespace klv_tables_desktop
