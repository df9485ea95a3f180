// klv on a virtual X server draws in the shipped colour tables: with the
// environment of two view windows (KANKYOU.ENV, colours-views.env: the
// environment of the end-to-end colour case) and the layer table opened by
// the start file, a segment filed by the user library in colour number 3
// shows red in the plan view, and the layer table shows its names in black
// (116) on cells of 125, the current row and column in 113. The grabs are
// kept in the test's folder (colours-plan.png, colours-table.png).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "kvui/headless.h"
#include "xclient.h"

namespace klv_colours_desktop {

namespace fs = std::filesystem;

using klvtest::Box;
using klvtest::readUntil;
using klvtest::Shown;

// The shipped NORIXCOL entries 3 (red), 113 (the current row and column) and 125 (cells).
constexpr uint32_t kRed = 0xFF0000, kCurrent = 0xFFE696, kCell = 0xF0F0F0;

int count(const kvui::Surface& s, uint32_t rgb)
{
    int n = 0;
    for (uint32_t p : s.pixels) n += (p & 0xFFFFFF) == rgb ? 1 : 0;
    return n;
}

TEST(KlvColoursDesktop, ASegmentOfColourThreeIsRedAndTheLayerTableShowsItsTableColours)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path definitions = klv.folder() / "colours.def";
    std::ofstream(definitions) << "ADDCOM '" KLV_RECORDS_DIR "/klvlayercmds.dll', 'kvcolSeg', 'KLVMAIN', 'COLSEG'\n";
    const fs::path program = klvtest::installProgram(
        klv.folder(), "INT R, N;\nEXTDEF '" + definitions.string() +
                          "';\nNEW R; B1TOOL; ENVFILE 2, 1; LAYERBAR; END;\nN = 3; COLSEG N;\n");
    fs::copy_file(fs::path(KV_TEST_DATA) / "colours-views.env", program / "KANKYOU.ENV",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(klv.start(program, "colours-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] {
        return shown.count(70) && shown[70].panes.count(1) && shown.count(401) && shown[401].panes.count(2);
    });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << "no layer table or plan view\n" << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());

    const Box plan = shown[401].panes[2];
    kvui::Surface view;
    const bool red = klvtest::within(
        15000, [&] { return screen.grab(plan.x, plan.y, plan.width, plan.height, &view) && count(view, kRed) > 20; });
    kvui::headless::savePng(view, "colours-plan.png");
    EXPECT_TRUE(red) << "no red segment in the plan view (colours-plan.png)\n" << out.all();

    const Box table = shown[70].panes[1];
    kvui::Surface cells;
    const bool coloured = klvtest::within(10000, [&] {
        return screen.grab(table.x, table.y, table.width, table.height, &cells) && count(cells, kCell) > 1000 &&
               count(cells, kCurrent) > 50 && count(cells, 0x000000) > 20;
    });
    kvui::headless::savePng(cells, "colours-table.png");
    EXPECT_TRUE(coloured) << "the layer table is not in 125 with 113 and black texts (colours-table.png)";
    ASSERT_TRUE(klv.running()) << out.all();
}

}  // namespace klv_colours_desktop
