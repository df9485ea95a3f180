/*
 * Runs m_azxxx, which writes to klvdebug.dbg, tells the user and ends the process with code 1.
 * Each stop happens in a child process started by EXPECT_EXIT, and the parent then reads the file
 * the child left in the shared temporary folder. The prompt handler, library folder and channel
 * set inside such a statement end with the child and do not reach the next one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "diag_support.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "kvsys/dynlib.h"
#include "kvsys/path.h"
#include "kvsys/prompt.h"
#include "kvtest/tempdir.h"

namespace {

// Not searched by default; a test that wants these libraries found passes the folder to
// setLibraryFolder.
const std::string kFixtures = kvsys::programFolder() + "/fixtures";

constexpr char kMessage[] =
    "プロセスで保護違反が発生しました。異常終了します。\n\n"
    "異常終了についての詳細情報は、klvdebug.dbgファイルに出力されています。"
    "そのファイル内容をシステム管理者に連絡ください。";

// Runs in the child: reports on standard error how the user was told.
void watchThePrompt() {
    // Only the exit code and standard error get back to the parent, so the handler prints its
    // verdict as a marker that the test can match.
    kvsys::setPromptHandler([](std::string_view text, std::string_view caption, uint32_t style) {
        const bool ok = text == kMessage && caption.empty() && style == 0x1010;
        std::fputs(ok ? "[told the user]\n" : "[wrong message]\n", stderr);
        return kvsys::kIdOk;
    });
}

class FatalStop : public testing::Test {
protected:
    void SetUp() override {
        // The "threadsafe" style would run the test again from its start in the child, with
        // another temporary folder, and the parent would read the wrong file.
        GTEST_FLAG_SET(death_test_style, "fast");  // the child keeps this test's folder
        diagtest::resetChannel();
    }
    void TearDown() override { diagtest::resetChannel(); }
    std::string debugFile() const { return kvtest::readFile(dir.file("klvdebug.dbg")); }

    kvtest::TempDir dir;
    kvtest::ScopedCwd cwd{dir.path()};
};

constexpr char kNoProfile[] = "klv = ** Not Found ProfileAddress **\n";

}  // namespace

TEST_F(FatalStop, WithoutOutsideLibrariesLeavesOneLineAndExitsWithOne) {
    kvtest::writeFile(dir.file("klvdebug.dbg"), "earlier run\n");
    EXPECT_EXIT(
        {
            watchThePrompt();
            m_azxxx();
        },
        testing::ExitedWithCode(1), "\\[told the user\\]");
    // The earlier content is gone: with no debug file open, the stop starts a new one.
    EXPECT_EQ(debugFile(), kNoProfile);
}

TEST_F(FatalStop, AppendsToAFileOpenUnderChannelTwoAndClosesIt) {
    kvtest::writeFile(dir.file("klvdebug.dbg"), "earlier run\n");
    EXPECT_EXIT(
        {
            m_azsoflg(2);
            m_azcout("before", "stop");
            m_azxxx();
        },
        testing::ExitedWithCode(1), "");
    // Here the file is already open, so the stop continues it instead of starting anew.
    std::string expected = "earlier run\nbefore = stop\n";
    expected += kNoProfile;
    EXPECT_EQ(debugFile(), expected);
}

TEST_F(FatalStop, CallsTheExtensionHookFromTheProgramFolderOnly) {
    // The hook library exists, but only outside the program folder: not called.
    EXPECT_EXIT(m_azxxx(), testing::ExitedWithCode(1), testing::Not(testing::HasSubstr("System_Abort")));
    EXPECT_EXIT(
        {
            kvsys::setLibraryFolder(kFixtures);
            m_azxxx();
        },
        testing::ExitedWithCode(1), "System_Abort reached");
    // Two stops have run in this folder but only one line is left, because each began the file
    // again.
    EXPECT_EQ(debugFile(), kNoProfile);
}

TEST_F(FatalStop, TraceNamesFramesFromTheProfileTable) {
    EXPECT_EXIT(
        {
            kvsys::setLibraryFolder(kFixtures);
            if (!kvsys::loadLibrary("klvmain.dll")) std::_Exit(3);
            m_azxxx();
        },
        testing::ExitedWithCode(1), "");
    const std::string trace = debugFile();
    char stopEntry[64];
    // The parent can work out the address itself because a forked child has the same memory
    // layout. The cast keeps the low 32 bits, so 0x7f0012345678 would be looked for as 0x12345678.
    std::snprintf(stopEntry, sizeof stopEntry, "pSymbol = 0x%x\npSymbol-name = m_azxxx\n",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(&m_azxxx)));
    EXPECT_NE(trace.find(stopEntry), std::string::npos) << trace;
    EXPECT_NE(trace.find("klv = fatal-stop-entry\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(kNoProfile), std::string::npos);
    // Each found symbol has its four lines and then its table name.
    const size_t at = trace.find(stopEntry);
    // Cuts out the text from this symbol to the next "klv = " line, so that the offsets checked
    // below belong to this frame and not to another.
    const std::string block = trace.substr(at, trace.find("klv = ", at) - at);
    EXPECT_NE(block.find("stackFrame.AddrPC.Offset = 0x"), std::string::npos);
    EXPECT_NE(block.find("stackFrame.AddrReturn.Offset = 0x"), std::string::npos);
    // Frames of routines the loader cannot name are reported as such.
    EXPECT_NE(trace.find("klv = Failed to retrieve symbol information: 0x"), std::string::npos) << trace;
}
