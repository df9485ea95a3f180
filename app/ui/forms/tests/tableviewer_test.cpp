// The table inspector driven by injected input, and the table number of a script.
#include <cstring>
#include <fstream>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "kvui/headless.h"
#include "shell/api.h"
#include "toolkit_fixture.h"

namespace kvforms_test {
namespace {

using namespace kvui;

int gCancelled = 0;
int32_t cancelDialog(int32_t, int32_t, const char*, char*, int32_t, int32_t*) {
    // Counts its calls so that a test can tell the choice was really offered, and answers 1, which
    // stands for a cancelled choice; the output arguments stay untouched.
    ++gCancelled;
    return 1;
}
int32_t answerFifty(int32_t, int32_t, int32_t, const char*, const char*, const char*, char* text, int32_t maximum,
                    int32_t* length) {
    // Text longer than the maximum is cut, and with a maximum of 2 or less no terminator is
    // written, so the length is handed back separately.
    std::strncpy(text, "50", static_cast<size_t>(maximum));
    *length = 2;
    return 0;
}

// The input box of the shell's table answers 50.
void answerBoxesWithFifty() {
    // Starts from the table in force and replaces one entry, so that the other shell calls stay as
    // they were.
    ShellApi shell = kv::shell::api();
    shell.inputTextBox = answerFifty;
    kv::lateTable<ShellApi>().install(&shell);
}

class Inspector : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        gCancelled = 0;
        ASSERT_EQ(bxDefineFont(3, "12ＭＳ ゴシック", 15), 0);
        defineWindow(50, 600, 100, 300, 200);
        definePane(50, 1, 1, 0, 0, 100, 200);
        definePane(50, 2, 1, 100, 20, 200, 180);
        // Four rows and three columns over 150 x 100 give cells 50 wide and 25 high; the inner box
        // of 45 x 22 starts 2 right and 1 down in each.
        ASSERT_EQ(bxDefineField(50, 2, 1, 10, 20, 150, 100, 4, 3, 2, 1, 45, 22, 3), 0);
        ASSERT_EQ(bxSetFieldTextOffset(50, 2, 1, 4, 5), 0);
        ASSERT_EQ(bxReleaseWindowDef(50), 0);
    }
    void TearDown() override {
        // The handler refers to locals of the test body, which has ended by now, so it goes before
        // the base class tears down.
        headless::setIdleHandler({});
        kv::lateTable<ShellApi>().install(nullptr);
        ToolkitTest::TearDown();
    }
    static std::string text(int32_t t, int32_t p, int32_t f) {
        char buffer[32] = {};
        int32_t length = 0;
        bxGetControlText(t, p, f, buffer, sizeof buffer, &length);
        return buffer;
    }
};

TEST_F(Inspector, AClickInACellShowsWhereItLiesAndCancellingAFileGoesOn) {
    FormsServices s{};
    s.openFileDialog = cancelDialog;
    bxSetFormsServices(&s);
    answerBoxesWithFifty();
    // Asked for before the tool runs: the steps below reach the tool's window by this number, so
    // they rely on it taking the same one.
    const int32_t t = bxFreeWindowNumber();
    ASSERT_GT(t, 0);
    std::vector<std::string> values, distances;
    int step = 0;
    headless::setIdleHandler([&] {
        Hwnd button = nullptr;
        // One step per call, so that what a click causes is read in a later call than the one that
        // injects it.
        switch (step++) {
        case 0:  // "番号指定": the table number is asked for
            bxControlHandle(t, 1, 3, &button);
            headless::clickAt(button, MouseButton::Left, 5, 5);
            return true;
        case 1:  // a cell of table 50: column 3, row 2 of field 1 of pane 2
            headless::clickAt(paneWindow(50, 2), MouseButton::Left, 10 + 2 * 50 + 5, 20 + 25 + 3);
            return true;
        case 2:  // read what is shown, then "ファイル" with the choice cancelled
            for (int32_t k = 1; k <= 15; ++k) values.push_back(text(t, 3, k));
            for (int32_t k = 1; k <= 6; ++k) distances.push_back(text(t, 5, k));
            bxControlHandle(t, 1, 1, &button);
            headless::clickAt(button, MouseButton::Left, 5, 5);
            return true;
        case 3:
            postMessage(frame(t), WM_CLOSE, 0, 0);
            return true;
        default: return false;
        }
    });
    int32_t source = 0, code = 0;
    EXPECT_EQ(bxTableInspector(&source, &code), 0);
    EXPECT_EQ(step, 4) << "the tool ran until its close strip";
    EXPECT_EQ(gCancelled, 1);
    // Pane and field, the field's rectangle, row 2 and column 3, the inner box, the font, then the
    // text offset.
    EXPECT_EQ(values, (std::vector<std::string>{"2", "1", "10", "20", "150", "100", "2", "3", "2", "1", "45", "22",
                                                "3", "4", "5"}));
    // The click at 115,48 in the pane, measured from the window (pane origin 100,20 added), from
    // the pane, and from the field (10,20 taken off).
    EXPECT_EQ(distances, (std::vector<std::string>{"215", "68", "115", "48", "105", "28"}));
    EXPECT_EQ(pool().openCount, 0) << "both windows closed";
    EXPECT_EQ(bxLoadWindowDef(t), 1) << "the tool's own definition is gone";
}

TEST_F(Inspector, AClickOutsideAnyFieldShowsThePane) {
    FormsServices s{};
    bxSetFormsServices(&s);
    answerBoxesWithFifty();
    const int32_t t = bxFreeWindowNumber();
    std::vector<std::string> values;
    int step = 0;
    headless::setIdleHandler([&] {
        Hwnd button = nullptr;
        switch (step++) {
        case 0:
            bxControlHandle(t, 1, 3, &button);
            headless::clickAt(button, MouseButton::Left, 5, 5);
            return true;
        case 1:
            // Inside the pane of 200 x 180 but past the field, which ends at x 160 and y 120.
            headless::clickAt(paneWindow(50, 2), MouseButton::Left, 190, 170);
            return true;
        case 2:
            for (int32_t k = 1; k <= 7; ++k) values.push_back(text(t, 3, k));
            headless::clickAt(paneWindow(50, 2), MouseButton::Right, 5, 5);  // a click elsewhere: not the end
            postMessage(frame(t), WM_CLOSE, 0, 0);
            return true;
        default: return false;
        }
    });
    int32_t source = 0, code = 0;
    EXPECT_EQ(bxTableInspector(&source, &code), 0);
    // Field and row stay empty, and the rectangle shown is the pane's own.
    EXPECT_EQ(values, (std::vector<std::string>{"2", "", "100", "20", "200", "180", ""}));
}

TEST(ScriptTableNumber, AtMostFourDigitsFromTheFirst) {
    struct Case {
        const char* text;
        int32_t number;
    };
    // The number ends at the first character that is no digit or after four digits, so 123456
    // gives 1234; text without digits gives -1, which keeps it apart from a number 0.
    constexpr Case kCases[] = {{"WINDOW 34,0,0", 34}, {"/* 123456 */", 1234}, {"no digit", -1}, {"", -1}, {"x7", 7}};
    for (const Case& c : kCases) EXPECT_EQ(bxScriptTableNumber(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace kvforms_test
