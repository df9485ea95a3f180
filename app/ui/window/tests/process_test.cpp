// Program starts and document opening: the argument vectors handed to the
// system, and what a failure gives.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"
#include "layer_fixture.h"
#include "window/modal.h"
#include "window/process.h"

namespace {

using namespace kvwin_test;

std::vector<std::vector<std::string>> g_started;
int32_t g_startResult = 0;
int32_t recordStart(const std::vector<std::string>& argv) {
    g_started.push_back(argv);
    return g_startResult;
}

class Process : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        g_started.clear();
        g_startResult = 0;
        mySetDocumentStarter(recordStart);
    }
    void TearDown() override {
        mySetDocumentStarter(nullptr);
        clearModalAnswers();
        LayerTest::TearDown();
    }
    std::string makeFile(const kvtest::TempDir& dir, const std::string& name) {
        std::string path = dir.file(name);
        std::ofstream(path) << "x";
        return path;
    }
};

TEST(CommandLine, SplitsAsTheCallersWriteIt) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {" \"C:\\My Docs\\plan.klv\"", {"C:\\My Docs\\plan.klv"}},
        {"a\\\\b", {"a\\\\b"}},                  // backslashes not before a quote stay
        {"\"a\\\"b\"", {"a\"b"}},                // an escaped quote
        {"\"a\\\\\" b", {"a\\", "b"}},           // two backslashes before a quote: one, and the quote ends
        {"\"\"", {""}},                          // an empty quoted argument
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // doubled quotes inside quotes
        {"x;rm -rf y", {"x;rm", "-rf", "y"}},    // no shell: nothing is special but blanks and quotes
        // A Shift-JIS character whose trail byte is 0x5C ("表") before a quote.
        {"\"\x95\x5C\" z", {"\x95\x5C", "z"}},
    };
    for (const Case& c : cases) EXPECT_EQ(mySplitCommandLine(c.line), c.args) << c.line;
}

TEST_F(Process, RunProgramHandsTheProgramAndItsArguments) {
    EXPECT_EQ(ajwRunProgram("/usr/bin/viewer", " -a \"two words\""), 0);
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0], (std::vector<std::string>{"/usr/bin/viewer", "-a", "two words"}));
    // Without a program the command line's first argument is the program.
    EXPECT_EQ(ajwRunProgram(nullptr, "tool x"), 0);
    EXPECT_EQ(g_started.back(), (std::vector<std::string>{"tool", "x"}));
    // Windows-style program paths reach the system with '/'.
    EXPECT_EQ(ajwRunProgram("bin\\tool", ""), 0);
    EXPECT_EQ(g_started.back()[0].find('\\'), std::string::npos);
    EXPECT_EQ(ajwRunProgram(nullptr, "   "), 100);
    EXPECT_EQ(ajwRunProgram("", nullptr), 100);
    g_startResult = 1;
    EXPECT_EQ(ajwRunProgram("/usr/bin/viewer", ""), 100);
}

TEST_F(Process, RunProgramStartsARealProcessOrSaysItCannot) {
    mySetDocumentStarter(nullptr);
    EXPECT_EQ(ajwRunProgram("/bin/true", ""), 0);
    EXPECT_EQ(ajwRunProgram("/nonexistent/kelvane-no-such-program", ""), 100);
}

TEST_F(Process, DocumentsGoToTheOpenerOnlyWhenTheyExist) {
    kvtest::TempDir dir;
    const std::string doc = makeFile(dir, "memo.txt");
    EXPECT_EQ(ajwOpenWithProgram(doc.c_str()), 0);
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0], (std::vector<std::string>{kDocumentOpener, doc}));

    EXPECT_EQ(ajwOpenWithProgram(dir.file("absent.txt").c_str()), -1);
    EXPECT_EQ(ajwOpenWithProgram(nullptr), -1);
    const std::string tooLong(kOpenWithPathLimit + 1, 'a');
    EXPECT_EQ(ajwOpenWithProgram(tooLong.c_str()), -1);
    g_startResult = 1;  // no opener on the system
    EXPECT_EQ(ajwOpenWithProgram(doc.c_str()), -1);
    EXPECT_EQ(g_started.size(), 2u);
}

TEST_F(Process, ShellOpenShowsTheReasonOnceAndReturnsOne) {
    makeMain();
    kvtest::TempDir dir;
    const std::string doc = makeFile(dir, "plan.txt");
    // The length bounds the path: the rest is not part of it.
    const std::string withTail = doc + "trailing";
    EXPECT_EQ(ajwShellOpen(withTail.c_str(), static_cast<int32_t>(doc.size())), 0);
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0][1], doc);

    g_startResult = 1;  // nothing associated with the document
    pushModalAnswer(IDOK);
    pushModalAnswer(IDOK);
    EXPECT_EQ(ajwShellOpen(doc.c_str(), -1), 1);
    EXPECT_EQ(pendingModalAnswers(), 1);  // exactly one box
    clearModalAnswers();

    pushModalAnswer(IDOK);
    EXPECT_EQ(ajwShellOpen(dir.file("none.txt").c_str(), -1), 1);
    EXPECT_EQ(pendingModalAnswers(), 0);

    pushModalAnswer(IDOK);
    ajwShellOpenQuiet(dir.file("none.txt").c_str(), -1);  // no box
    EXPECT_EQ(pendingModalAnswers(), 1);
}

}  // namespace
