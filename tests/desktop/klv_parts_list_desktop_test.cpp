// The parts list of a saved drawing on a display. A headless run of the
// program draws a rectangle and a circle, makes each a part through
// 部品|部品化, places the rectangle twice, replaces the second placement by
// the circle and saves the drawing (the steps of the end-to-end case of the
// two parts). klv then starts on the virtual display with the drawing opened
// by its start file, its windows brought back, and 部品配置 (CREATE2) asked
// for: once --report-windows shows the parts list (sub-window 3), its frame
// is grabbed when it holds still and compared with a reference picture
// (分類1's 部品1 a rectangle, 部品2 a circle). The grab is kept in the
// test's folder as "parts-list.png", the outputs as "parts-list-*.txt".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "xclient.h"

namespace klv_parts_list_desktop {

namespace fs = std::filesystem;

using klvtest::readUntil;
using klvtest::Shown;

constexpr int kMain = 151, kPartsList = 3;

std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The drawing of two parts made and saved headless; its path, empty when
// the run failed (*why its output).
fs::path makeDrawing(const fs::path& folder, std::string* why)
{
    fs::create_directories(folder);
    const fs::path program = klvtest::installProgram(folder, "INT R, E; NEW R; B1TOOL; ENVFILE 2, 0; B1TOOL;\n");
    fs::copy_file(fs::path(KLV_PROGRAM).parent_path() / "kanji12.vfd", program / "kanji12.vfd");
    const fs::path drawing = folder / "DB" / "parts.klv3";
    std::ofstream script(folder / "make.txt");
    script << "file " << KV_TEST_DATA "/parts-views.env\n"
           << utf8(u8"choose 作図|矩形\nclick 401 40 50\nclick 401 120 90\n")
           << utf8(u8"choose 作図|円\nclick 401 300 70\nclick 401 320 70\n")
           << utf8(u8"choose 部品|部品化\nclick 401 40 70\nkey 401 13\nclick 23:1 106 78\n")
           << utf8(u8"choose 部品|部品化\nclick 401 320 70\nkey 401 13\nclick 23:1 106 78\n")
           << utf8(u8"choose 作図|部品配置\nclick 3:1 34 79\nclick 401 200 190\nclick 401 300 190\n")
           << utf8(u8"choose 部品|部品置換\nclick 401 300 170\nkey 401 13\nclick 3:1 102 79\n") << "file "
           << drawing.string() << "\n"
           << utf8(u8"choose ファイル|名前を付けて保存\n");
    script.close();
    const fs::path output = folder / "make-output.txt";
    const std::string command = "cd '" + folder.string() + "' && env HOME='" + folder.string() + "' '" +
                                (program / "klv").string() + "' --backend=headless --script '" +
                                (folder / "make.txt").string() + "' > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    *why = "status " + std::to_string(status) + "\n" + klvtest::readAll(output.string());
    return status == 0 && fs::exists(drawing) ? drawing : fs::path();
}

TEST(KlvPartsListDesktop, TheSavedDrawingsPartsAreListedWithTheirPictures)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    std::string why;
    const fs::path drawing = makeDrawing(klv.folder() / "make", &why);
    ASSERT_FALSE(drawing.empty()) << why;
    std::ofstream("parts-list-make-output.txt") << why;
    const fs::path program = klvtest::installProgram(
        klv.folder(), "INT R, E; OPEN R, '" + drawing.string() + "'; B1TOOL; ENVLOAD E; END; CREATE2;\n");
    ASSERT_TRUE(klv.start(program, "parts-list-output.txt"));
    klvtest::LineReader& out = klv.out();
    std::map<int, Shown> shown;
    const bool started = readUntil(out, shown, 30000, [&] { return shown.count(kMain) != 0; });
    if (!started && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(started) << out.all();
    ASSERT_TRUE(readUntil(out, shown, 30000, [&] { return shown.count(kPartsList) != 0; })) << out.all();
    const klvtest::Box list = shown[kPartsList].frame;
    ASSERT_GT(list.width, 0);
    ASSERT_GT(list.height, 0);
    klvtest::XClient screen(klv.display());
    ASSERT_TRUE(screen.connected());
    ASSERT_TRUE(screen.awaitShown(list)) << "the list is not shown on the screen\n" << out.all();

    kvui::Surface shot, last;
    int stillFor = 0;
    klvtest::within(30000, [&] {
        if (!screen.grab(list.x, list.y, list.width, list.height, &shot)) return false;
        stillFor = kvtest::differingPixels(shot, last, 0) == 0 ? stillFor + 1 : 0;
        last = shot;
        return stillFor >= 8;
    });
    kvui::headless::savePng(shot, "parts-list.png");
    const std::string reference = KV_TEST_DATA "/parts-list.png";
    EXPECT_TRUE(kvtest::matchesReference(shot, reference, 8, list.width * list.height / 200)) << out.all();
    EXPECT_TRUE(klv.running()) << out.all();
}

}  // namespace klv_parts_list_desktop
