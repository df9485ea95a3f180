// The parts list window's layout rules, its grid addressing and scrolling,
// the picks its handler reports, the side list's picks, and asking for a
// part name, on a fresh drawing with no window of the lists open.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "parts/command.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"
#include "shell/driver.h"
#include "shell/services.h"
#include <unistd.h>

namespace listwindow_test {

struct Report {
    std::string routine;
    int32_t number, value;
    bool operator==(const Report&) const = default;
};
std::vector<Report>& reports()
{
    static std::vector<Report> r;
    return r;
}
void sink(const char* routine, int32_t number, int32_t value) { reports().push_back({routine, number, value}); }

TEST(ListLayout, APartialCellCountsWhenMoreThanAThirdShows)
{
    struct Case {
        int32_t space, cell, cells;
    } const cases[] = {
        {240, 100, 3},  // 33 + 200 < 240
        {230, 100, 2},  // 33 + 200 is not below 230
        {233, 100, 2},  // exactly a third and a bit: the rule is strict
        {234, 100, 3}, {200, 100, 2}, {40, 100, 1}, {33, 100, 0}, {0, 100, 0}, {50, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(abCellsInSpace(c.space, c.cell), c.cells) << c.space << "/" << c.cell;
}

TEST(ListLayout, HeaderRowsPerKindAndTheNameHeight)
{
    const int32_t rows[] = {3, 3, 3, 3, 3, 2, 1, 0, 2};
    for (int32_t k = 0; k <= 8; ++k) EXPECT_EQ(abListHeaderRows(k), rows[k]) << k;
    kv::parts::resetListWindow();
    EXPECT_EQ(abListTextHeight(), 10);
    // The name view's cell: text height and 4 pixels above and below.
    EXPECT_EQ(abListTextHeight() + 2 * 4, 18);
    abListLayout.lines = 2;
    EXPECT_EQ(abListTextHeight(), 21);
    kv::parts::resetListWindow();
}

TEST(ListLayout, TheScrollRecordCountsTheEmptyCellAndStopsAtTheLastPage)
{
    int32_t r[3];
    kv::parts::gridScrollRecord(5, 2, 4, 0, r);
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[2], 0);
    kv::parts::gridScrollRecord(4, 2, 4, 2, r);  // 4 parts and the empty cell: 3 rows
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(r[2], 1);
    kv::parts::gridScrollRecord(0, 2, 8, 0, r);
    EXPECT_EQ(r[0], 1);
    const int32_t past[3] = {3, 2, 5}, inside[3] = {10, 4, 3}, short_[3] = {1, 4, 2};
    EXPECT_EQ(kv::parts::limitFirstRow(past), 1);
    EXPECT_EQ(kv::parts::limitFirstRow(inside), 3);
    EXPECT_EQ(kv::parts::limitFirstRow(short_), 0);
}

class PartsList : public partstest::Drawing {
protected:
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        reports().clear();
        b1SetMessageSink(&sink);
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(abSelectDbSlot(1), 0);
        int32_t reserved = 0;
        ASSERT_EQ(abFindOrAddEntry(1, 1, "窓", -1, 1, &reserved), 0);
        ASSERT_EQ(abFindOrAddClass("分類2", -1, 1, &other_), 0);
        ASSERT_EQ(abFindOrAddClass("分類1", -1, 1, &cls_), 0);
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            int32_t id = 0;
            ASSERT_EQ(abRegisterName(name, 1, &id), 0);
            parts_.push_back(id);
        }
        source_ = ::testing::TempDir() + "abmhyo_" + std::to_string(::getpid()) + ".src";
    }
    void TearDown() override
    {
        abClosePartsList();
        kv::parts::resetListWindow();
        acResetProgramStack();
        b1SetMessageSink(nullptr);
        std::remove(source_.c_str());
        // An empty store for the tests after these.
        std::ofstream(source_).close();
        actset(source_.c_str(), -1);
        std::remove(source_.c_str());
        partstest::Drawing::TearDown();
    }
    void program()
    {
        std::ofstream(source_) << "ABMHYO   CLEAR    1\n";
        ASSERT_EQ(actset(source_.c_str(), -1), 0);
    }
    static int32_t click(int32_t field, int32_t row, int32_t column, int32_t event = 1, int32_t window = 3)
    {
        int32_t result = 0;  // as the handler starts it
        const int32_t st = kv::parts::listClick({window, event, 1, field, row, column}, &result);
        EXPECT_EQ(st, 0);
        return result;
    }
    int32_t cls_ = 0, other_ = 0;
    std::vector<int32_t> parts_;
    std::string source_;
};

TEST_F(PartsList, ClassesSkipReservedNamesAndPartsComeInTheClassOrder)
{
    int32_t ids[8] = {};
    ASSERT_EQ(kv::parts::classesFrom(1, 1, 0, ids, 8), 2);
    EXPECT_EQ(ids[0], other_);
    EXPECT_EQ(ids[1], cls_);
    ASSERT_EQ(kv::parts::classesFrom(1, 1, 1, ids, 8), 1);
    EXPECT_EQ(ids[0], cls_);
    ASSERT_EQ(kv::parts::partsFrom(1, 1, 2, ids, 8), 3);
    EXPECT_EQ(ids[0], parts_[2]);
    EXPECT_EQ(ids[2], parts_[4]);
    EXPECT_EQ(kv::parts::partsFrom(1, 1, 5, ids, 8), 0);
}

TEST_F(PartsList, AGridClickPicksThePartAtItsIndexFromTheFirstShown)
{
    abListKind = 2;
    PartsListState.list.partsShown = 5;
    // Row 2, column 1 of two columns: index 3, the class's third part.
    EXPECT_EQ(click(2, 2, 1), parts_[2]);
    EXPECT_EQ(abCurrentPart, parts_[2]);
    EXPECT_EQ(std::string(abCurrentPartName, 1), "C");
    EXPECT_EQ(PartsListState.list.partRow, 2);
    // From the second row on: row 1, column 2 is the fourth part.
    PartsListState.list.firstPart = 2;
    EXPECT_EQ(click(2, 1, 2), parts_[3]);
    // The empty cell and cells past the parts shown pick nothing in kind 2.
    PartsListState.list.firstPart = 0;
    EXPECT_EQ(click(2, 3, 2), 0);
    EXPECT_EQ(abCurrentPart, parts_[3]);
    // Kind 4: the grid does not react.
    abListKind = 4;
    EXPECT_EQ(click(2, 1, 1), 0);
}

TEST_F(PartsList, TheTitleSwitchIsRefusedOutsideThePlacementKinds)
{
    abListKind = 2;
    click(7, 1, 1);
    EXPECT_EQ(reports(), (std::vector<Report>{{"ABMHYO", 3, 0}}));
    EXPECT_EQ(abGetPartsKind(), 1);
}

TEST_F(PartsList, ThePointInputModeCyclesExceptInSlot4)
{
    abPointInputMode = 1;
    const int32_t expected[] = {2, 0, 1};
    for (const int32_t mode : expected) {
        click(4, 1, 1);
        EXPECT_EQ(abPointInputMode, mode);
    }
    EXPECT_STREQ(kv::parts::pointInputLabel(1), "１点入力(面上補正)");
    EXPECT_STREQ(kv::parts::pointInputLabel(2), "３点指定");
    EXPECT_STREQ(kv::parts::pointInputLabel(0), "１点入力(面上補正無)");
    ASSERT_EQ(abSelectDbSlot(4), 0);
    // Slot 4 has classes of its own for the click to reach.
    int32_t cls = 0;
    ASSERT_EQ(abFindOrAddClass("図面枠", -1, 4, &cls), 0);
    click(5, 1, 1);
    EXPECT_EQ(abPointInputMode, 1);
}

TEST_F(PartsList, TheHandlerNeedsItsProgramAndCancelsTheRightButtonOutsideKind0)
{
    int32_t window = 6, event = 3, result = -1;
    EXPECT_EQ(ABMHYO(&window, &event, &result), 20);
    program();
    const int32_t depth = acProgramStackDepth();
    abListKind = 2;
    abCurrentPart = parts_[0];
    // Neither 3 nor 63 is open: window 6's events are still handled.
    EXPECT_EQ(ABMHYO(&window, &event, &result), 3);
    EXPECT_EQ(abCurrentPart, 0);
    EXPECT_EQ(acProgramStackDepth(), depth);
    event = 999;
    EXPECT_EQ(ABMHYO(&window, &event, &result), 4);
    window = 77;
    event = 1;
    EXPECT_EQ(ABMHYO(&window, &event, &result), 4);
    window = 6;
    event = 15;
    EXPECT_EQ(ABMHYO(&window, &event, &result), 0);
    EXPECT_EQ(event, -1);
    window = 290;
    event = 15;
    EXPECT_EQ(ABMHYO(&window, &event, &result), 6);
}

TEST_F(PartsList, ClosingTheListClearsTheCurrentPartAndGoesBackToInternalParts)
{
    abCurrentPart = parts_[1];
    abCurrentDbPart = 9;
    abCurrentPartKind = 2;
    abSetPartsKind(2);
    PartsListState.list.partRow = 2;
    PartsListState.list.firstPart = 4;
    abClosePartsList();
    EXPECT_EQ(abCurrentPart, 0);
    EXPECT_EQ(abCurrentDbPart, 0);
    EXPECT_EQ(abCurrentPartKind, 0);
    EXPECT_EQ(abGetPartsKind(), 1);
    EXPECT_EQ(abCurrentPartName[0], ' ');
    EXPECT_EQ(PartsListState.list.partRow, 0);
    EXPECT_EQ(PartsListState.list.firstPart, 0);
}

TEST_F(PartsList, TheCurrentClassIsKeptOrTheFirstUnreservedOneIsTaken)
{
    EXPECT_EQ(abEnsureCurrentClass(1, 1), 0);
    EXPECT_EQ(kv::parts::dirCache(1, 1)->openItem, cls_);
    ASSERT_EQ(abCloseOpenItem(1, 1), 0);
    EXPECT_EQ(abEnsureCurrentClass(1, 1), 0);
    EXPECT_EQ(kv::parts::dirCache(1, 1)->openItem, other_);
}

TEST_F(PartsList, TheSideListReportsAPickedPartButHighlightsItOnlyOutsideKind4)
{
    PartsListState.side.partsShown = 5;
    PartsListState.side.kind = 4;
    int32_t result = 0;
    ASSERT_EQ(kv::parts::sideClick({5, 1, 1, 3, 2, 2}, &result), 0);
    EXPECT_EQ(result, parts_[3]);  // two per row: row 2, column 2 is the fourth
    EXPECT_EQ(PartsListState.side.partRow, 0);
    PartsListState.side.kind = 2;
    ASSERT_EQ(kv::parts::sideClick({5, 1, 1, 3, 1, 1}, &result), 0);
    EXPECT_EQ(result, parts_[0]);
    EXPECT_EQ(PartsListState.side.partRow, 1);
    EXPECT_EQ(abSideListEvent(5, 15, &result), 3);
    EXPECT_EQ(abSideListEvent(9, 1, &result), 0);
    EXPECT_EQ(result, 0);
}

struct Input {
    int32_t window, event;
};
std::vector<Input>& inputs()
{
    static std::vector<Input> in;
    return in;
}
int32_t nextInput(int32_t* window, int32_t* event, double* point)
{
    point[0] = point[1] = point[2] = 0;
    if (inputs().empty()) {
        *event = 999;
        return 0;
    }
    *window = inputs().front().window;
    *event = inputs().front().event;
    inputs().erase(inputs().begin());
    return 0;
}

TEST_F(PartsList, AskingForANameEndsOnCancelOrEndAndWarnsOfViewClicks)
{
    const ShellServices saved = shellServices();
    ShellServices s = saved;
    s.aqPointSnap = &nextInput;
    setShellServices(&s);
    char name[24];
    int32_t flag = -1, length = -1;
    inputs() = {{0, 1}, {151, 1}, {3, -1}, {1, 3}};
    EXPECT_EQ(ABYINH(name, 24, &flag, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(name[23], ' ');
    EXPECT_EQ(reports(), (std::vector<Report>{{"abmain", 21015, 0}}));
    inputs() = {};
    EXPECT_EQ(ABYINH(name, 24, &flag, &length), 1);
    // The side list's close ends the question without a name.
    inputs() = {{5, 15}};
    EXPECT_EQ(ABYINH(name, 24, &flag, &length), 0);
    EXPECT_EQ(length, 0);
    setShellServices(&saved);
}

TEST(ListNames, ATypedNameBecomesShiftJisCutAtWholeCharacters)
{
    struct Case {
        std::u16string typed;
        int32_t room;
        std::string name;
    } const cases[] = {
        {u"部品A", 24,
         "\x95\x94\x95\x69"
         "A"},
        {u"ｲｽ", 24, "\xB2\xBD"},  // half-width katakana: one byte each
        // 13 full-width characters: 24 bytes hold 12 of them.
        {u"ＡＢＣＤＥＦＧＨＩＪＫＬＭ", 24,
         "\x82\x60\x82\x61\x82\x62\x82\x63\x82\x64\x82\x65\x82\x66\x82\x67"
         "\x82\x68\x82\x69\x82\x6A\x82\x6B"},
        {u"AＢ", 2, "A"},  // never half a character
        {u"", 24, ""},
    };
    for (const Case& c : cases) {
        char name[32];
        std::memset(name, ' ', sizeof name);
        const int32_t n = kv::parts::typedName(c.typed.data(), static_cast<int32_t>(c.typed.size() * 2), name, c.room);
        EXPECT_EQ(std::string(name, static_cast<size_t>(n)), c.name) << c.room;
    }
}

}  // namespace listwindow_test
