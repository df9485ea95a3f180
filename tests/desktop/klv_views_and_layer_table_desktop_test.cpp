// klv on a virtual X server: the strip ウィンドウ's first buttons open view
// windows, each frame captioned with its label and scale, and the layer
// table (sub-window 70) shows its rows in the shipped table colours: the
// layer names in black (116) on cells of 125 (240, 240, 240), the current
// layer and group in 113 (255, 230, 150), and a click on the empty row
// below the last layer opens the layer dialog (sub-window 44), its meanings
// in the panels' stand-ins of those colours (black on white, the selection
// yellow), whose Enter makes the offered layer there, current and shown in
// 113.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "kvui/headless.h"
#include "xclient.h"

namespace klv_views_and_layer_table_desktop {

namespace fs = std::filesystem;

using klvtest::Box;
using klvtest::readUntil;
using klvtest::Shown;

// The shipped table's entries 113 (the current row and column) and 125 (cells).
constexpr uint32_t kCurrent = 0xFFE696, kCell = 0xF0F0F0;

// The pixels of a grab of exactly this colour (0xRRGGBB) inside the box
// (coordinates of the grab).
int count(const kvui::Surface& s, uint32_t rgb, const Box& in)
{
    int n = 0;
    for (int y = in.y; y < in.y + in.height && y < s.height; ++y)
        for (int x = in.x; x < in.x + in.width && x < s.width; ++x)
            if ((s.pixels[static_cast<size_t>(y) * s.width + x] & 0xFFFFFF) == rgb) ++n;
    return n;
}

TEST(KlvLayerTableDesktop, TheTableShowsItsLayerNamesAndAClickOnAnEmptyRowMakesANewLayer)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path program = klvtest::installProgram(klv.folder(), "INT R;\nNEW R;\nB1TOOL; LAYERBAR; END;\n");
    ASSERT_TRUE(klv.start(program, "layer-table-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] { return shown.count(70) && shown[70].panes.count(1); });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << "no layer table\n" << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    const Box pane = shown[70].panes[1];

    // The layer names' column (x 2 to 56, from y 27 a row of 13 pixels):
    // LAYER1 in its first row, current, so on 113; rows of 125 below it.
    const Box names{2, 27, 54, 4 * 13};
    kvui::Surface table;
    // Polled until the table has painted its cells.
    const bool drawn = klvtest::within(10000, [&] {
        return screen.grab(pane.x, pane.y, pane.width, pane.height, &table) && count(table, 0x000000, names) > 20 &&
               count(table, kCurrent, names) > 50 && count(table, kCell, names) > 100;
    });
    kvui::headless::savePng(table, "layer-table.png");
    EXPECT_TRUE(drawn) << "no layer name in black, current layer in 113 or cells of 125 below it (layer-table.png)";

    // The second row of the names' column holds no layer: a click there asks
    // for a new one.
    screen.click(pane.x + names.x + 20, pane.y + names.y + 13 + 6);
    ASSERT_TRUE(readUntil(out, shown, 10000, [&] { return shown.count(44) != 0 && shown[44].panes.count(1); }))
        << "the click opened no layer dialog\n"
        << out.all();
    // The dialog's meaning list (field 2 at (4, 22), six rows of 104 x 16)
    // in the table's stand-in colours: black names on white cells, the
    // selected meaning (the first, "－") on yellow.
    const Box dialog = shown[44].panes[1];
    const Box list{4, 22, 104, 96};
    kvui::Surface fields;
    const bool painted = klvtest::within(10000, [&] {
        return screen.grab(dialog.x, dialog.y, dialog.width, dialog.height, &fields) &&
               count(fields, 0xFFFFFF, list) > 3000 && count(fields, 0xFFFF00, list) > 800 &&
               count(fields, 0x000000, list) > 40;
    });
    kvui::headless::savePng(fields, "layer-dialog.png");
    EXPECT_TRUE(painted)
        << "the dialog's fields are not white with black text and a yellow selection (layer-dialog.png)";
    screen.pressKey("Return");
    ASSERT_TRUE(readUntil(out, shown, 10000, [&] { return shown.count(44) == 0; })) << "the layer dialog stayed\n"
                                                                                    << out.all();
    const Box first{names.x, names.y, names.width, 12}, second{names.x, names.y + 13, names.width, 12};
    const bool moved = klvtest::within(10000, [&] {
        return screen.grab(pane.x, pane.y, pane.width, pane.height, &table) && count(table, kCurrent, second) > 50 &&
               count(table, kCurrent, first) == 0;
    });
    kvui::headless::savePng(table, "layer-table-new.png");
    EXPECT_TRUE(moved) << "the new layer is not the current one in the second row (layer-table-new.png)";
    EXPECT_GT(count(table, 0x000000, second), 20) << "no name in the second row";
}

// A right click on a layer's name opens the popup of the layer command
// (POPLAYER) at the pointer: the button's release and the way into it over
// the table leave it open, and its first item, レイヤー生成, asks for a new
// layer in the layer dialog (44).
TEST(KlvLayerTableDesktop, ARightClickOnALayerNameOpensItsPopupWhoseFirstItemMakesALayer)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path program = klvtest::installProgram(klv.folder(), "INT R;\nNEW R;\nB1TOOL; LAYERBAR; END;\n");
    ASSERT_TRUE(klv.start(program, "layer-popup-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] { return shown.count(70) && shown[70].panes.count(1); });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << "no layer table\n" << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    const Box pane = shown[70].panes[1];
    ASSERT_TRUE(screen.awaitShown(pane));
    // The start's other windows (status bar, key-in) report first.
    readUntil(out, shown, 1000, [] { return false; });
    const std::map<int, Shown> before = shown;
    int popup = 0;
    auto popupShown = [&] {
        for (const auto& [n, w] : shown)
            if (!before.count(n) && w.panes.count(1)) popup = n;
        return popup != 0;
    };
    // LAYER1's name: the first row of the names' column.
    const int x = pane.x + 22, y = pane.y + 27 + 6;
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"mousemove", std::to_string(x), std::to_string(y), "click", "3"}));
    ASSERT_TRUE(readUntil(out, shown, 10000, popupShown)) << "the right click opened no popup\n" << out.all();
    const Box menu = shown[popup].panes[1];
    EXPECT_LE(std::abs(menu.x - x), 40) << "the popup opens at the pointer";
    // Into its first item by way of the table, as a hand goes.
    const int ix = menu.x + menu.width / 2, iy = menu.y + 8;
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"mousemove", std::to_string(x), std::to_string(iy - 20), "sleep", "0.2",
                                             "mousemove", std::to_string(ix), std::to_string(iy), "sleep", "0.3"}));
    bool gone = false;
    readUntil(out, shown, 500, [&] { return gone = shown.count(popup) == 0; });
    ASSERT_FALSE(gone) << "the popup closed before a pick\n" << out.all();
    kvui::Surface open;
    if (screen.grab(pane.x, pane.y, menu.x + menu.width - pane.x + 10, menu.y + menu.height - pane.y + 10, &open))
        kvui::headless::savePng(open, "layer-popup.png");
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"click", "1"}));
    EXPECT_TRUE(readUntil(out, shown, 10000, [&] { return shown.count(44) != 0 && shown.count(popup) == 0; }))
        << "レイヤー生成 asked for no layer\n"
        << out.all();
    screen.pressKey("Escape");
}

// The strip ウィンドウ (ツール|ウィンドウ) opened from the start file: each of
// its first three buttons (a plan, an elevation and an axonometric view)
// opens a free view window beside those before it.
TEST(KlvWindowStripDesktop, ItsFirstThreeButtonsEachOpenAViewWindow)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path program =
        klvtest::installProgram(klv.folder(), "CHAR M*12;\nM = 'ウィンドウt';\nMENUOPEN M;\nINT R;\nNEW R;\n");
    ASSERT_TRUE(klv.start(program, "window-strip-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    int strip = 0;
    auto stripShown = [&] {
        for (const auto& [n, w] : shown)
            if (w.title == "ウィンドウt" && w.panes.count(1)) strip = n;
        return strip != 0;
    };
    const bool started = readUntil(out, shown, 30000, stripShown);
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << "no strip ウィンドウ\n" << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    const Box buttons = shown[strip].panes[1];
    auto views = [&] {
        int n = 0;
        for (const auto& entry : shown) n += entry.first > 400 && entry.first <= 500 ? 1 : 0;
        return n;
    };
    ASSERT_EQ(views(), 0);
    // A cell of 35 x 20 a button, after the grip.
    for (int button = 0; button < 3; ++button) {
        screen.click(buttons.x + 27 + 35 * button, buttons.y + 10);
        EXPECT_TRUE(readUntil(out, shown, 10000, [&] { return views() == button + 1; }))
            << "button " << button + 1 << " opened no view window\n"
            << out.all();
    }
    // Each frame's caption holds its label and scale ("平面 0    1/100"):
    // text across the band right of the frame's icon, where an empty
    // caption is one colour.
    for (const auto& [n, w] : shown) {
        if (n <= 400 || n > 500) continue;
        SCOPED_TRACE(n);
        ASSERT_TRUE(screen.awaitShown(w.frame));
        const Box band{w.frame.x + 24, w.frame.y + 4, 110, 12};
        kvui::Surface caption;
        const bool captioned = klvtest::within(10000, [&] {
            if (!screen.grab(band.x, band.y, band.width, band.height, &caption)) return false;
            const uint32_t ground = caption.at(caption.width - 1, 0) & 0xFFFFFF;
            return caption.width * caption.height - count(caption, ground, {0, 0, band.width, band.height}) > 30;
        });
        kvui::headless::savePng(caption, "window-strip-caption-" + std::to_string(n) + ".png");
        EXPECT_TRUE(captioned) << "the frame's caption is empty\n" << out.all();
    }
}

}  // namespace klv_views_and_layer_table_desktop
