// Dialogs as desktop users work them: a label's '&' underlines its mnemonic
// instead of showing, Alt with that letter presses the item, and Enter in a
// field presses the default button (Esc the cancel one).
#include <filesystem>
#include <functional>
#include <set>

#include "fixture.h"
#include "kvtest/tempdir.h"

namespace kvtest_controls {
namespace {

using DialogKeys = ControlTest;

TEST_F(DialogKeys, TheMnemonicIsUnderlinedAndItsAmpersandNotShown) {
    // The same text with and without the mark: only the underline may differ.
    const char* kinds[][2] = {{"保存(&S)", "保存(S)"}, {"ファイル名(&N):", "ファイル名(N):"}};
    const uint32_t styles[] = {BS_PUSHBUTTON, BS_AUTOCHECKBOX};
    for (const auto& texts : kinds)
        for (uint32_t style : styles) {
            SCOPED_TRACE(std::string(texts[1]) + " style " + std::to_string(style));
            Hwnd marked = make(kButtonClass, style, 10, 10, 120, 24, 1);
            Hwnd plain = make(kButtonClass, style, 10, 50, 120, 24, 2);
            setWindowText(marked, texts[0]);
            setWindowText(plain, texts[1]);
            pump();
            const Surface shot = headless::composeWindow(parent);
            Rect m, p, frame;
            getWindowRect(marked, &m);
            getWindowRect(plain, &p);
            getWindowRect(parent, &frame);
            std::set<int> rows;
            for (int y = 0; y < m.height(); ++y)
                for (int x = 0; x < m.width(); ++x)
                    if (shot.at(m.left - frame.left + x, m.top - frame.top + y) !=
                        shot.at(p.left - frame.left + x, p.top - frame.top + y))
                        rows.insert(y);
            EXPECT_FALSE(rows.empty()) << "no underline";
            EXPECT_LE(rows.size(), 2u) << "more than an underline differs: the '&' is drawn";
            destroyWindow(marked);
            destroyWindow(plain);
        }
}

// Runs the save dialog on a folder of its own with keys given once it is up;
// the path chosen, empty when cancelled.
std::string saveWith(const std::filesystem::path& folder, const std::function<void()>& keys) {
    FileDialogOptions o;
    o.save = true;
    o.folder = folder.string();
    o.initialName = "plan";
    o.defaultExtension = "klv3";
    o.filters = {{"図面 (*.klv3)", "*.klv3"}};
    bool pressed = false;
    headless::setIdleHandler([&] {
        if (pressed) return false;
        for (const auto& w : headless::listWindows())
            if (w.className == kFileDialogClass) {
                pressed = true;
                keys();
                return true;
            }
        return false;
    });
    FileDialogChoice choice;
    const bool chosen = fileDialog(o, &choice);
    headless::setIdleHandler(nullptr);
    return chosen ? choice.result : std::string();
}

TEST_F(DialogKeys, EnterInTheNameFieldAndAltWithTheLetterSave) {
    kvtest::TempDir dir;
    const std::string expected = (dir.path() / "plan.klv3").string();
    struct Case {
        const char* name;
        std::function<void()> keys;
        bool saves;
    };
    const Case cases[] = {
        {"Enter", [] { headless::keyPress(VK_RETURN); }, true},
        {"Alt+S",
         [] {
             headless::keyDown(VK_MENU);
             headless::keyPress('S');
             headless::keyUp(VK_MENU);
         },
         true},
        {"Esc", [] { headless::keyPress(VK_ESCAPE); }, false},
        // Alt+N goes to the name field (its label's letter), where Enter saves.
        {"Alt+N then Enter",
         [] {
             headless::keyDown(VK_MENU);
             headless::keyPress('N');
             headless::keyUp(VK_MENU);
             headless::keyPress(VK_RETURN);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveWith(dir.path(), c.keys), c.saves ? expected : std::string());
    }
}

}  // namespace
}  // namespace kvtest_controls
