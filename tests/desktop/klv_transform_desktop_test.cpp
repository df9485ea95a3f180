// The transform mode on a virtual X server: with the environment of the
// end-to-end transform cases (transform-views.env: model (0, 0) at pixel
// (200, 150) of the plan view, 25 units a pixel) and an open polyline
// (0, 0), (2000, 0), (2000, 1000), (0, 1000) filed by the user library at
// the start, 編集|変形 taken from the drop-down and a click on the first
// segment at (1000, 0) take the polyline into the mode: the desktop backend
// draws it in the highlight's grey with the picked segment marked, as the
// reference transform-polyline.png shows. The grab is kept in the test's
// folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "xclient.h"

namespace klv_transform_desktop {

namespace fs = std::filesystem;

using klvtest::Box;
using klvtest::readUntil;
using klvtest::Shown;
using klvtest::within;

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

int count(const kvui::Surface& s, uint32_t rgb)
{
    int n = 0;
    for (uint32_t p : s.pixels) n += (p & 0xFFFFFF) == rgb ? 1 : 0;
    return n;
}

TEST(KlvTransformDesktop, APolylineTakenIntoTheTransformModeIsDrawnInItsHighlight)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path definitions = klv.folder() / "shape.def";
    std::ofstream(definitions) << "ADDCOM '" KLV_RECORDS_DIR "/klvlayercmds.dll', 'kvpolyPut', 'KLVMAIN', 'POLYPUT'\n";
    const fs::path program = klvtest::installProgram(
        klv.folder(), "INT R, X1, Y1, X2, Y2, X3, Y3, X4, Y4;\nEXTDEF '" + definitions.string() +
                          "';\nNEW R; B1TOOL; ENVFILE 2, 1; END;\nX1 = 0; Y1 = 0; X2 = 2000; Y2 = 0; X3 = 2000; "
                          "Y3 = 1000; X4 = 0; Y4 = 1000; POLYPUT X1, Y1, X2, Y2, X3, Y3, X4, Y4;\n");
    fs::copy_file(fs::path(KV_TEST_DATA) / "transform-views.env", program / "KANKYOU.ENV",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(klv.start(program, "transform-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] { return shown.count(401) && shown[401].panes.count(2); });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << "no plan view\n" << out.all();
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());

    const Box plan = shown[401].panes[2];
    kvui::Surface view;
    // The polyline drawn: its three segments are about 200 pixels of white.
    ASSERT_TRUE(within(
        15000,
        [&] { return screen.grab(plan.x, plan.y, plan.width, plan.height, &view) && count(view, 0xFFFFFF) > 150; }))
        << "no polyline in the plan view\n"
        << out.all();
    const kvui::Surface before = view;

    ASSERT_TRUE(klvtest::chooseFromBar(klv.env(), screen, "e", {{utf8(u8"編集"), utf8(u8"変形")}}));
    screen.click(plan.x + 240, plan.y + 150);

    // The area once it changed and held still for a while, and, unless the
    // reference is being made, matches it.
    const std::string reference = KV_TEST_DATA "/transform-polyline.png";
    constexpr int kTolerance = 8;
    const int allowed = plan.width * plan.height / 200;
    kvui::Surface expected, last;
    const bool compare = !kvtest::updatingReferences() && kvui::headless::loadPng(reference, &expected);
    int stillFor = 0;
    const bool matched = within(20000, [&] {
        if (!screen.grab(plan.x, plan.y, plan.width, plan.height, &view)) return false;
        stillFor = view.pixels != before.pixels && view.pixels == last.pixels ? stillFor + 1 : 0;
        last = view;
        return stillFor >= 8 && (!compare || kvtest::matchesReference(view, reference, kTolerance, allowed));
    });
    kvui::headless::savePng(view, "transform-polyline.png");
    if (kvtest::updatingReferences()) kvui::headless::savePng(view, reference);
    EXPECT_TRUE(matched) << "the plan view is not as transform-polyline.png (see the grab in the test's folder)\n"
                         << out.all();
    ASSERT_TRUE(klv.running()) << out.all();
}

}  // namespace klv_transform_desktop
