// The guidance line: lazy refreshes, the stack, the tag, catalogue texts and
// the window switch between sub-window 31 and the status line.
#include <cstring>
#include <string>

#include "cmdlang/host.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "forms/catalogue.h"
#include "toolkit_fixture.h"

namespace kvforms_test {
namespace {

// Checks the guidance line by catching what it would draw: recordCell takes the place of the
// status line's drawing service and appends "field:text" to the shared list kept here. SetUp
// writes and opens a small catalogue, styles the guidance window so that the line goes to the
// status line, and empties the list. The tests then set a number, text or tag and compare the list
// after a refresh or a call that draws at once. One test gives the line a real window with a pane
// and looks for coloured pixels instead.
std::vector<std::string>& drawn() {
    static std::vector<std::string> d;
    return d;
}
void recordCell(StatusCell, int32_t field, const char* text, int32_t length, int32_t) {
    // The text is taken by its length, so an empty line is recorded as "0:".
    drawn().push_back(std::to_string(field) + ":" + std::string(text, static_cast<size_t>(length)));
}

class Guidance : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        drawn().clear();
        std::string error;
        catalogue = dbs.dir().file("MESSAGE.KLV");
        // The shown text starts at the 6th byte of an entry. Entry 0005 has just five blanks, so
        // it exists but shows nothing.
        ASSERT_EQ(writeCatalogue(catalogue, {{true, "2501", "     Pick a point   "}, {true, "0005", "     "}}, &error), 0)
            << error;
        azmSetFiles(catalogue.c_str(), 0, dbs.dir().file("KLVMSG.TMP").c_str(), 0);
        ASSERT_EQ(azmOpen(), 0);
        // The line goes to the status line: sub-window 31 is defined with frame kind 4.
        ASSERT_EQ(bxDefineWindow(kGuideWindow, 0, 0, 400, 20), 0);
        ASSERT_EQ(bxSetWindowStyle(kGuideWindow, -3, 0, 2, 0, 0), 0);
        // Starts from a copy of the current services, so everything except the cell drawing keeps
        // working as before.
        StatusLineServices s = myStatusLineServices();
        s.drawCell = recordCell;
        mySetStatusLineServices(&s);
        // Comes last because the window's style decides where the line goes, and the drawing
        // service must be in place by then.
        azmGuideWindowShow();
    }
    void TearDown() override {
        // This also runs after a test that has closed the catalogue itself, so closing has to
        // tolerate a second call.
        azmClose("CANCEL");
        ToolkitTest::TearDown();
    }
    std::string catalogue;
};

TEST_F(Guidance, AWindowOfFrameKindFourSendsTheLineToTheStatusLine) {
    EXPECT_EQ(azmGuideLine().windowState, -3);
    EXPECT_EQ(pool().openCount, 0) << "nothing was opened";
    azmGuideSetShow(2501);
    EXPECT_EQ(drawn(), std::vector<std::string>({"0:Pick a point"})) << "the entry from its 6th byte, blanks cut";
}

TEST_F(Guidance, RefreshesDrawOnceAndATagChangeReusesTheEntry) {
    azmGuideSet(2501);
    azmGuideSet(2501);
    azmGuideRefresh();
    azmGuideSet(2501);
    azmGuideRefresh();
    EXPECT_EQ(drawn().size(), 1u) << "the same number and tag draw once";
    azmClose("CANCEL");  // a new lookup would find nothing now
    azmGuideSetTag(0, "OTHER");
    azmGuideRefresh();
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[1], "0:Pick a point") << "drawn again from the entry read before";
    struct Case {
        int32_t number;
        const char* shown;
    };
    // Neither number can be read from the catalogue, so the number itself is shown. The place for
    // it is four characters wide, and 12345 turns into asterisks.
    constexpr Case kCases[] = {{4321, "0:4321"}, {12345, "0:****"}};
    for (const Case& c : kCases) {
        azmGuideSetShow(c.number);
        EXPECT_EQ(drawn().back(), c.shown) << c.number;
    }
}

TEST_F(Guidance, FreeTextsAndClearing) {
    azmGuideText("hello   ");
    azmGuideText("hello");
    EXPECT_EQ(drawn(), std::vector<std::string>({"0:hello", "0:hello"})) << "a free text draws at every refresh";
    azmGuideText("    ");
    EXPECT_EQ(drawn().back(), "0:");
    EXPECT_EQ(azmGuideLine().number, 0);
    const std::string long250(250, 'x');
    azmGuideText(long250.c_str());
    EXPECT_EQ(drawn().back(), "0:" + std::string(199, 'x'));
    azmGuideSetShow(5);
    EXPECT_EQ(drawn().back(), "0:") << "an entry of 5 characters has no text";
    azmGuideSet(2501);
    azmGuideClearShow();
    EXPECT_EQ(drawn().back(), "0:");
    char text[64] = {};
    int32_t length = 0;
    ASSERT_EQ(azmsrd2(2501, text, 64, &length), 0);
    // Unlike the drawn line, the text read here keeps its trailing blanks: 12 characters and 3
    // blanks give 15 bytes, which is why a capacity of 10 fails below.
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "Pick a point   ");
    EXPECT_EQ(azmsrd2(2501, text, 10, &length), 4) << "the entry does not fit";
    EXPECT_EQ(azmsrd2(7777, text, 64, &length), 1);
}

TEST_F(Guidance, TheStackHoldsTenLevels) {
    GuideLine& g = azmGuideLine();
    std::vector<int32_t> results;
    for (int i = 0; i < 9; ++i) {
        azmGuideSet(100 + i);
        results.push_back(azmGuidePush());
    }
    // A fresh line starts at level 1, so nine pushes lead to level 10. The ninth already answers 1
    // although it still raises the level.
    EXPECT_EQ(results, std::vector<int32_t>({0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // A copy, while g refers to the live line; comparing the two shows that the refused push left
    // the saved numbers alone.
    const GuideLine before = g;
    azmGuideSet(999);
    EXPECT_EQ(azmGuidePush(), 1) << "full: nothing stored";
    EXPECT_EQ(g.level, 10);
    EXPECT_EQ(g.savedNumbers, before.savedNumbers);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(azmGuidePop(), 0);
    EXPECT_EQ(g.number, 0) << "slot 0 holds the empty line";
    EXPECT_EQ(azmGuidePop(), 2);

    azmResetGuideLine();
    EXPECT_EQ(azmGuidePop(), 0) << "one pop more than pushes restores an empty line";
    EXPECT_EQ(azmGuidePop(), 2);
}

TEST_F(Guidance, TagsKeepNineteenBytesAndATerminator) {
    GuideLine& g = azmGuideLine();
    azmGuideSetTag(0, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(std::string(g.tag.data()), "ABCDEFGHIJKLMNOPQRS");
    azmGuideSetTag(5, "abcdefghijklmnopqrstuvwxy");
    // Writing at offset 5 keeps ABCDE and leaves room for 14 of the new letters, 19 in all.
    EXPECT_EQ(std::string(g.tag.data()), "ABCDEabcdefghijklmn");
    // A shorter text at offset 0 ends the tag behind it, so nothing of the longer one remains.
    azmGuideSetTag(0, "SHORT");
    EXPECT_EQ(std::string(g.tag.data()), "SHORT");
}

TEST_F(Guidance, ProgramTitlesReachTheTag) {
    const std::string source = dbs.dir().file("PROGS.SRC");
    {
        FILE* f = std::fopen(source.c_str(), "wb");
        std::fputs("AAPROG   ONE      1     FIRST TITLE\nBBPROG   TWO      2     SECOND TITLE\n", f);
        std::fclose(f);
    }
    // The program stack is shared state outside the fixture, so the test resets it before use and
    // again at the end.
    acResetProgramStack();
    ASSERT_EQ(actset(source.c_str(), -1), 0);
    int32_t first = 0, second = 0;
    ASSERT_EQ(findProgram("AAPROG", &first), 0);
    ASSERT_EQ(findProgram("BBPROG", &second), 0);
    // Titles are 20 blank-padded bytes, of which the tag keeps 19.
    auto tag = [] { return std::string(azmGuideLine().tag.data()); };
    ASSERT_EQ(pushProgram(first), 0);
    EXPECT_EQ(tag(), "FIRST TITLE        ");
    ASSERT_EQ(pushProgram(second), 0);
    EXPECT_EQ(tag(), "SECOND TITLE       ");
    ASSERT_EQ(pullProgram(), 0);
    EXPECT_EQ(tag(), "FIRST TITLE        ");
    acResetProgramStack();
}

TEST_F(Guidance, TheGuidanceWindowShowsTheLineInItsCell) {
    // Ends the status-line state left by SetUp, so that the toggle below opens the window under
    // its new definition.
    azmGuideWindowHide();
    drawn().clear();
    ASSERT_EQ(bxDefineWindow(kGuideWindow, 10, 900, 400, 24), 0);
    ASSERT_EQ(bxSetWindowStyle(kGuideWindow, 3, 0, 2, 0, 0), 0);
    definePane(kGuideWindow, 1, 1, 0, 0, 400, 24, 0);
    ASSERT_EQ(bxDefineField(kGuideWindow, 1, 1, 0, 0, 400, 24, 1, 1, 0, 0, 400, 24, 0), 0);
    azmGuideWindowToggle();
    EXPECT_EQ(azmGuideLine().windowState, 1);
    int32_t state = 0;
    bxWindowOpenState(kGuideWindow, &state);
    EXPECT_EQ(state, 1);
    azmGuideSet(2501);
    int32_t n = 0, code = 0;
    // Puts a message without effect in the queue, so that the wait has something to take and comes
    // back.
    kvui::postMessage(frame(kGuideWindow), kvui::WM_NULL, 0, 0);
    bxWaitEvent(&n, &code);  // the wait refreshes the line first
    // Looks for a single pixel of the text colour, since the exact shape of the letters depends on
    // the font; both loops stop at the first hit.
    bool ink = false;
    for (int32_t x = 0; x < 200 && !ink; ++x)
        for (int32_t y = 0; y < 20 && !ink; ++y) ink = pixel(paneWindow(kGuideWindow, 1), x, y) == colour(1);
    EXPECT_TRUE(ink) << "the text in colour 1";
    EXPECT_TRUE(drawn().empty()) << "nothing in the status line";
    azmGuideWindowToggle();
    bxWindowOpenState(kGuideWindow, &state);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(azmGuideLine().number, 0);
}

}  // namespace
}  // namespace kvforms_test
