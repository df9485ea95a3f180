/*
 * Tests the log file from its opening stamp to its closing one. The open log, its on/off switch
 * and the clock override are shared by the whole process, so TearDown puts all of them back. A
 * test opens the log at a fixed time, writes, and calls closeLater, which moves the clock on
 * before closing; the expected file is then the opening line, the body and the closing line.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "diag_support.h"
#include "hlwaz/log.h"
#include "hlwaz/status.h"
#include "kvsys/clock.h"
#include "kvtest/tempdir.h"

namespace {

// 1700000000 is 2023-11-14 22:13:20 UTC; nine hours ahead it is 07:13:20 on the 15th.
constexpr int64_t kOpenTime = 1700000000;
constexpr char kOpenLine[] = "[2023/11/15 07:13:20]=====================\n";
// 61 seconds after opening, so minute and second both differ and a stamp reused from the opening
// would show.
constexpr char kCloseLine[] = "=====================[2023/11/15 07:14:21]\n\n";

class LogFile : public testing::Test {
protected:
    void SetUp() override {
        setTime(kOpenTime);
        diagtest::resetChannel();
    }
    void TearDown() override {
        // Does nothing when the test has already closed its log, so it can run after each one.
        m_azLogFileClose();
        m_azLogSetFlg(1);
        kvsys::setClockOverride(std::nullopt);
        diagtest::resetChannel();
    }
    // The last value is the offset from UTC in seconds, 9 * 3600 = 32400, which makes the stamps
    // independent of the machine's time zone.
    static void setTime(int64_t seconds) { kvsys::setClockOverride(kvsys::ClockOverride{seconds, 0, 9 * 3600}); }
    void closeLater() {
        setTime(kOpenTime + 61);
        m_azLogFileClose();
    }
    std::string content() const { return kvtest::readFile(path); }

    kvtest::TempDir dir;
    std::string path = dir.file("run.log");
};

}  // namespace

TEST_F(LogFile, OpenReplacesOrAppends) {
    struct Case { int32_t flag; std::string before; };
    const Case kCases[] = {{1, "old\n"}, {7, "old\n"}, {0, "old\n"}, {0, ""}, {1, ""}};
    for (const auto& c : kCases) {
        std::filesystem::remove(path);
        // An empty text stands for no file at all, so the case with flag 0 and "" shows that
        // appending also creates the file.
        if (!c.before.empty()) kvtest::writeFile(path, c.before);
        ASSERT_EQ(m_azLogFileOpen(path.c_str(), c.flag), 0);
        closeLater();
        const std::string kept = c.flag == 0 ? c.before : "";
        EXPECT_EQ(content(), kept + kOpenLine + kCloseLine) << "flag " << c.flag;
        // closeLater moved the clock, and the next case expects the opening stamp again.
        setTime(kOpenTime);
    }
}

TEST_F(LogFile, SectionsLinesAndValues) {
    const int32_t longs[] = {1, 2, 3};
    const double doubles[] = {1.25};
    const int32_t figure[] = {5, 6};
    ASSERT_EQ(m_azLogFileOpen(path.c_str(), 1), 0);
    m_azLogStart("SXF入力");
    m_azLogOut("100% done");
    m_azLogOutNoCR("no end ");
    // The text is not used as a format: %s comes out as it stands, and the newline in it ends the
    // line begun above.
    m_azLogOutNoCR("%s\n");
    m_azLogOutLong("n", 7);
    m_azLogOutLongN("v", longs, 3);
    // A count of 0 writes no line, so the expected text goes straight from v[2] to d.
    m_azLogOutLongN("v", longs, 0);
    m_azLogOutDouble("d", 0.5);
    m_azLogOutDoubleN("d", doubles, 1);
    // Only the size reaches the log, under the routine's own name; neither "fig" nor the two
    // numbers appear.
    m_azLogOutFig("fig", figure, 12);
    m_azLogEnd();
    closeLater();
    EXPECT_EQ(content(), std::string(kOpenLine) +
                             "--< SXF入力 >--\n"
                             "100% done\n"
                             "no end %s\n"
                             "n =          7\n"
                             "v[0] =          1\nv[1] =          2\nv[2] =          3\n"
                             "d =        0.500000\n"
                             "d[0] =        1.250000\n"
                             "m_azLogOutFig : sz =         12\n"
                             "-------------------\n" +
                             kCloseLine);
}

TEST_F(LogFile, SwitchSilencesWritersButNotOpenAndClose) {
    EXPECT_EQ(m_azLogGetFlg(), 1);
    EXPECT_EQ(m_azLogSetFlg(0), 0);
    EXPECT_EQ(m_azLogGetFlg(), 0);
    ASSERT_EQ(m_azLogFileOpen(path.c_str(), 1), 0);
    m_azLogStart("t");
    m_azLogOut("x");
    m_azLogOutLong("n", 1);
    // While the switch is off, a null figure is accepted and nothing is written.
    m_azLogOutFig("f", nullptr, 1);
    m_azLogEnd();
    EXPECT_EQ(m_azLogSetFlg(-5), -5);  // any non-zero value is on
    m_azLogOut("on again");
    closeLater();
    EXPECT_EQ(content(), std::string(kOpenLine) + "on again\n" + kCloseLine);
}

TEST_F(LogFile, OpenFailuresAndReopening) {
    azerr = 0;
    // The system's error number comes back as the result and is not stored in azerr.
    EXPECT_EQ(m_azLogFileOpen(dir.file("no/such/folder/run.log").c_str(), 1), ENOENT);
    EXPECT_EQ(azerr, 0);
    m_azLogOut("nowhere");
    m_azLogFileClose();  // nothing open: nothing happens

    ASSERT_EQ(m_azLogFileOpen(path.c_str(), 1), 0);
    const std::string other = dir.file("other.log");
    // Only one log can be open. The second open is refused before its file is created, and the
    // first log goes on.
    EXPECT_EQ(m_azLogFileOpen(other.c_str(), 1), -1);
    EXPECT_FALSE(std::filesystem::exists(other));
    m_azLogOut("first");
    closeLater();
    EXPECT_EQ(content(), std::string(kOpenLine) + "first\n" + kCloseLine);

    setTime(kOpenTime);
    ASSERT_EQ(m_azLogFileOpen(path.c_str(), 0), 0);  // closed logs can be opened again
    m_azLogOut("second");
    closeLater();
    EXPECT_EQ(content(), std::string(kOpenLine) + "first\n" + kCloseLine + kOpenLine + "second\n" + kCloseLine);
}

TEST_F(LogFile, ProgramPathsAreAccepted) {
    kvtest::ScopedCwd cwd(dir.path());
    std::filesystem::create_directory(dir.file("Logs"));
    ASSERT_EQ(m_azLogFileOpen("Logs\\Run.log", 1), 0);  // a Windows separator
    m_azLogFileClose();
    EXPECT_TRUE(std::filesystem::exists(dir.file("Logs/Run.log")));
}

TEST_F(LogFile, DebugFileWritesFlushTheLog) {
    // Keeps the klvdebug.dbg written below inside the temporary folder.
    kvtest::ScopedCwd cwd(dir.path());
    ASSERT_EQ(m_azLogFileOpen(path.c_str(), 1), 0);
    m_azLogStart("held");  // not flushed by itself
    // Even the opening line is still in the buffer at this point.
    EXPECT_EQ(content(), "");
    m_azsoflg(1);
    m_azcout("a", "b");
    // There is no closing line because the log is still open; TearDown closes it.
    EXPECT_EQ(content(), std::string(kOpenLine) + "--< held >--\n");
}
