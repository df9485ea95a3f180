// The question after a failed write: its texts for each failure mode, the
// answers that repeat or end the write, and a headless run that never loops.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "file_fixture.h"

namespace filetest {
namespace {

const std::string kWriteError = "書き込みでエラーです。";
const std::string kShort = "ディスクが不足しています。ディスク領域を確保して再試行してください。";
const std::string kMayStop = "ｱﾌﾟﾘｹｰｼｮﾝを継続できなくなる可能性があります。よろしいですか？";
const std::string kNotSaved = "今までの作業がＤＢに反映されません。よろしいですか？";
const std::string kDamaged = "ＤＢが破損します。よろしいですか？";
std::string sized(const std::string& amount) {
    return "ディスクが不足しています。ディスク領域約" + amount + "Bを確保して再試行してください。";
}

struct DiskFullCase {
    int32_t mode;
    int32_t kilobytes;
    std::string first;
    std::string second;
};

TEST_F(FileLayer, DiskFullQuestionsFollowTheFailureMode) {
    const DiskFullCase cases[] = {
        {0, 5000, kShort, kMayStop},
        {1, 5000, kShort, kNotSaved},
        {2, 1234, sized("  1234K"), kNotSaved},
        {2, 9999, sized("  9999K"), kNotSaved},
        {3, 12345, sized(" 12.34M"), kDamaged},
        {3, 100000, sized("100.00M"), kDamaged},
        {3, 999999999, sized("999.99M"), kDamaged},  // capped at 999,999
        {7, 7, sized("     7K"), kDamaged},
    };
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0("/dev/full", "O", "INTO", &n), 0);
    for (const DiskFullCase& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(m_aisdfg(c.mode, c.kilobytes), c.kilobytes);
        auto& asked = answerWith({kvsys::kIdCancel, kvsys::kIdYes});
        azerr = 0;
        EXPECT_EQ(m_aicwr(n, "data", 4), 112);
        EXPECT_EQ(azerr, 112);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].text, c.first);
        EXPECT_EQ(asked[1].text, c.second);
        for (const Asked& a : asked) EXPECT_EQ(a.caption, "File I/O Error");
        EXPECT_EQ(asked[0].style & 0xFFF, kvsys::kMbRetryCancel | kvsys::kMbIconWarning);
        EXPECT_EQ(asked[1].style & 0xFFF, kvsys::kMbYesNo | kvsys::kMbIconWarning | 0x100);  // No is the default
        EXPECT_TRUE(asked[0].style & kvsys::kMbTaskModal);
    }
}

TEST_F(FileLayer, OtherWriteErrorsAskTheGeneralQuestions) {
    write("ro.dat", "x");
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0(path("ro.dat").c_str(), "I", "TO", &n), 0);
    for (int32_t mode : {0, 3}) {
        m_aisdfg(mode, 10);
        auto& asked = answerWith({kvsys::kIdCancel, kvsys::kIdYes});
        int32_t rc = m_aicwr(n, "data", 4);
        EXPECT_NE(rc, 0);
        EXPECT_NE(rc, 112);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].text, kWriteError);
        EXPECT_EQ(asked[1].text, kMayStop);
    }
}

TEST_F(FileLayer, RetryAndNoWriteAgainUntilYes) {
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0("/dev/full", "O", "INTO", &n), 0);
    // Retry; Cancel, No; Cancel, Yes: three attempts, five questions.
    auto& asked = answerWith({kvsys::kIdRetry, kvsys::kIdCancel, kvsys::kIdNo, kvsys::kIdCancel, kvsys::kIdYes});
    EXPECT_EQ(m_aicwr(n, "data", 4), 112);
    EXPECT_EQ(asked.size(), 5u);
}

TEST_F(FileLayer, ARetriedWriteGoesOnWithTheRestOfTheData) {
    // A file-size limit refuses the write after 4 bytes; the user makes room
    // and retries, and the other 6 bytes follow.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0(path("limit.dat").c_str(), "O", "TO", &n), 0);
    int asked = 0;
    kvsys::setPromptHandler([&](std::string_view, std::string_view, uint32_t) {
        ++asked;
        setrlimit(RLIMIT_FSIZE, &saved);
        return kvsys::kIdRetry;
    });
    EXPECT_EQ(m_aicwr(n, "0123456789", 10), 0);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(asked, 1);
    m_aiccls0(n);
    EXPECT_EQ(read("limit.dat"), "0123456789");
}

TEST_F(FileLayer, AHeadlessRunGivesUpInsteadOfWritingForever) {
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0("/dev/full", "O", "INTO", &n), 0);
    int before = kvsys::promptCount();
    EXPECT_EQ(m_aicwr(n, "data", 4), 112);
    int asked = kvsys::promptCount() - before;
    EXPECT_GE(asked, 2);
    EXPECT_LE(asked, 40);
    // Scripted answers still count in a headless run.
    kvsys::pushScriptedAnswer(kvsys::kIdCancel);
    kvsys::pushScriptedAnswer(kvsys::kIdYes);
    before = kvsys::promptCount();
    EXPECT_EQ(m_aicwr(n, "data", 4), 112);
    EXPECT_EQ(kvsys::promptCount() - before, 2);
}

// The window system's handler answers a box nobody answers as no handler
// would: that must not repeat the write forever either.
TEST_F(FileLayer, AHandlerWithNobodyToAnswerGivesUpToo) {
    int32_t n = 0;
    ASSERT_EQ(m_aicopn0("/dev/full", "O", "INTO", &n), 0);
    int asked = 0;
    kvsys::setPromptHandler([&](std::string_view, std::string_view, uint32_t style) {
        ++asked;
        return kvsys::unattendedAnswer(style);
    });
    EXPECT_EQ(m_aicwr(n, "data", 4), 112);
    EXPECT_GE(asked, 2);
    EXPECT_LE(asked, 40);
}

// The test switch of a full disk: writes into files under its folder fail
// with the full disk's code, others go on; turned off, the same file takes bytes.
TEST_F(FileLayer, AFolderOnAFullDiskRefusesWritesUnderIt) {
    std::filesystem::create_directory(path("full"));
    int32_t full = 0, other = 0;
    ASSERT_EQ(m_aicopn0(path("full/a.dat").c_str(), "O", "TO", &full), 0);
    ASSERT_EQ(m_aicopn0(path("b.dat").c_str(), "O", "TO", &other), 0);
    m_aiTestDiskFull(path("full").c_str());
    auto& asked = answerWith({kvsys::kIdCancel, kvsys::kIdYes});
    EXPECT_EQ(m_aicwr(full, "data", 4), 112);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(m_aicwr(other, "data", 4), 0);
    m_aiTestDiskFull(nullptr);
    EXPECT_EQ(m_aicwr(full, "more", 4), 0);
    m_aiccls0(full);
    m_aiccls0(other);
    EXPECT_EQ(read("full/a.dat"), "more");
    EXPECT_EQ(read("b.dat"), "data");
}

}  // namespace
}  // namespace filetest
