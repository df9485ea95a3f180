// Dialogs as desktop users work them: a label's '&' underlines its mnemonic
// instead of showing, Alt with that letter presses the item, and Enter in a
// field presses the default button (Esc the cancel one).
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveWith(dir.path(), c.keys), c.saves ? expected : std::string());
    }
}

// Tab and Shift+Tab go round the items that take the focus; Alt with a
// label's letter goes to the field after the label.
TEST_F(DialogKeys, TabMovesTheFocusAndALabelsLetterLeadsToItsField) {
    kvtest::TempDir dir;
    std::vector<std::string> seen;
    int step = 0;
    auto focusName = [] {
        const Hwnd f = getFocus();
        return f ? std::to_string(static_cast<int>(getWindowLongPtr(f, GWLP_ID))) : std::string("none");
    };
    FileDialogOptions o;
    o.save = true;
    o.folder = dir.path().string();
    o.filters = {{"図面 (*.klv3)", "*.klv3"}};
    headless::setIdleHandler([&] {
        bool up = false;
        for (const auto& w : headless::listWindows()) up = up || w.className == kFileDialogClass;
        if (!up || step == 5) return false;
        if (step > 0) seen.push_back(focusName());
        switch (step++) {
        case 0: headless::keyPress(VK_TAB); break;  // the name field to the filter list
        case 1: headless::keyPress(VK_TAB); break;  // to the save button
        case 2:
            headless::keyDown(VK_SHIFT);
            headless::keyPress(VK_TAB);
            headless::keyUp(VK_SHIFT);
            break;
        case 3:
            headless::keyDown(VK_MENU);
            headless::keyPress('N');
            headless::keyUp(VK_MENU);
            break;
        default: headless::keyPress(VK_ESCAPE); break;
        }
        return true;
    });
    FileDialogChoice choice;
    EXPECT_FALSE(fileDialog(o, &choice));
    headless::setIdleHandler(nullptr);
    const std::vector<std::string> expected = {std::to_string(kFileFilter), std::to_string(IDOK),
                                               std::to_string(kFileFilter), std::to_string(kFileName)};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace kvtest_controls
