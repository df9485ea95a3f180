// The window-definition script (program BXTSET) and saving definitions.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "cmdlang/hostloop.h"
#include "cmdlang/interp.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "forms/opening.h"
#include "forms/script.h"
#include "hlwa4/recordlayer.h"
#include "toolkit_fixture.h"

namespace kvforms_test {
namespace {

// Fixture that runs definition scripts through BXTSET and collects its messages. The interpreter's
// levels and program stack are reset before the program source is loaded, and again afterwards, so
// a run that stopped early cannot affect the next test.
class Script : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
        messages.clear();
        bxSetScriptMessageSink([this](std::string_view m) { messages.emplace_back(m); });
    }
    void TearDown() override {
        // The sink captures this, so it is removed before the fixture object goes away.
        bxSetScriptMessageSink(nullptr);
        acResetLevels();
        acResetProgramStack();
        ToolkitTest::TearDown();
    }
    // Writes the text to a file in the test's folder, runs it and returns the status. The path is
    // kept because the header message repeats it, and messages holds only those of the latest run.
    int32_t run(const std::string& text, const char* name = "t.txt") {
        path = dbs.dir().file(name);
        std::ofstream(path, std::ios::binary) << text;
        messages.clear();
        return BXTSET(path.c_str());
    }
    static int32_t word(int32_t n, int32_t p, int32_t f, int32_t w) {
        int32_t id = 0;
        bxFieldEntryId(n, p, f, &id);
        // The id of a control in a mixed pane is negative, while poolWord needs the plain record
        // id.
        return poolWord(id < 0 ? -id : id, w);
    }
    // The kind-2 and kind-3/4 entries of pane p as (kind, colour) pairs.
    static std::vector<std::pair<int32_t, int32_t>> entries(int32_t n, int32_t p) {
        int32_t pane = 0;
        bxPaneRecordId(n, p, &pane);
        const int32_t list = poolWord(pane, 9);
        std::vector<std::pair<int32_t, int32_t>> out;
        // Word 1 is the number of words in use, so the entries begin at word 2; each gives its
        // length in its second word. The walk returns entries of whatever kind it meets, lines
        // included.
        for (int32_t at = 2; at <= poolWord(list, 1);) {
            const int32_t kind = poolWord(list, at), length = poolWord(list, at + 1);
            // The colour sits at a different offset for each kind: 11 for a line, 5 for a cell
            // text and 6 for free and repeated texts.
            const int32_t colourWord = kind == 1 ? 11 : kind == 2 ? 5 : 6;
            out.emplace_back(kind, poolWord(list, at + colourWord));
            // An entry of length 0 would keep the loop on the same word for ever.
            if (length <= 0) break;
            at += length;
        }
        return out;
    }
    std::string path;
    std::vector<std::string> messages;
};

// Runs one script with most of the commands, then reads the definition back. The forms with more
// or fewer operands show which values are left at their defaults.
TEST_F(Script, DefinesWindowsPanesFieldsControlsAndDrawings) {
    const int32_t st = run(
        "/* a definition */\n"
        "WINDOW 40,10,20,300,200\n"
        "STYLE -5,1,0,0,0\n"
        "TITLE 40,'表の題'\n"
        "PANE 1,3,0,0,300,200\n"
        "PALETTE 'RTBLCOL'\n"
        "BACKCOL 7\n"
        "FIELD 1,1,2,100,60,2,3,0,0,30,30,1\n"
        "FIELD 2,1,2,100,60,2,3,0,0,30,30,1,4,5\n"
        "FIELDCOL 2,6\n"
        "CONTROL 3,120,10,80,20,1,2\n"
        "CELL 1,1,1,'x'\n"
        "CELL 1,1,2,'y',9\n"
        "TEXT 5,6,1,'t'\n"
        "TEXT 5,6,1,'t',3\n"
        "TEXT 5,6,1,'t',3,4\n"
        "TEXT 5,6,1,'t',3,4,10,0\n"
        "LINE 0,0,10,10,1,0,1,0,0\n"
        "END\n"
        "END\n");
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(pool().loaded[39], 0) << "END wrote it to the window database";
    int32_t kind = 0;
    // The definition has left the pool by now, so this and the checks below see what was stored,
    // loaded back.
    bxWindowKind(40, &kind);
    EXPECT_EQ(kind, -5);
    char title[20] = {};
    bxWindowTitle(40, title, sizeof title);
    EXPECT_STREQ(title, "表の題");
    EXPECT_EQ(word(40, 1, 1, 15), 0) << "13 operands: the text offset is left as it was";
    EXPECT_EQ(word(40, 1, 2, 15), 4) << "14 operands: the text offset too";
    EXPECT_EQ(word(40, 1, 2, 16), 5);
    EXPECT_EQ(word(40, 1, 2, 14), 7);
    EXPECT_EQ(word(40, 1, 3, 4), 120);
    // In script order: two cell texts, two free texts, two repeated ones and the line.
    const std::vector<std::pair<int32_t, int32_t>> want{{2, 1}, {2, 9}, {3, 1}, {3, 3}, {4, 3}, {4, 3}, {1, 1}};
    EXPECT_EQ(entries(40, 1), want) << "colour 1 unless given; 6 to 8 operands make a repeated text";
    int32_t flags = 0, x = 0, y = 0, w = 0, h = 0;
    bxPaneFlags(40, 1, &flags, &x, &y, &w, &h);
    EXPECT_EQ(flags, 3);
    EXPECT_EQ(acProgramStackDepth(), 0) << "the program was pulled";
    EXPECT_EQ(acLevelCount(), 0);
}

TEST_F(Script, MissingContextIsASyntaxErrorThatGoesOn) {
    // PANE comes before any WINDOW. The error is reported but the run still returns 0, and the
    // WINDOW after it is stored as usual.
    EXPECT_EQ(run("PANE 1,1,0,0,10,10\nWINDOW 40,0,0,50,50\nEND\n"), 0);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "　" + path) << "the header names the script";
    EXPECT_EQ(messages[1], "　　* ERROR !!  Syntax Error !! *");
    EXPECT_EQ(messages[2], "　　　Line    1：      PANE 1,1,0,0,10,10");
    EXPECT_EQ(bxLoadWindowDef(40), 0) << "the run went on";
}

TEST_F(Script, FailuresEndTheRunAndLeaveNoHalfDefinition) {
    // A stored definition that the failing script had begun to replace.
    defineWindow(40, 1, 2, 30, 40);
    ASSERT_EQ(bxReleaseWindowDef(40), 0);
    struct Case {
        const char* script;
        int32_t status;
        const char* message;
    };
    // Status 1 stands for a run that was ended. An unknown command is only reported: that case
    // returns 0 and stores 40, so the case after it again starts with a stored definition that
    // must disappear. 32768 and -32768 are the first sizes past the limit of 32767.
    const Case cases[] = {
        {"WINDOW 40,0,0,50,50\nWINDOW 41,0,0,50,50\n", 1, "　　* ERROR !!  Syntax Error !! *"},
        {"WINDOW 40,0,0,50,50\nPANE 1,9,0,0,10,10\nEND\n", 1, "　　* ERROR !!  フィールドテーブル　エラー *"},
        {"WINDOW 40,0,0,50,50\nSTYLEX 3,0,0,0,0,0,0\n", 1, "　　* ERROR !!  フィールドテーブル　エラー *"},
        {"WINDOW 40,0,0,50,50\nPANE 1,1,0,0,10,10\nFIELD 1,2\n", 1, "　　* ERROR !!  Syntax Error !! *"},
        {"WINDOW 40,0,0,50,50\nIMAGE 'none.bmp','X'\n", 1, "　　* ERROR !!  イメージ登録　エラー *"},
        {"WINDOW 40,0,0,50,50\nNOSUCH 1\nEND\n", 0, "　　* ERROR !!  Not Define Command !! *"},
        // Sizes no window can take (beyond 32767 either way) are refused.
        {"WINDOW 40,0,0,2147483647,740\nSTYLE -1,1,1,1,1\nEND\n", 1, "　　* ERROR !!  フィールドテーブル　エラー *"},
        {"WINDOW 40,0,0,500,-32768\nEND\n", 1, "　　* ERROR !!  フィールドテーブル　エラー *"},
        {"WINDOW 40,0,0,500,56\nPANE 1,2,0,0,500,1215752191\nEND\nEND\n", 1,
         "　　* ERROR !!  フィールドテーブル　エラー *"},
        {"WINDOW 40,0,0,500,56\nPANE 1,2,0,0,32768,1\nEND\nEND\n", 1, "　　* ERROR !!  フィールドテーブル　エラー *"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.script), c.status) << c.script;
        ASSERT_GE(messages.size(), 3u) << c.script;
        EXPECT_EQ(messages[1], c.message) << c.script;
        EXPECT_EQ(acProgramStackDepth(), 0);
        EXPECT_EQ(acLevelCount(), 0);
        // A run that returned 0 has stored its window, so there is nothing to check for.
        if (c.status != 0) {
            EXPECT_EQ(pool().loaded[39], 0) << "nothing of 40 in the pool";
            EXPECT_EQ(bxLoadWindowDef(40), 1) << "nor stored: " << c.script;
        }
    }
    // The title has 81 characters, and no WINDOW is open when it is set.
    EXPECT_EQ(run("TITLE 40,'" + std::string(81, 'T') + "'\n"), 1) << "a title that fails is reported";
    EXPECT_EQ(messages[1], "　　* ERROR !!  フィールドテーブル　エラー *");
}

// A real operand is taken by its whole part; one whose whole part is no
// 32-bit integer (or that is not a number: 0E999 is 0 times infinity) is a
// syntax error that ends the run, never a value made up by the conversion.
TEST_F(Script, RealOperandsBeyondAnIntegerEndTheRun) {
    // The last two are one past either end of the 32-bit range, 2147483648 and -2147483649. 1E999
    // is infinite as a double.
    for (const char* real : {"8.7E225", "-8.7E225", "1E999", "0E999", "2.147483648E9", "-2.147483649E9"}) {
        const std::string script = "WINDOW 40,0,0,50,50\nPANE 1,1,0,0," + std::string(real) + ",10\nEND\nEND\n";
        ASSERT_EQ(run(script), 1) << real;
        ASSERT_GE(messages.size(), 3u) << real;
        EXPECT_EQ(messages[1], "　　* ERROR !!  Syntax Error !! *") << real;
        // The message shows the operand as it was written, not a converted value.
        EXPECT_EQ(messages[2], "　　　Line    2：      PANE 1,1,0,0," + std::string(real) + ",10") << real;
        EXPECT_EQ(bxLoadWindowDef(40), 1) << "nothing of 40 stored: " << real;
    }
    // The fractions are cut towards zero: -2147483648.9 gives -2147483648, 2147483647.9 gives
    // 2147483647 and 50.5 gives 50. Positions may use the whole range; the limit of 32767 applies
    // to sizes.
    ASSERT_EQ(run("WINDOW 40,-2.1474836489E9,2.1474836479E9,50.5,50\nEND\n"), 0);
    EXPECT_TRUE(messages.empty()) << messages.front();
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(40, &x, &y, &w, &h);
    EXPECT_EQ(x, INT32_MIN) << "the whole parts at the ends of the range";
    EXPECT_EQ(y, INT32_MAX);
    EXPECT_EQ(w, 50);
}

TEST_F(Script, FilesAndLines) {
    EXPECT_EQ(BXTSET(dbs.dir().file("none.txt").c_str()), 5);
    // Just the header and the error: without an open file there is no script line to show.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "　　* ERROR !!  File Open Error !! *");
    // A line of 255 bytes is read whole (a piece of this comment would be a
    // syntax error), and the next line keeps its number.
    const std::string comment = "/*" + std::string(251, 'c') + "*/";
    ASSERT_EQ(comment.size(), 255u);
    EXPECT_EQ(run("WINDOW 40,0,0,50,50\n" + comment + "\nPANE 1,9,0,0,1,1\n"), 1);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[2], "　　　Line    3：      PANE 1,9,0,0,1,1") << "lines counted right after a long one";
    // The line message stays within its 200-byte buffer.
    std::string failing = "PANE 1,9,0,0,1,1 /*";
    // The opening part is 19 bytes long, so 234 letters and the closing mark bring the line to 255
    // bytes, more than the message can hold.
    failing += std::string(255 - failing.size() - 2, 'c') + "*/";
    EXPECT_EQ(run("WINDOW 40,0,0,50,50\n" + failing + "\n"), 1);
    // 199 characters and the terminating NUL fill the 200-byte buffer.
    EXPECT_EQ(messages.back().size(), 199u);
    // Backslashes separate folders like slashes.
    std::string back = dbs.dir().file("b.txt");
    std::ofstream(back, std::ios::binary) << "WINDOW 41,0,0,50,50\nEND\n";
    for (char& c : back)
        if (c == '/') c = '\\';
    EXPECT_EQ(BXTSET(back.c_str()), 0);
    EXPECT_EQ(bxLoadWindowDef(41), 0);
}

// Numeric character references are read as their characters, decimal or
// hexadecimal; one naming no character, NUL, a character the code page
// lacks, or one left open stays as written, and the trail byte of a
// double-byte character never starts one.
TEST_F(Script, NumericReferencesAreTheirCharacters) {
    struct Case {
        const char* written;
        const char* read;
    };
    // 12354 is 0x3042, so the first case covers decimal and both spellings of the hexadecimal
    // mark. In the third, 0x110000 lies past the last code point, 0xD800 is a surrogate and the
    // last reference has no semicolon.
    const Case cases[] = {
        {"&#12354;&#x3044;&#X3046;", "あいう"},
        {"A&#66;&#x43;", "ABC"},
        {"&#;&#x;&#0;&#x110000;&#xD800;&#12354", "&#;&#x;&#0;&#x110000;&#xD800;&#12354"},
        {"&#128512;", "&#128512;"},                     // no Shift-JIS form
        {"&#123456789;", "&#123456789;"},               // too many digits
        {"表&#x8868;", "表表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_EQ(run("WINDOW 40,0,0,50,50\nTITLE 40,'" + std::string(c.written) + "'\nEND\n"), 0);
        // Loads the stored definition, so the title compared is the one that went through the
        // database.
        ASSERT_EQ(bxLoadWindowDef(40), 0);
        char title[100] = {};
        bxWindowTitle(40, title, sizeof title);
        EXPECT_EQ(std::string(title), std::string(c.read));
    }
}

TEST_F(Script, SavingWritesDefinitionsAndFonts) {
    // There is no END, so the run succeeds but leaves 40 in the pool. Together with 41, defined
    // directly, it gives bxtsav two definitions to write.
    ASSERT_EQ(run("FONT 3,'12ＭＳ ゴシック'\nWINDOW 40,0,0,50,50\nPANE 1,1,0,0,50,50\n"), 0);
    EXPECT_NE(pool().loaded[39], 0) << "the file ended inside the definition: it stays in the pool";
    defineWindow(41, 0, 0, 10, 10);
    ASSERT_EQ(bxtsav(), 0);
    EXPECT_EQ(pool().recency[1], 0) << "everything was written and dropped";
    EXPECT_EQ(bxLoadWindowDef(40), 0);
    int32_t pane = 0;
    EXPECT_EQ(bxPaneRecordId(40, 1, &pane), 0);
    // Drops the fonts held in memory, so the text below has to come from the window database.
    bxResetFonts();
    char text[40] = {};
    int32_t length = 0;
    ASSERT_EQ(bxFontText(3, text, sizeof text, &length), 0);
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "12ＭＳ ゴシック");
    // Without a window database there is nowhere to save and the status is 2. The database is set
    // again before the fixture is torn down.
    bxSetWindowDatabase(0);
    EXPECT_EQ(bxtsav(), 2);
    bxSetWindowDatabase(windowDb.id);
}

TEST_F(Script, ClosingAllLeavesTheFirstOpen) {
    for (int32_t n = 40; n <= 42; ++n) {
        defineWindow(n, 10, 40, 50, 50);
        ASSERT_EQ(bxOpenWindow(n), 0);
    }
    ASSERT_EQ(bxCloseAllAndSave(), 0);
    // The windows were opened as 40, 41 and 42, so the one at the bottom of the stack stays.
    EXPECT_EQ(openStack(), std::vector<int32_t>({40}));
}

}  // namespace
}  // namespace kvforms_test
