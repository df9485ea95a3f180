// klv on a virtual X server runs the shell: its main window (sub-window 151)
// appears with the program's caption, and the window manager's close ends the
// session and the program with exit code 0, after the save question when a
// drawing holds changes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "kvtest/tempdir.h"
#include "kvtest/xvfb.h"
#include "xclient.h"

namespace klv_shell_desktop {

using klvtest::readAll;
using klvtest::within;

TEST(KlvShellDesktop, MainWindowOpensAndClosingItEndsTheSession)
{
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();
    kvtest::TempDir dir;
    const std::string out = dir.file("stdout.txt");
    const std::filesystem::path program = klvtest::installProgram(dir.path(), "");
    const pid_t klv = kvtest::spawnProcess({(program / "klv").string(), "--backend=desktop"},
                                           {"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                            "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb"},
                                           out);
    ASSERT_GT(klv, 0);
    klvtest::XClient wm(x.display());
    ASSERT_TRUE(wm.connected());
    unsigned long frame = 0;
    const bool shown = within(30000, [&] { return (frame = wm.findWindow("Kelvane ")) != 0; });
    if (!shown && kvtest::waitForExit(klv, 100) == 6) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(shown) << readAll(out);
    wm.askToClose(frame);
    EXPECT_EQ(kvtest::waitForExit(klv, 30000), 0) << readAll(out);
}

// With a changed drawing open, the window manager's close asks the save
// question first (a box captioned with the program's name): Escape, its
// Cancel, keeps the program and the drawing as they were; Enter, its default
// Yes, saves the drawing and ends the session.
TEST(KlvShellDesktop, ClosingAsksToSaveAChangedDrawingFirst)
{
    kvtest::VirtualDisplay x;
    if (x.display().empty()) GTEST_SKIP() << "no virtual display: " << x.why();
    kvtest::TempDir dir;
    const std::string out = dir.file("stdout.txt"), house = dir.file("DB") + "/house.klv3";
    const std::string definitions = dir.file("records.def");
    std::ofstream(definitions) << "ADDCOM '" KLV_RECORDS_DIR "/klvrecords.dll', 'kvrecWrite', 'KLVMAIN', 'WRECS'\n";
    const std::filesystem::path program =
        klvtest::installProgram(dir.path(), "INT R, N;\nEXTDEF '" + definitions + "';\n"
                                            "NEW R; SAVEAS R, '" + house + "';\nN = 3; WRECS N;\n");
    const pid_t klv = kvtest::spawnProcess({(program / "klv").string(), "--backend=desktop"},
                                           {"DISPLAY=" + x.display(), "HOME=" + dir.path().string(),
                                            "XDG_RUNTIME_DIR=" + dir.path().string(), "QT_QPA_PLATFORM=xcb"},
                                           out);
    ASSERT_GT(klv, 0);
    auto running = [&] { return waitpid(klv, nullptr, WNOHANG) == 0; };
    klvtest::XClient wm(x.display());
    ASSERT_TRUE(wm.connected());
    unsigned long frame = 0;
    const bool shown = within(30000, [&] { return (frame = wm.findWindow("Kelvane [ " + house + " ] GROUP1 LAYER1 ")) != 0; });
    if (!shown && kvtest::waitForExit(klv, 100) == 6) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(shown) << readAll(out);
    const auto saved = std::filesystem::file_size(house);

    wm.askToClose(frame);
    ASSERT_TRUE(within(10000, [&] { return wm.findWindow("Kelvane") != 0; })) << readAll(out);
    wm.pressKey("Escape");
    EXPECT_TRUE(within(10000, [&] { return wm.findWindow("Kelvane") == 0; })) << readAll(out);
    EXPECT_FALSE(within(1000, [&] { return !running(); })) << "Cancel ended the program\n" << readAll(out);
    EXPECT_EQ(std::filesystem::file_size(house), saved);

    wm.askToClose(frame);
    ASSERT_TRUE(within(10000, [&] { return wm.findWindow("Kelvane") != 0; })) << readAll(out);
    wm.pressKey("Return");
    EXPECT_EQ(kvtest::waitForExit(klv, 30000), 0) << readAll(out);
    EXPECT_GT(std::filesystem::file_size(house), saved) << "Yes saved the records written after the save";
}

}  // namespace klv_shell_desktop
