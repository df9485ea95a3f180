// Page-use and free-list checks, the free-cell check with its messages and
// the cell dumps.
#include <functional>

#include "store_fixture.h"

namespace storetest {
namespace {

class CheckTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        files = openFiles("chk");
        id = openDb(files);
    }
    // Three free cells: 3, 2, 1 on the list (1 freed first), cell 4 in use.
    static void threeFree() {
        int32_t c = 0;
        for (int32_t i = 0; i < 4; ++i) ASSERT_EQ(m_a2ga(&c), 0);
        for (int32_t cell : {1, 2, 3}) m_a2fa(cell);
    }
    static int32_t* cell(int32_t c) { return pageWord(a1vw(c)); }
    Files files;
    int32_t id = 0;
};

TEST_F(CheckTest, PageUseCheckFollowsTheOpenedGeneration) {
    EXPECT_EQ(a2FileCheck(), 0);   // an empty master
    for (int32_t i = 0; i < 200; ++i) makeRecord(30, i);
    int32_t g = 0;
    ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, &g), 0);
    ASSERT_EQ(m_a2open(id, "M", 0), 0);
    select(id);
    EXPECT_EQ(a2FileCheck(), 0);
    // A cell page named twice, or beyond the file's end.
    int32_t pos = 0, parent = 0;
    ASSERT_EQ(entryPos(kCellPage, 2, &pos, &parent), 0);
    int32_t& master = pageWord(pos)[kEntries];
    const int32_t kept = master;
    master = pageWord(pos - 1)[kEntries];
    EXPECT_EQ(a2FileCheck(), 4);
    master = 1000;
    EXPECT_EQ(a2FileCheck(), 4);
    master = kept;
    // A clean cached cell page whose number is out of range.
    int32_t h = 0;
    ASSERT_EQ(pageHandle(kCellPage, 1, &h), 0);
    markClean(h);
    slots().pml[h] = pool(2, 6);
    EXPECT_EQ(a2FileCheck(), 2);
    slots().pml[h] = 1;
    // A second generation leaves pages the first one does not use.
    ASSERT_EQ(m_a2put(1, 1, 5), 0);
    ASSERT_EQ(m_a2clos(id, "TO", nullptr, 0, &g), 0);
    ASSERT_EQ(m_a2open(id, "M", 0), 0);
    select(id);
    EXPECT_EQ(a2FileCheck(), 6);
}

TEST_F(CheckTest, FreeListCheckNamesTheFirstProblem) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int32_t expected;
    };
    const Case cases[] = {
        {"sound", [] {}, 0},
        {"count one too high", [] { ++pool(1, 3); }, 16},
        {"freed cell in use again", [] { cell(2)[1] = 7; }, 14},
        {"data left", [] { cell(1)[15] = 1; }, 15},
        {"positive link", [] { cell(2)[0] = 1; }, 13},
        {"beyond the pool", [] { cell(2)[0] = -500; }, 18},
        {"loop", [] { cell(1)[0] = -3; }, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f = openFiles(std::string("fl") + std::to_string(&c - cases));
        openDb(f);
        threeFree();
        c.spoil();
        EXPECT_EQ(a2FreeListCheck(), c.expected);
    }
}

TEST_F(CheckTest, FreeCellCheckReportsBitsAndLines) {
    {
        DebugCapture quiet;
        EXPECT_EQ(m_a2wchk(), 0);   // empty list, count 0
        threeFree();
        EXPECT_EQ(m_a2wchk(), 0);
        EXPECT_EQ(quiet.text(), "");
    }
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int32_t bits;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The scan of all cells then finds cell 3 naming cell 2, which is in use.
        {"in use", [] { cell(2)[1] = 7; }, 2,
         {"WCELL-id =          2\n", "WCELL?? =          7\n", "不正Wcell =          2\n",
          "Wcell個数エラー =          2\n", "不正Wcell個数エラー =          1\n"}},
        {"not cleared", [] { cell(1)[5] = 4; }, 4,
         {"WCELL-id =          1\n", "WCELLクリア不正！！[5] =          4\n", "Wcell終端？？ =          1\n"}},
        {"count", [] { ++pool(1, 3); }, 8,
         {"Wcell個数エラー =          4\n", "Wcell個数エラー =          3\n", "不正Wcell個数エラー =          0\n"}},
        {"loop", [] { cell(1)[0] = -3; }, 16, {"WcellチェーンLOOP =          3\n"}},
        {"loop, count differs", [] { cell(2)[0] = -3; }, 16 | 8, {"WcellチェーンLOOP =          2\n"}},
        // The walk goes on with the positive link taken as the cell.
        {"positive link", [] { cell(2)[0] = 1; }, 1, {"Wcellチェーンエラー =         -1\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files f = openFiles(std::string("wc") + std::to_string(&c - cases));
        openDb(f);
        threeFree();
        c.spoil();
        DebugCapture capture;
        EXPECT_EQ(m_a2wchk(), c.bits);
        for (const std::string& line : c.lines)
            EXPECT_NE(capture.text().find(line), std::string::npos) << line << "\n" << capture.text();
    }
}

TEST_F(CheckTest, DumpsShowTheCellWordsOrOnlyTheIndexLines) {
    const int32_t a = makeRecord(40, 3);   // two cells
    const int32_t b = makeRecord(3, 4);
    m_a2fa(b);
    {
        DebugCapture capture;
        a2CellDump(b);
        EXPECT_EQ(capture.text(), "LOGICAL  INDEX[0] =          3\nPHIGICAL INDEX[0] =          0\n");
    }
    DebugCapture capture;
    a2CellDump(a);
    EXPECT_NE(capture.text().find(" A1P TABLE [2] =       3000\n"), std::string::npos) << capture.text();
    DebugCapture chain;
    EXPECT_EQ(a2ChainDump(a), -1);
    // Two tables: the first cell and its successor (position 31 = 3030 in word 3).
    size_t tables = 0;
    for (size_t at = chain.text().find(" A1P TABLE [0]"); at != std::string::npos;
         at = chain.text().find(" A1P TABLE [0]", at + 1))
        ++tables;
    EXPECT_EQ(tables, 2u);
    EXPECT_NE(chain.text().find(" A1P TABLE [2] =       3030\n"), std::string::npos);
}

}  // namespace
}  // namespace storetest
