// Internal failures of the level routines stop the process after a report on
// the debugger output.
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support.h"

namespace {

using wbtest::kByteLimit;
using wbtest::num;
using wbtest::text;
using wbtest::kWordLimit;
using wbtest::leading;
using wbtest::outputOfStop;
using wbtest::WorkBuffers;

// One hundred levels fit and the next open stops. Each level holds nothing but its guard, so level
// i starts at word i and the top is 100 when the stop comes.
TEST_F(WorkBuffers, HundredAndFirstLevelStops) {
    std::string expected = text("adowbn", "レベルオーバーフロー") + text("sname", "deep") + num("cur level", 100) +
                           num("cur size", 100);
    for (int i = 0; i < 100; ++i) expected += num(("level idx[" + std::to_string(i) + "]").c_str(), i);
    for (int i = 0; i < 100; ++i) expected += text(("level nam[" + std::to_string(i) + "]").c_str(), "deep");
    // The comparison covers just the first lines, as many as expected has, so whatever the report
    // adds after them does not matter here.
    EXPECT_EQ(leading(outputOfStop([] { for (int i = 0; i <= 100; ++i) m_adowbn("deep"); }), expected), expected);

    std::string bytes = text("adobnc", "レベルオーバーフロー") + text("sname", "deep") + num("cur level", 100);
    // The stop happens in a child process, so the hundred word levels of the run above are not
    // open here.
    EXPECT_EQ(leading(outputOfStop([] { for (int i = 0; i <= 100; ++i) m_adobnc("deep"); }), bytes), bytes);
}

TEST_F(WorkBuffers, ClosingWithNoLevelOpenStops) {
    const std::string words = text("adcwbn", "レベルアンダーフロー") + text("sname", "none") + num("cur level", 0) +
                              num("cur size", 0);
    EXPECT_EQ(leading(outputOfStop([] { m_adcwbn("none"); }), words), words);
    // The unnamed close goes the same way under "xxxxxx".
    const std::string unnamed = text("adcbnc", "レベルアンダーフロー") + text("sname", "xxxxxx") +
                                num("cur level", 0) + num("cur size", 0);
    EXPECT_EQ(leading(outputOfStop([] { m_adcwbc(); }), unnamed), unnamed);
}

// A name that is merely the beginning of the other does not match: "abc" differs from "abcd", and
// "ABCDEFG" from "ABCDEFGH" at the eighth character, the last one compared.
TEST_F(WorkBuffers, ClosingUnderAnotherNameStops) {
    struct Case { const char* opened; const char* closed; };
    constexpr Case kCases[] = {
        {"a6avcc", "a6avcd"},
        {"abc", "abcd"},
        {"ABCDEFG", "ABCDEFGH"},
        {"xxxxxx", "B0EDIT"},
    };
    for (const auto& c : kCases) {
        // The count is already down when the name is compared; the top stays.
        const std::string words = text("adcwbn", "カレントレベルの名称が違います。") + text("sname", c.closed) +
                                  num("cur level", 1) + num("cur size", 4) + num("level idx[0]", 0) +
                                  text("level nam[0]", "outer");
        // The outer guard is word 0, the second guard word 1 and the area words 2 and 3, which
        // gives the reported size of 4. With the count already lowered to 1, only "outer" is
        // listed.
        EXPECT_EQ(leading(outputOfStop([&] {
                              int32_t* a = nullptr;
                              m_adowbn("outer");
                              m_adowbn(c.opened);
                              m_adgwbi(2, &a);
                              m_adcwbn(c.closed);
                          }),
                          words),
                  words)
            << c.opened;
        // The empty take leaves the top at 1, just past the guard, and the lowered count of 0
        // leaves no level to list.
        const std::string bytes = text("adcbnc", "カレントレベルの名称が違います。") + text("sname", c.closed) +
                                  num("cur level", 0) + num("cur size", 1);
        EXPECT_EQ(leading(outputOfStop([&] {
                              char* a = nullptr;
                              m_adobnc(c.opened);
                              m_adgwbc(0, &a);
                              m_adcbnc(c.closed);
                          }),
                          bytes),
                  bytes)
            << c.opened;
    }
}

TEST_F(WorkBuffers, WritingOverAWordGuardStopsAtTheNextCloseOrOpenAbove) {
    const char* broken = "カレントレベルのバッファが壊されました。";
    // The owner writes one word before its first area.
    const std::string before = text("adcwbn", broken) + num("zmbufd(zmbufc)", -1) + text("sname", "inner") +
                               num("cur level", 1) + num("cur size", 3) + num("level idx[0]", 0) +
                               text("level nam[0]", "outer");
    // The inner guard is word 3, after the outer guard and two words. The reported size is 3
    // although the top had reached 5, so the top is already back on the guard when the damage is
    // reported, unlike a name mismatch, where it stays.
    EXPECT_EQ(leading(outputOfStop([] {
                          int32_t* a = nullptr;
                          m_adowbn("outer");
                          m_adgwbi(2, &a);
                          m_adowbn("inner");
                          m_adgwbi(1, &a);
                          a[-1] = -1;
                          m_adcwbn("inner");
                      }),
                      before),
              before);
    // The caller runs one word past its last area while a callee's level is open.
    const std::string past = text("adcwbn", broken) + num("zmbufd(zmbufc)", 5) + text("sname", "callee");
    // The caller's area is words 1 and 2, so a[2] is word 3, the callee's guard. The report
    // therefore names the callee although the caller did the writing; look at the level below as
    // well when reading such a stop.
    EXPECT_EQ(leading(outputOfStop([] {
                          int32_t* a = nullptr;
                          int32_t* b = nullptr;
                          m_adowbn("caller");
                          m_adgwbi(2, &a);
                          m_adowbn("callee");
                          m_adgwbi(3, &b);
                          a[2] = 5;
                          m_adcwbn("callee");
                      }),
                      past),
              past);
    // Opening above a broken level.
    const std::string above = text("adowbn", broken) + num("zmbufd(getbuf(adgetc-1))", 0) + text("sname", "next") +
                              num("cur level", 1) + num("cur size", 3) + num("level idx[0]", 0) +
                              text("level nam[0]", "outer");
    // An open checks the guard of the level below before adding its own: the count is still 1 and
    // the top still 3. The name reported is the one being opened, while the damaged level appears
    // in the list.
    EXPECT_EQ(leading(outputOfStop([] {
                          int32_t* a = nullptr;
                          m_adowbn("outer");
                          m_adgwbi(2, &a);
                          a[-1] = 0;
                          m_adowbn("next");
                      }),
                      above),
              above);
}

TEST_F(WorkBuffers, WritingOverAByteGuardStops) {
    const char* broken = "カレントレベルのバッファが壊されました。";
    // The character is reported as a number, so 'A' shows as 65. The size is 0 because the top is
    // back on the guard at byte 0.
    const std::string atClose = text("adcbnc", broken) + num("adzmbf(adzmbc)", 'A') + text("sname", "b1") +
                                num("cur level", 0) + num("cur size", 0);
    EXPECT_EQ(leading(outputOfStop([] {
                          char* c = nullptr;
                          m_adobnc("b1");
                          m_adgwbc(2, &c);
                          c[-1] = 'A';
                          m_adcbnc("b1");
                      }),
                      atClose),
              atClose);
    // A byte above 0x7F shows as the signed character it is.
    const std::string atOpen = text("adobnc", broken) + num("adzmbf(adgetb(adgtcc))", -1) + text("sname", "b2") +
                               num("cur level", 1) + num("cur size", 3) + num("level idx[0]", 0) +
                               text("level nam[0]", "b1");
    // The new level is not counted yet: the size of 3 is the first guard plus two bytes.
    EXPECT_EQ(leading(outputOfStop([] {
                          char* c = nullptr;
                          m_adobnc("b1");
                          m_adgwbc(2, &c);
                          c[-1] = static_cast<char>(0xFF);
                          m_adobnc("b2");
                      }),
                      atOpen),
              atOpen);
}

TEST_F(WorkBuffers, OpeningOnAFullStackStops) {
    const std::string words = text("adowbn", "ワークバッファオーバーフロー") + text("sname", "full") +
                              num("cur level", 1) + num("cur size", kWordLimit) + num("level idx[0]", 0) +
                              text("level nam[0]", "filler");
    // The guard and kWordLimit - 1 words fill the stack exactly, leaving no word for another
    // guard. If the large take is refused, the early return leads to exit code 99, so the test
    // fails instead of passing for the wrong reason.
    EXPECT_EQ(leading(outputOfStop([] {
                          int32_t* a = nullptr;
                          m_adowbn("filler");
                          if (m_adgwbi(kWordLimit - 1, &a) != 0) return;
                          m_adowbn("full");
                      }),
                      words),
              words);
    const std::string bytes = text("adobnc", "ワークバッファオーバーフロー") + text("sname", "full") +
                              num("cur level", 1) + num("cur size", kByteLimit);
    EXPECT_EQ(leading(outputOfStop([] {
                          char* c = nullptr;
                          m_adobnc("filler");
                          if (m_adgwbc(kByteLimit - 1, &c) != 0) return;
                          m_adobnc("full");
                      }),
                      bytes),
              bytes);
}

// The fixture has already run init, so the child releases the stacks first. Opening then ends in
// the same overflow report as a full stack, told apart by its size of 0.
TEST_F(WorkBuffers, OpeningBeforeInitStops) {
    const std::string expected = text("adowbn", "ワークバッファオーバーフロー") + text("sname", "early") +
                                 num("cur level", 0) + num("cur size", 0);
    EXPECT_EQ(leading(outputOfStop([] {
                          m_adterm();
                          m_adowbn("early");
                      }),
                      expected),
              expected);
}

// Reads the process's virtual size from Linux's /proc, where it is given in units of 1024 bytes.
// The number starts after the 7 characters of "VmSize:"; stoull skips the blanks before it and
// stops at the unit behind it. Without such a line the result is 0.
std::size_t addressSpaceInUse() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
    }
    return 0;
}

TEST_F(WorkBuffers, InitStopsWhenTheRangesCannotBeReserved) {
    // The size is in bytes: 40,960,000 words of 4 bytes are 163,840,000.
    const std::string expected =
        text("adinit", "ワークバッファのアドレス空間を予約できません。") + num("size", 163'840'000);
    EXPECT_EQ(leading(outputOfStop([] {
                          // Has to come first: an init on stacks that are already set up does
                          // nothing, and the release also keeps their ranges out of the
                          // measurement below.
                          m_adterm();
                          rlimit limit{};
                          getrlimit(RLIMIT_AS, &limit);
                          // Leaves 64 MiB, or 67,108,864 bytes, of new address space: less than
                          // the 163,840,000 requested, but some room for the process to write its
                          // report. Only the soft limit changes, and only in the child.
                          limit.rlim_cur = addressSpaceInUse() + 64 * 1024 * 1024;
                          setrlimit(RLIMIT_AS, &limit);
                          m_adinit();
                      }),
                      expected),
              expected);
}

}  // namespace
