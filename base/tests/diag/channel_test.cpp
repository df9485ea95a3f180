/*
 * Checks where diagnostic text goes for each selector value given to m_azsoflg: 0 to the debugger
 * sink, 1 and 2 to klvdebug.dbg in the working directory, 3 to standard output. The fixture makes
 * a temporary folder the working directory and captures the debugger text, so a test can compare
 * both destinations. The selector and the open file outlive a test, so both are reset before and
 * after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "diag_support.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"

namespace {

class DebugChannel : public testing::Test {
protected:
    void SetUp() override { diagtest::resetChannel(); }
    void TearDown() override { diagtest::resetChannel(); }
    std::string debugFile() const { return kvtest::readFile(dir.file("klvdebug.dbg")); }

    // Declared before cwd, whose initializer reads dir.path(); destruction runs in reverse order.
    kvtest::TempDir dir;
    kvtest::ScopedCwd cwd{dir.path()};
    diagtest::DebugCapture debugger;
};

}  // namespace

TEST_F(DebugChannel, FailureLineAlwaysGoesToTheDebugger) {
    // Channel 1 would send ordinary text to the file, so its absence at the end shows that
    // m_azext3 goes round the selector.
    m_azsoflg(1);
    azerr = 41;
    m_azext3("a1va", 5);
    m_azext3("k4open", -12);
    EXPECT_EQ(debugger.take(), "* a1va   5\n* k4open   -12\n");
    EXPECT_EQ(azerr, 41);
    EXPECT_FALSE(std::filesystem::exists(dir.file("klvdebug.dbg")));
}

TEST_F(DebugChannel, SelectorIsSetQueriedAndReturned) {
    int32_t got = -1;
    m_azqoflg(&got);
    EXPECT_EQ(got, 0);
    for (int32_t mode : {2, 7, -1, 1, 0}) {
        EXPECT_EQ(m_azsoflg(mode), mode);
        m_azqoflg(&got);
        EXPECT_EQ(got, mode);
    }
}

TEST_F(DebugChannel, FileIsCreatedAnewOnlyAfterLeavingOne) {
    kvtest::writeFile(dir.file("klvdebug.dbg"), "earlier run\n");
    m_azsoflg(1);
    EXPECT_EQ(debugFile(), "earlier run\n");  // opened on the first write, not on the switch
    m_azcout("a", "1");
    EXPECT_EQ(debugFile(), "a = 1\n");  // written through at once
    m_azsoflg(0);
    m_azsoflg(1);
    m_azcout("b", "2");
    EXPECT_EQ(debugFile(), "b = 2\n");

    m_azsoflg(2);  // the open file goes on
    m_azcout("c", "3");
    m_azsoflg(0);  // leaving 2 keeps the file open
    m_azcout("d", "4");
    m_azsoflg(2);
    m_azcout("e", "5");
    // Going from 2 to 1 does not empty the file, because it is still open; f therefore lands after
    // e.
    m_azsoflg(1);
    m_azcout("f", "6");
    EXPECT_EQ(debugFile(), "b = 2\nc = 3\ne = 5\nf = 6\n");
    EXPECT_EQ(debugger.take(), "d = 4\n");
}

TEST_F(DebugChannel, AppendModeKeepsAnEarlierFile) {
    kvtest::writeFile(dir.file("klvdebug.dbg"), "earlier run\n");
    m_azsoflg(2);
    m_aziout1("n", 3);
    EXPECT_EQ(debugFile(), "earlier run\nn =          3\n");
}

TEST_F(DebugChannel, UnopenableFileDropsTheTextAndRetries) {
    // A folder of the same name makes the open fail. The failure is not remembered, so the next
    // write opens the file.
    std::filesystem::create_directory(dir.file("klvdebug.dbg"));
    m_azsoflg(1);
    m_azcout("lost", "x");
    std::filesystem::remove(dir.file("klvdebug.dbg"));
    m_azcout("kept", "y");
    EXPECT_EQ(debugFile(), "kept = y\n");
    EXPECT_EQ(debugger.take(), "");
}

TEST_F(DebugChannel, PercentSignsReachEveryChannelUnchanged) {
    m_azcout("100%", "%s%d%n");
    EXPECT_EQ(debugger.take(), "100% = %s%d%n\n");

    m_azsoflg(1);
    m_azcout1("%x", "%%", 2);
    EXPECT_EQ(debugFile(), "%x = %%\n");

    m_azsoflg(3);
    testing::internal::CaptureStdout();
    m_azcout("%p", "50%");
    // Text still buffered in stdout would otherwise be missing from the capture.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "%p = 50%\n");
    EXPECT_EQ(debugger.take(), "");
}
