// The SXF import state and the library error log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "hlwaz/log.h"
#include "sfc/sxflib.h"
#include "sxf/state.h"

namespace {

using kv::sxf::bkiState;
using kv::sxf::bkiStateReset;

// The reset is tried on a state that is already filled in, so a field it fails to touch shows up
// as a leftover value.
TEST(SxfState, ResetStartsARunAndTakesTheFolder)
{
    struct Case {
        std::string path;
        int32_t rc;
        std::string folder;
    };
    // The folder runs up to and including the last separator of either kind, and is empty without
    // one. The last two rows mark its limit: 255 letters and the slash make 256 bytes and fit,
    // while one letter more is refused with 1 and leaves the folder empty.
    const Case cases[] = {
        {"C:\\drawings\\plan.sfc", 0, "C:\\drawings\\"},
        {"/home/u/plan.sfc", 0, "/home/u/"},
        {"C:\\mixed/sub\\plan.sfc", 0, "C:\\mixed/sub\\"},
        {"a/b\\", 0, "a/b\\"},
        {"plan.sfc", 0, ""},
        {"", 0, ""},
        {std::string(255, 'd') + "/p.sfc", 0, std::string(255, 'd') + "/"},
        {std::string(256, 'd') + "/p.sfc", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 40));
        // Values of a former run, all put back.
        auto& s = bkiState();
        s.codes = {0, 3, 44, 1, -20050};
        s.stage = 33;
        s.sheet = 7;
        s.ImportUnitDivisor = 0.01;
        std::strcpy(s.folder, "old/");
        // The refused row goes through the same checks, so a path that is too long must still
        // reset everything else.
        EXPECT_EQ(bkiStateReset(c.path.c_str(), 0.0005, 12), c.rc);
        EXPECT_EQ(s.folder, c.folder);
        EXPECT_EQ(s.codes.tableStage, 0);
        EXPECT_EQ(s.codes.FeatureFailureCode, 0);
        EXPECT_EQ(s.codes.passChange, 0);
        EXPECT_EQ(s.codes.lastLibraryCode, 0);
        EXPECT_EQ(s.stage, 10);
        EXPECT_EQ(s.sheet, 0);
        EXPECT_EQ(s.ImportUnitDivisor, 1.0);
        EXPECT_EQ(s.lengthTolerance, 0.0005);
        EXPECT_EQ(s.workDatabase, 12);
    }
}

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// After a failed open the log holds the number as a name-and-value line and
// the message text on the next line.
TEST(SxfState, ErrorLogsThePendingLibraryMessage)
{
    // The process id in both names keeps test processes that run at the same time off each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path();
    const std::string bad = (dir / ("sxf_state_" + std::to_string(getpid()) + ".sfc")).string();
    std::ofstream(bad, std::ios::binary) << "not a drawing\n";
    const std::string log = (dir / ("sxf_state_" + std::to_string(getpid()) + ".log")).string();
    ASSERT_EQ(m_azLogFileOpen(log.c_str(), 1), 0);
    m_azLogSetFlg(1);
    char t[4][257] = {};
    EXPECT_EQ(SXFopen_part21(bad.c_str(), 0, 0.001, 0.001, 0.0, 2, 1, t[0], t[1], t[2], t[3]), SXF_NOT_SXF);
    kv::sxf::SXF_Error();
    m_azLogFileClose();
    const std::string text = readAll(log);
    const auto at = text.find("SXF_Error =     -20049\n");
    ASSERT_NE(at, std::string::npos) << text;
    // 23 is the length of the matched line with its newline, so the cut starts at the message and
    // ends before the next newline.
    const std::string next = text.substr(at + 23, text.find('\n', at + 23) - at - 23);
    EXPECT_NE(next.find("ISO-10303-21"), std::string::npos) << next;
    // The message was taken: none is pending.
    int n = 1;
    // The result 1 means that no message was left to take.
    EXPECT_EQ(SXFPopMsg(t[0], &n, t[1]), 1);
    std::filesystem::remove(bad);
    std::filesystem::remove(log);
}

}  // namespace
