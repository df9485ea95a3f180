// The window contents of a drawing's screen: pruning the lists of deleted
// elements (their highlights too), and registering, drawing and marking
// every saved entry against a fake model display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "drawfiles_fixture.h"
#include "screen_fixture.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "shell/screenblocks.h"
#include "shell/screenrecordhooks.h"
#include "shell/services.h"

namespace kvshell_screencontents_test {
namespace {

using kvshell_test::putDouble;
using kvshell_test::record10;
using kvshell_test::wordsOf;

std::vector<std::string>* lines = nullptr;
int32_t failRegister = 0, failDraw = 0, layerClass = 0;

void log(const std::string& line) { lines->push_back(line); }
std::string str(int32_t v) { return std::to_string(v); }

class ScreenContents : public kvshell_test::DrawingFilesTest {
protected:
    std::vector<std::string> log_;
    ShellServices s{};
    int32_t e1 = 0, e2 = 0, e3 = 0, e4 = 0, figure = 0;
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        lines = &log_;
        failRegister = failDraw = layerClass = 0;
        s.aoSetWinDisplayValue = [](int32_t w, int32_t v) { log("value " + str(w) + " " + str(v)); };
        s.alect3 = [](int32_t w, const int32_t* e, int32_t) {
            log("register " + str(w) + " " + str(e[0]) + " " + str(e[1]));
            return e[0] == failRegister && failRegister != 0 ? 1 : 0;
        };
        s.aoIdxPutOver = [](int32_t w, const int32_t* e, const int32_t* m, int32_t) {
            log("member " + str(w) + " " + str(e[0]) + " " + str(m[0]) + " " + str(m[7]));
            return 0;
        };
        s.aoDrawList = [](const int32_t* e, int32_t w, int32_t) {
            log("draw " + str(w) + " " + str(e[0]));
            return e[0] == failDraw && failDraw != 0 ? 4 : 0;
        };
        s.aodpkd = [](const int32_t*, const int32_t* figures, int32_t n) {
            std::string line = "lists";
            for (int32_t k = 0; k < n; ++k) line += " " + str(figures[k]);
            log(line);
        };
        s.aoIdxMark = [](int32_t w, const int32_t* e, int32_t element, int32_t) {
            log("mark " + str(w) + " " + str(e[0]) + " " + str(element));
        };
        s.aoSetPreviewFlag = [](int32_t on) { log("preview " + str(on)); };
        s.aoSetHighlight = [](int32_t w, int32_t key, const double* data, int32_t c) {
            log("highlight " + str(w) + " " + str(key) + " " + str(c) + " " + std::to_string(data[0]));
        };
        s.b0LayerClass = [](int32_t, int32_t) { return layerClass; };
        kv::shell::ShellScreenRecordHooks screenRecords = kv::shell::screenRecordHooks();
        screenRecords.b4SetRangedMode = [](int32_t mode) { log("ranged " + str(mode)); };
        s.b1ProgressBegin = [](const char*, int32_t, int32_t, int32_t steps, int32_t) {
            log("progress " + str(steps));
            return 0;
        };
        s.b1ProgressStep = [](int32_t) { return 0; };
        s.b1ProgressEnd = [] {
            log("progress end");
            return 0;
        };
        setShellServices(&s);
        kv::shell::setScreenRecordHooks(&screenRecords);
        ASSERT_EQ(b1NewDrawing(), 0);
        for (int32_t* e : {&e1, &e2, &e3, &e4}) m_a4cd(e);
        m_a4ck(&figure);
    }
    void TearDown() override
    {
        lines = nullptr;
        DrawingFilesTest::TearDown();
    }
    // A group entry over e1, e2 and a plain entry for e3 listing e3 and e4 (e4
    // marked), then highlights of e1 and e2.
    std::vector<int32_t> window() const
    {
        std::vector<int32_t> w = {77, 2, figure, 0x1FFFF, 16, 9, 9, e3, 5, 1, 0, 0, 2, -e1, -e2, 2, e3, -e4};
        w.insert(w.end(), {e1, 1});
        putDouble(w, 1.5);
        w.insert(w.end(), {e2, 1});
        putDouble(w, 2.5);
        return w;
    }
    // Block 4 of a screen root, with the window records linked in words 1 .. n.
    static int32_t root(const std::vector<int32_t>& windows, bool named)
    {
        int32_t block = 0, r = 0;
        m_a4cek(&block);
        m_a4pdsz(block, static_cast<int32_t>(windows.size()));
        for (size_t k = 0; k < windows.size(); ++k) m_a4l(block, static_cast<int32_t>(k + 1), windows[k], 0);
        if (named) m_a5pnam(block, "KEYS", 4);
        m_a4cek(&r);
        m_a4pdsz(r, 8);
        m_a4l(r, 4, block, 0);
        return r;
    }
};

TEST_F(ScreenContents, PruningDropsVanishedElementsAndTheirHighlights)
{
    const int32_t changed = record10(window());
    const int32_t kept = record10(window());
    const std::vector<int32_t> before = wordsOf(kept);
    m_a4finf(e2);
    // Only the record that lists e2 is rewritten; the other one is read the same.
    int32_t block = 0;
    m_a4cek(&block);
    m_a4pdsz(block, 1);
    m_a4l(block, 1, changed, 0);
    ASSERT_EQ(b1hrR(block), 0);
    std::vector<int32_t> expected = {77, 2, figure, 0x1FFFF, 16, 9, 9, e3, 5, 1, 0, 0, 1, -e1, 2, e3, -e4, e1, 1};
    putDouble(expected, 1.5);
    EXPECT_EQ(wordsOf(changed), expected);
    EXPECT_EQ(wordsOf(kept), before);
}

TEST_F(ScreenContents, EntriesAreRegisteredDrawnMarkedAndHighlighted)
{
    const int32_t saved = record10(window());
    m_a4finf(e2);
    const int32_t r = root({saved}, true);
    ASSERT_EQ(B1HRST(r), 0);
    const std::vector<std::string> expected = {
        "ranged 0",
        "value 1 77",
        "register 1 " + str(e3) + " 5",  // the figure's group entry is left to the entry pass
        "register 1 " + str(figure) + " -1",
        "member 1 " + str(figure) + " " + str(e1) + " 128",
        "register 1 " + str(e3) + " 5",
        "draw 1 " + str(e3),
        "lists " + str(e3) + " " + str(e4),
        "mark 1 " + str(e3) + " " + str(e4),
        "highlight 1 " + str(e1) + " 1 1.500000",
    };
    EXPECT_EQ(log_, expected);
}

// A set number is only good in the session that made it: the lists are built
// into the set the registration gave the window, as the index holds it, and a
// set number read from the file (77 here) is never used.
TEST_F(ScreenContents, ListsAreBuiltAndMarkedInTheSetTheWindowGot)
{
    s.aoIdxLookup = [](int32_t w, int32_t key, int32_t* entry, int32_t* found) {
        const int32_t live[5] = {key, 5, 3, 0, 900 + w};
        std::memcpy(entry, live, sizeof live);
        *found = 1;
        return 0;
    };
    s.aoDrawList = [](const int32_t* e, int32_t w, int32_t) {
        log("draw " + str(w) + " " + str(e[0]) + " set " + str(e[4]));
        return 0;
    };
    s.aoIdxMark = [](int32_t w, const int32_t* e, int32_t element, int32_t) {
        log("mark " + str(w) + " " + str(e[0]) + " " + str(element) + " set " + str(e[4]));
    };
    setShellServices(&s);
    // Two windows, each with one entry listing e3 and e4 (e4 marked).
    std::vector<int32_t> w = {0, 1, e3, 5, 1, 0, 77, 2, e3, -e4};
    ASSERT_EQ(B1HRST(root({record10(w), record10(w)}, false)), 0);
    for (const int32_t window : {1, 2}) {
        const std::string set = " set " + str(900 + window);
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "draw " + str(window) + " " + str(e3) + set), 1);
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "mark " + str(window) + " " + str(e3) + " " + str(e4) + set), 1);
    }

    log_.clear();
    s.aoIdxLookup = [](int32_t, int32_t, int32_t*, int32_t* found) {
        *found = 0;
        return 0;
    };
    setShellServices(&s);
    ASSERT_EQ(B1HRST(root({record10(w)}, false)), 0);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "draw 1 " + str(e3) + " set 0"), 1);
}

TEST_F(ScreenContents, KeysOfEveryKindAndTheProgressLevels)
{
    // Window 1: a negative key, an empty group, a figure on a layer of class 2;
    // window 2: eleven plain entries.
    std::vector<int32_t> one = {0, 3, -5, 0, 1, 0, 0, figure, 0, 16, 0, 0, figure, 0, 1, 0, 0, 0, 0, 0};
    std::vector<int32_t> two = {0, 11};
    for (int k = 0; k < 11; ++k) two.insert(two.end(), {e1, 0, 1, 0, 0});
    two.insert(two.end(), 11, 0);
    layerClass = 2;
    ASSERT_EQ(B1HRST(root({record10(one), record10(two)}, false)), 0);
    EXPECT_EQ(log_.front(), "ranged 1");
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "register 1 -5 0"), 1) << "only in the entry pass";
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "draw 1 -5"), 1);
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "register 1 " + str(figure) + " 0"), 1) << "the empty group is not";
    const auto preview = std::find(log_.begin(), log_.end(), "preview 1");
    ASSERT_NE(preview, log_.end());
    EXPECT_EQ(*(preview + 1), "draw 1 " + str(figure));
    EXPECT_EQ(*(preview + 2), "preview 0");
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "progress 3"), 1) << "two windows";
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "progress 12"), 1) << "eleven entries";
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "progress end"), 2);

    // Failures: registering gives 1, drawing 4; the levels are closed.
    for (const auto& [reg, draw, code] : {std::tuple{-5, 0, 1}, std::tuple{0, -5, 4}}) {
        log_.clear();
        failRegister = reg;
        failDraw = draw;
        azerr = 0;
        EXPECT_EQ(B1HRST(root({record10(one), record10(two)}, false)), code);
        EXPECT_EQ(azerr, code);
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "progress end"), 1);
        EXPECT_EQ(std::count(log_.begin(), log_.end(), "progress 12"), 0) << "window 2 is not reached";
    }
}

}  // namespace
}  // namespace kvshell_screencontents_test
