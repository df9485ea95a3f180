// Boxes and dialogs of klv on a virtual X server, as a user meets them.
// The first start asks about the graphics board in a box that shows its
// whole text, the advice on which answer to pick included ("opengl-question.png",
// compared with its reference). "名前を付けて保存" opens the save dialog, whose
// buttons underline their mnemonics ("save-dialog.png", its buttons compared
// with their reference), and Enter in its name field saves the drawing in
// the home folder it opens in. On a desktop whose session bus has no portal
// the program's own dialog shows, whole under a window manager
// ("save-dialog-managed.png"); a folder typed into it is entered and a path
// typed then (~/house.klv3) saves there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "kvtest/reference.h"
#include "kvtest/sessionbus.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "xclient.h"

namespace klv_dialogs_desktop {

namespace fs = std::filesystem;

bool dark(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r + g + b < 200;
}

// The shown window named so (UTF-8) and where it lies, waiting up to limitMs;
// the narrowest when several are shown (a box before the main window).
bool shownWindow(klvtest::XClient& x, const std::string& name, int limitMs, klvtest::Box* where)
{
    return klvtest::within(limitMs, [&] {
        bool found = false;
        for (unsigned long w : x.windowsNamed(name)) {
            klvtest::Box b;
            if (x.geometry(w, &b) && (!found || b.width < where->width)) {
                *where = b;
                found = true;
            }
        }
        return found;
    });
}

// A grab of the rectangle once it is painted (dark text on a light ground) and holds still.
bool settledGrab(klvtest::XClient& x, const klvtest::Box& b, kvui::Surface* shot)
{
    kvui::Surface last;
    return klvtest::within(10000, [&] {
        if (!x.grab(b.x, b.y, b.width, b.height, shot)) return false;
        const bool painted = std::any_of(shot->pixels.begin(), shot->pixels.end(), dark) &&
                             !std::all_of(shot->pixels.begin(), shot->pixels.end(), dark);
        const bool settled = painted && shot->pixels == last.pixels;
        last = *shot;
        return settled;
    });
}

// The bands of rows holding dark pixels between columns [left, right) and rows [top, bottom).
int textBands(const kvui::Surface& s, int left, int right, int top, int bottom)
{
    int bands = 0;
    bool inside = false;
    for (int y = top; y < bottom; ++y) {
        bool any = false;
        for (int x = left; x < right && !any; ++x) any = dark(s.at(x, y));
        if (any && !inside) ++bands;
        inside = any;
    }
    return bands;
}

TEST(KlvDialogsDesktop, TheFirstStartQuestionShowsItsWholeText)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path program = klvtest::installProgram(klv.folder(), "");
    fs::remove(program / "DISPLAY.DAT");  // a first start
    ASSERT_TRUE(klv.start(program, "opengl-question-output.txt"));
    klvtest::XClient x(klv.display());
    ASSERT_TRUE(x.connected());
    klvtest::Box box;
    const bool asked = shownWindow(x, "Kelvane", 30000, &box);
    if (!asked && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(asked) << klv.out().all();
    kvui::Surface shot;
    ASSERT_TRUE(settledGrab(x, box, &shot));
    EXPECT_TRUE(kvui::headless::savePng(shot, "opengl-question.png"));

    // Right of the icon and above the buttons (the window manager's frame is
    // not part of the window): the heading, an empty line and the two
    // sentences of advice, each on one line or more.
    EXPECT_GE(textBands(shot, 48, shot.width - 8, 0, shot.height - 40), 3) << "the text is cut";
    // The picture as a whole: at most 0.5 % of its pixels may differ.
    EXPECT_TRUE(kvtest::matchesReference(shot, KV_TEST_DATA "/opengl-question.png", 8, shot.width * shot.height / 200));
    klvtest::xdotool(klv.env(), {"key", "Return"});
}

TEST(KlvDialogsDesktop, EnterInTheSaveDialogsNameFieldSaves)
{
    klvtest::KlvOnDisplay klv;
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    const fs::path program = klvtest::installProgram(klv.folder(), "INT R;\nNEW R; SAVEAS R;\n");
    ASSERT_TRUE(klv.start(program, "save-dialog-output.txt"));
    klvtest::XClient x(klv.display());
    ASSERT_TRUE(x.connected());
    klvtest::Box dialog;
    // The title as the window manager reads it: UTF-8.
    const std::string title(reinterpret_cast<const char*>(u8"データベース 名前を付けて保存"));
    const bool shown = shownWindow(x, title, 30000, &dialog);
    if (!shown && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(shown) << klv.out().all();
    kvui::Surface shot;
    ASSERT_TRUE(settledGrab(x, dialog, &shot));
    EXPECT_TRUE(kvui::headless::savePng(shot, "save-dialog.png"));

    // The buttons "保存(S)" and "キャンセル", the S underlined, as the reference
    // shows them: the dialog's lower right corner, where nothing else changes.
    constexpr int kButtonsW = 100, kButtonsH = 100;
    kvui::Surface buttons(kButtonsW, kButtonsH);
    for (int y = 0; y < kButtonsH; ++y)
        for (int x0 = 0; x0 < kButtonsW; ++x0)
            buttons.set(x0, y, shot.at(shot.width - kButtonsW + x0, shot.height - kButtonsH + y));
    EXPECT_TRUE(kvtest::matchesReference(buttons, KV_TEST_DATA "/save-dialog-buttons.png", 8, kButtonsW * kButtonsH / 200));

    // The dialog opens in the home folder (klv's HOME is the test's folder),
    // not in the program's DB folder.
    const fs::path saved = klv.folder() / "house.klv3";
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"type", "house"}));
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "Return"}));
    EXPECT_TRUE(klvtest::within(10000, [&] { return fs::exists(saved) && fs::file_size(saved) > 0; }))
        << "Enter in the name field did not save\n" << klv.out().all();
    EXPECT_FALSE(fs::exists(klv.folder() / "DB" / "house.klv3"));
}

TEST(KlvDialogsDesktop, WithoutAPortalTheOwnDialogTakesAPathTypedUnderHome)
{
    klvtest::KlvOnDisplay klv(true);
    if (!klv.unavailable().empty()) GTEST_SKIP() << klv.unavailable();
    // A session bus with nothing on it: no portal answers there.
    kvtest::SessionBus bus;
    if (bus.address().empty()) GTEST_SKIP() << bus.why();
    klv.addEnv("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    const fs::path program = klvtest::installProgram(klv.folder(), "INT R;\nNEW R; SAVEAS R;\n");
    fs::create_directory(klv.folder() / "plans");
    ASSERT_TRUE(klv.start(program, "save-dialog-managed-output.txt"));
    klvtest::XClient x(klv.display());
    ASSERT_TRUE(x.connected());
    const std::string title(reinterpret_cast<const char*>(u8"データベース 名前を付けて保存"));
    klvtest::Box dialog;
    const bool shown = shownWindow(x, title, 30000, &dialog);
    if (!shown && klv.builtWithoutDesktop()) GTEST_SKIP() << "klv was built without the desktop backend";
    ASSERT_TRUE(shown) << klv.out().all();
    ASSERT_TRUE(x.awaitShown(dialog));
    // The dialog and the window manager's title above it.
    kvui::Surface shot;
    const klvtest::Box framed{dialog.x, std::max(0, dialog.y - 30), dialog.width, dialog.height + 30};
    ASSERT_TRUE(settledGrab(x, framed, &shot));
    EXPECT_TRUE(kvui::headless::savePng(shot, "save-dialog-managed.png"));
    // The name field (its label's row, right of the label) takes the typing:
    // a folder typed is entered, then a path under home saves there.
    x.click(dialog.x + 150, dialog.y + 240);
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"type", "plans"}));
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "Return"}));
    const fs::path saved = klv.folder() / "house.klv3";
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"type", "~/house.klv3"}));
    ASSERT_TRUE(klvtest::xdotool(klv.env(), {"key", "Return"}));
    EXPECT_TRUE(klvtest::within(10000, [&] { return fs::exists(saved) && fs::file_size(saved) > 0; }))
        << "the typed path did not save\n"
        << klv.out().all();
    EXPECT_FALSE(fs::exists(klv.folder() / "plans" / "house.klv3")) << "the path was taken as a name in plans";
}

}  // namespace klv_dialogs_desktop
