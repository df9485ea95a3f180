// klv on a virtual X server runs the shell: its main window (sub-window 151)
// appears with the program's caption, and the window manager's close ends the
// session and the program with exit code 0.
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <filesystem>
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

}  // namespace klv_shell_desktop
