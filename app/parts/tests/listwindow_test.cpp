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
#include "figset/services.h"
#include "materials/api.h"
#include "parts/api.h"
#include "parts/command.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/register.h"
#include "parts/slots.h"
#include "parts/start.h"
#include "parts_fixture.h"
#include "shell/driver.h"
#include "shell/services.h"
#include <unistd.h>

namespace listwindow_test {

// Checks the parts list from its layout arithmetic up to its event handler, with clicks passed in
// as plain window, field, row and column numbers. The PartsList fixture builds two ordinary
// classes, one reserved class and the parts A to E, and collects message reports in a static that
// SetUp empties. ParamTable builds on it with scripted doubles for the two handlers behind the
// parameter table and logs the calls they get. List kind, current part and the service tables are
// global, so tests set the values they rely on and put swapped tables back. ABMHYO answers 20
// until program() has stored a program for it.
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
// The routine's name is copied into a string, so the report does not depend on the caller's text
// staying alive.
void sink(const char* routine, int32_t number, int32_t value) { reports().push_back({routine, number, value}); }

TEST(ListLayout, APartialCellCountsWhenMoreThanAThirdShows)
{
    // With 33 as the third of 100, 200 gives 2 because 33 + 100 is below it but 33 + 200 is not,
    // 40 gives 1, and 33 gives 0. A cell size of 0 has to answer 0 as well.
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
    // Indexed by list kind, 0 to 8; kind 7 has no header row at all.
    const int32_t rows[] = {3, 3, 3, 3, 3, 2, 1, 0, 2};
    for (int32_t k = 0; k <= 8; ++k) EXPECT_EQ(abListHeaderRows(k), rows[k]) << k;
    // The layout is global, so it is reset before the default height is read and again at the end,
    // where two lines are still set.
    kv::parts::resetListWindow();
    EXPECT_EQ(abListTextHeight(), 10);
    // The name view's cell: text height and 4 pixels above and below.
    EXPECT_EQ(abListTextHeight() + 2 * 4, 18);
    // Two lines take 21, one more than twice the 10 of a single line.
    abListLayout.lines = 2;
    EXPECT_EQ(abListTextHeight(), 21);
    kv::parts::resetListWindow();
}

TEST(ListLayout, TheScrollRecordCountsTheEmptyCellAndStopsAtTheLastPage)
{
    // The record holds the rows in all, the rows that fit and the first row. Five parts and the
    // empty cell are 6 cells, so 3 rows of two columns, and 4 visible cells make 2 rows. Starting
    // at part 2 gives first row 2 / 2 = 1. With no parts the empty cell still needs one row.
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
    // The last allowed first row is rows in all minus rows that fit: 3 - 2 = 1 cuts 5 down to 1,
    // and 10 - 4 = 6 lets 3 stand. When everything fits, 1 - 4 is negative and the answer is 0.
    EXPECT_EQ(kv::parts::limitFirstRow(past), 1);
    EXPECT_EQ(kv::parts::limitFirstRow(inside), 3);
    EXPECT_EQ(kv::parts::limitFirstRow(short_), 0);
}

// A drawing whose slot 1 holds a reserved class, two ordinary ones and five parts, with levels,
// program stack and reports emptied first.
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
        // Made before 分類1 on purpose: the order of making then differs from the order of the
        // names, and the tests can tell which one a listing follows.
        ASSERT_EQ(abFindOrAddClass("分類2", -1, 1, &other_), 0);
        // Made last, so it is the open class, and the parts registered next go into it.
        ASSERT_EQ(abFindOrAddClass("分類1", -1, 1, &cls_), 0);
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            int32_t id = 0;
            ASSERT_EQ(abRegisterName(name, 1, &id), 0);
            parts_.push_back(id);
        }
        // The process id keeps test processes running side by side from sharing one source file.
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
        // Must run while the emptied file still exists: reading it replaces the program that
        // program() stored. Only then can the file go for good.
        actset(source_.c_str(), -1);
        std::remove(source_.c_str());
        partstest::Drawing::TearDown();
    }
    void program()
    {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before actset reads it.
        std::ofstream(source_) << "ABMHYO   CLEAR    1\n";
        ASSERT_EQ(actset(source_.c_str(), -1), 0);
    }
    static int32_t click(int32_t field, int32_t row, int32_t column, int32_t event = 1, int32_t window = 3)
    {
        int32_t result = 0;  // as the handler starts it
        // The handler is called directly, without ABMHYO and its need for a program. A click that
        // picks nothing leaves the 0 in result.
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
    // The third argument is how many entries to skip. The reserved class was made first, yet it is
    // neither listed nor counted: skipping one class passes 分類2 and leaves 分類1.
    ASSERT_EQ(kv::parts::classesFrom(1, 1, 0, ids, 8), 2);
    EXPECT_EQ(ids[0], other_);
    EXPECT_EQ(ids[1], cls_);
    ASSERT_EQ(kv::parts::classesFrom(1, 1, 1, ids, 8), 1);
    EXPECT_EQ(ids[0], cls_);
    ASSERT_EQ(kv::parts::partsFrom(1, 1, 2, ids, 8), 3);
    EXPECT_EQ(ids[0], parts_[2]);
    EXPECT_EQ(ids[2], parts_[4]);
    // Skipping all five parts is no error; the list is just empty.
    EXPECT_EQ(kv::parts::partsFrom(1, 1, 5, ids, 8), 0);
}

TEST_F(PartsList, AGridClickPicksThePartAtItsIndexFromTheFirstShown)
{
    abListKind = 2;
    // Set by hand, as no window is open to fill it; clicks on cells past this count find no part.
    PartsListState.list.partsShown = 5;
    // Row 2, column 1 of two columns: index 3, the class's third part.
    EXPECT_EQ(click(2, 2, 1), parts_[2]);
    EXPECT_EQ(abCurrentPart, parts_[2]);
    EXPECT_EQ(std::string(abCurrentPartName, 1), "C");
    EXPECT_EQ(PartsListState.list.partRow, 2);
    // From the second row on: row 1, column 2 is the fourth part.
    PartsListState.list.firstPart = 2;
    // firstPart counts parts, not rows: 2 skipped plus cell (1 - 1) * 2 + 2 = 2 makes the fourth
    // part.
    EXPECT_EQ(click(2, 1, 2), parts_[3]);
    // The empty cell and cells past the parts shown pick nothing in kind 2.
    PartsListState.list.firstPart = 0;
    // This is cell (3 - 1) * 2 + 2 = 6, one past the five parts shown. The part picked before
    // stays current.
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
    // The refusal is a report with number 3, and the parts kind stays at 1.
    EXPECT_EQ(reports(), (std::vector<Report>{{"ABMHYO", 3, 0}}));
    EXPECT_EQ(abGetPartsKind(), 1);
}

TEST_F(PartsList, ThePointInputModeCyclesExceptInSlot4)
{
    abPointInputMode = 1;
    // One click each, starting from 1; the third brings the mode back to 1.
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
    // The loop above ended on 1, so a click that still cycled would show as 2 here.
    EXPECT_EQ(abPointInputMode, 1);
}

TEST_F(PartsList, TheHandlerNeedsItsProgramAndCancelsTheRightButtonOutsideKind0)
{
    int32_t window = 6, event = 3, result = -1;
    // The program stack is empty and no program is stored yet, so the handler gives up before it
    // looks at the event.
    EXPECT_EQ(ABMHYO(&window, &event, &result), 20);
    program();
    // Taken after the program is stored; the handler has to leave the stack as deep as it found
    // it.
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
    // The event is passed by address and comes back as -1 when it has been dealt with, so it is
    // set anew before the next call.
    EXPECT_EQ(event, -1);
    window = 290;
    event = 15;
    // The same event 15 that gave 0 in window 6 gives 6 in window 290: the answer depends on the
    // window as well as the event.
    EXPECT_EQ(ABMHYO(&window, &event, &result), 6);
}

TEST_F(PartsList, ClosingTheListClearsTheCurrentPartAndGoesBackToInternalParts)
{
    // Each value is set away from its cleared state first, so that the checks below can only pass
    // if closing resets it, even with no window open.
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
    // The open class is kept although 分類2 comes before it in the list.
    EXPECT_EQ(abEnsureCurrentClass(1, 1), 0);
    EXPECT_EQ(kv::parts::dirCache(1, 1)->openItem, cls_);
    ASSERT_EQ(abCloseOpenItem(1, 1), 0);
    EXPECT_EQ(abEnsureCurrentClass(1, 1), 0);
    // With no class open the first one in making order is taken, passing over the reserved one
    // made before it.
    EXPECT_EQ(kv::parts::dirCache(1, 1)->openItem, other_);
}

TEST_F(PartsList, TheSideListReportsAPickedPartButHighlightsItOnlyOutsideKind4)
{
    PartsListState.side.partsShown = 5;
    PartsListState.side.kind = 4;
    int32_t result = 0;
    ASSERT_EQ(kv::parts::sideClick({5, 1, 1, 3, 2, 2}, &result), 0);
    EXPECT_EQ(result, parts_[3]);  // two per row: row 2, column 2 is the fourth
    // The pick is reported but its row is not kept, so no cell is marked in kind 4.
    EXPECT_EQ(PartsListState.side.partRow, 0);
    PartsListState.side.kind = 2;
    ASSERT_EQ(kv::parts::sideClick({5, 1, 1, 3, 1, 1}, &result), 0);
    EXPECT_EQ(result, parts_[0]);
    EXPECT_EQ(PartsListState.side.partRow, 1);
    EXPECT_EQ(abSideListEvent(5, 15, &result), 3);
    // Window 9 is not the side list's: the event is not taken, and the part left in result by the
    // last click is overwritten with 0.
    EXPECT_EQ(abSideListEvent(9, 1, &result), 0);
    EXPECT_EQ(result, 0);
}

struct Input {
    int32_t window, event;
};
// The queue nextInput serves from. It is static because the service is a plain function pointer.
std::vector<Input>& inputs()
{
    static std::vector<Input> in;
    return in;
}
int32_t nextInput(int32_t* window, int32_t* event, double* point)
{
    point[0] = point[1] = point[2] = 0;
    // An empty queue answers with event 999, so a loop asking for input ends instead of running
    // on.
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
    // A copy of the services in use, so that only the point input is replaced.
    ShellServices s = saved;
    s.aqPointSnap = &nextInput;
    setShellServices(&s);
    char name[24];
    int32_t flag = -1, length = -1;
    // Of these four inputs just one brings the warning 21015. The last, event 3, cancels: status 0
    // with length 0.
    inputs() = {{0, 1}, {151, 1}, {3, -1}, {1, 3}};
    EXPECT_EQ(ABYINH(name, 24, &flag, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(flag, 1);
    // The buffer was never initialised here, so the blank in its last byte shows that it is filled
    // to the end even without a name.
    EXPECT_EQ(name[23], ' ');
    EXPECT_EQ(reports(), (std::vector<Report>{{"abmain", 21015, 0}}));
    inputs() = {};
    // The queue is empty, so the first input is already 999, and that answers 1 where a cancel
    // answers 0.
    EXPECT_EQ(ABYINH(name, 24, &flag, &length), 1);
    // The side list's close ends the question without a name.
    inputs() = {{5, 15}};
    EXPECT_EQ(ABYINH(name, 24, &flag, &length), 0);
    EXPECT_EQ(length, 0);
    setShellServices(&saved);
}

TEST(ListNames, ATypedNameBecomesShiftJisCutAtWholeCharacters)
{
    // The first expected name is split into two literals because A is a hex digit, and \x69A would
    // be read as one escape. With room for 2, the A takes one byte and the full-width letter needs
    // two more, so it is dropped whole.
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
        // The typed text's length is in bytes, two for each UTF-16 unit, so 部品A passes 6. The name
        // is not terminated, so only the returned length tells where it ends.
        const int32_t n = kv::parts::typedName(c.typed.data(), static_cast<int32_t>(c.typed.size() * 2), name, c.room);
        EXPECT_EQ(std::string(name, static_cast<size_t>(n)), c.name) << c.room;
    }
}

// The replacement's first mode checks the picked part's faces: a part that
// fails the check is reported with the check's result and not picked.
std::vector<std::pair<int32_t, int32_t>>& faceChecks()
{
    static std::vector<std::pair<int32_t, int32_t>> c;
    return c;
}
// Returns a reference so that a test can choose the figure the check refuses.
int32_t& refusedFigure()
{
    static int32_t f = 0;
    return f;
}

TEST_F(PartsList, TheReplacementsPointCheckRefusesAPartThatFailsIt)
{
    const MaterialsApi saved = kv::materials::api();
    MaterialsApi m = saved;
    // A lambda stored as a plain function pointer cannot capture, so it logs and decides through
    // the two statics above.
    m.apcpts = [](int32_t figure, int32_t flag) -> int32_t {
        faceChecks().push_back({figure, flag});
        return figure == refusedFigure() ? 2 : 0;
    };
    kv::lateTable<MaterialsApi>().install(&m);
    faceChecks().clear();
    refusedFigure() = parts_[2];
    abListKind = 2;
    PartsListState.list.partsShown = 5;
    // Off: the pick goes without a check.
    EXPECT_EQ(click(2, 1, 1), parts_[0]);
    EXPECT_TRUE(faceChecks().empty());
    abReplacePointCheck = 1;
    // The check's answer 2 becomes the value of report 21017 and the click returns 0. The part
    // picked earlier stays current.
    EXPECT_EQ(click(2, 2, 1), 0);
    EXPECT_EQ(reports(), (std::vector<Report>{{"ABMHYO", 21017, 2}}));
    EXPECT_EQ(abCurrentPart, parts_[0]);
    EXPECT_EQ(PartsListState.list.partRow, 1) << "the refused cell is not highlighted";
    EXPECT_EQ(click(2, 1, 2), parts_[1]);
    // Two entries for three clicks so far: the first one came while the check was off.
    EXPECT_EQ(faceChecks(), (std::vector<std::pair<int32_t, int32_t>>{{parts_[2], 1}, {parts_[1], 1}}));
    // With the check unbound (the table's defaults) nothing is refused.
    kv::lateTable<MaterialsApi>().install(&saved);
    EXPECT_EQ(click(2, 2, 1), parts_[2]);
}

// The parameter table's events: the part's rows go to its handler, the rows
// it passes on to the figure commands' handler, while a row's editing goes on.
struct TableStep {
    // In the cases below -2 passes the row on, -1 closes the table, 0 means handled, and 2 and 3
    // are refusals. A more that is not 0 is the row where editing goes on.
    int32_t status, more, event;  // what the part's handler answers; event 0 kept
};
struct TableCall {
    std::string who;
    int32_t more, event;
    bool operator==(const TableCall&) const = default;
};
struct TableDouble {
    std::vector<TableStep> steps;
    int32_t appmntMore = 0, appmntEvent = 0;
    std::vector<TableCall> calls;
    std::vector<int32_t> table;
    std::string names;
    int32_t nameLength = 0, count = 0;
};
// Shared by both handler doubles, so calls holds their calls in one sequence and the order between
// them can be checked.
TableDouble& tableDouble()
{
    static TableDouble d;
    return d;
}

// PartsList with a stored program, a current part with two parameters, and both row handlers
// replaced by scripted doubles.
class ParamTable : public PartsList {
protected:
    void SetUp() override
    {
        PartsList::SetUp();
        program();
        tableDouble() = {};
        saved_ = kv::parts::api();
        PartsApi p = saved_;
        p.ABPHPT = [](int32_t, const int32_t* table, const char* names, int32_t nameLength, const int32_t*,
                      int32_t count, int32_t, int32_t* event, int32_t* more, int32_t* status) {
            TableDouble& d = tableDouble();
            // Logged before the answers are written, so the entry shows what the handler was
            // called with.
            d.calls.push_back({"ABPHPT", *more, *event});
            d.table.assign(table, table + 10);
            // The names come as one block of count entries, each nameLength bytes, with no
            // terminators: here 2 * 12 = 24 bytes.
            d.names.assign(names, static_cast<size_t>(nameLength * count));
            d.nameLength = nameLength;
            d.count = count;
            // With the script used up the answer is "handled", which ends the exchange.
            const TableStep step = d.steps.empty() ? TableStep{0, 0, 0} : d.steps.front();
            if (!d.steps.empty()) d.steps.erase(d.steps.begin());
            *status = step.status;
            *more = step.more;
            if (step.event != 0) *event = step.event;
        };
        kv::lateTable<PartsApi>().install(&p);
        FigSetServices f = *apGetFigSetServices();
        f.APPMNT = [](int32_t source, int32_t* event, int32_t* key, int32_t* more) {
            TableDouble& d = tableDouble();
            d.calls.push_back({"APPMNT" + std::to_string(source), *more, *event});
            *key = 0;
            *more = d.appmntMore;
            // Given once and then cleared; otherwise a later call would ask for the same row
            // again.
            d.appmntMore = 0;
            if (d.appmntEvent != 0) *event = d.appmntEvent;
        };
        apSetFigSetServices(&f);
        kv::parts::CurrentParams& c = kv::parts::currentParams();
        c.count = 2;
        // Copies exactly 12 bytes, the blank-padded width of a name, and leaves out the literal's
        // terminating zero.
        std::memcpy(c.names[0], "W           ", 12);
        std::memcpy(c.names[1], "D           ", 12);
        abCurrentPart = parts_[0];
    }
    void TearDown() override
    {
        apSetFigSetServices(nullptr);
        kv::lateTable<PartsApi>().install(&saved_);
        // The parameters are global, and a count left at 2 would show up in later tests.
        kv::parts::currentParams().count = 0;
        PartsList::TearDown();
    }
    // Sends one event to the table's window 290. The event goes by address so that the test sees
    // what the handler made of it.
    static int32_t send(int32_t* event)
    {
        int32_t window = 290, result = -1;
        return ABMHYO(&window, event, &result);
    }
    PartsApi saved_{};
};

TEST_F(ParamTable, APassedOnRowGoesToTheFigureCommandsAndItsEditingComesBack)
{
    // The part's handler passes the row on; the figure commands' handler
    // keeps editing at row 3, which the part's handler then finishes.
    tableDouble().steps = {{-2, 0, 0}, {0, 0, 0}};
    tableDouble().appmntMore = 3;
    int32_t event = 1;
    EXPECT_EQ(send(&event), 0);
    EXPECT_EQ(event, -1);
    // The row goes first to the part's handler, which answers -2, then to the figure commands,
    // which answer row 3. That 3 comes back to the part's handler with the event still 1, and its
    // answer 0 ends the call.
    EXPECT_EQ(tableDouble().calls, (std::vector<TableCall>{{"ABPHPT", 0, 1}, {"APPMNT290", 0, 1}, {"ABPHPT", 3, 1}}));
    // The current part's rows: its names of 12 bytes and the description.
    EXPECT_EQ(tableDouble().names, "W           D           ");
    EXPECT_EQ(tableDouble().nameLength, 12);
    EXPECT_EQ(tableDouble().count, 2);
    EXPECT_EQ(tableDouble().table, (std::vector<int32_t>{10, 2, 0, 0, 2, 1, 1, 1, 1, 0}));
    EXPECT_EQ(abCurrentPart, parts_[0]);
}

TEST_F(ParamTable, TheTablesAnswersEndTheCall)
{
    // A refusal of the part's handler comes out as its status times 1000 plus 15: 2 gives 2015 and
    // 3 gives 3015. Those two also clear the current part and leave the event as it was, while a
    // handled event turns into -1 and an ended input stays 999.
    struct Case {
        const char* what;
        int32_t clickEvent;
        std::vector<TableStep> steps;
        int32_t appmntEvent;
        int32_t status, eventAfter;
        bool partKept;
    } const cases[] = {
        {"handled", 7, {{0, 0, 0}}, 0, 0, -1, true},
        {"closed", 1, {{-1, 0, 0}}, 0, 0, -1, true},
        {"input ended in the part's rows", 1, {{0, 2, 999}}, 0, 4, 999, true},
        {"input ended in the figure commands' rows", 1, {{-2, 0, 0}}, 999, 4, 999, true},
        {"a value not stored", 1, {{2, 0, 0}}, 0, 2015, 1, false},
        {"too many parameters", 1, {{3, 0, 0}}, 0, 3015, 1, false},
    };
    for (const Case& c : cases) {
        tableDouble().steps = c.steps;
        tableDouble().appmntEvent = c.appmntEvent;
        // Set again for each case, since a refusal in the case before clears it.
        abCurrentPart = parts_[0];
        int32_t event = c.clickEvent;
        EXPECT_EQ(send(&event), c.status) << c.what;
        EXPECT_EQ(event, c.eventAfter) << c.what;
        EXPECT_EQ(abCurrentPart, c.partKept ? parts_[0] : 0) << c.what;
        // Shows that the part's handler was really asked, and not answered for by an early return.
        EXPECT_TRUE(tableDouble().steps.empty()) << c.what;
    }
}

TEST_F(ParamTable, UntilThePartsTableIsBuiltAnEventIsHandledOnce)
{
    // Puts back the table from before the doubles. The row then has no scripted handler to go to,
    // and the call must still end after one pass.
    kv::lateTable<PartsApi>().install(&saved_);
    int32_t event = 1;
    EXPECT_EQ(send(&event), 0);
    EXPECT_EQ(event, -1);
    EXPECT_TRUE(tableDouble().calls.empty()) << "nothing passed on";
}

// The element editor's "make a part": the slot of the current window, then
// registration in its element mode with the editor's keys.
struct Registration {
    int32_t mode = 0, count = 0, status = 0, part = 0;
    std::vector<int32_t> keys;
};
Registration& registration()
{
    static Registration r;
    return r;
}

TEST_F(PartsList, MakingAPartOfElementsRegistersTheEditorsKeysInTheElementMode)
{
    const PartsApi saved = kv::parts::api();
    PartsApi p = saved;
    kv::lateTable<PartsApi>().install(&p);
    kv::parts::start();
    // The start binds the registration, tested on its own; here only what
    // the edit command hands it.
    p = kv::parts::api();
    p.abycrt = [](int32_t mode, const int32_t* keys, int32_t count, int32_t* part) -> int32_t {
        Registration& r = registration();
        r.mode = mode;
        r.count = count;
        r.keys.assign(keys, keys + count);
        // The part is written on success alone, so after a refusal the test can see that the
        // caller's 0 was left untouched.
        if (r.status == 0) *part = r.part;
        return r.status;
    };
    kv::lateTable<PartsApi>().install(&p);
    registration() = {};
    registration().part = 77;
    const int32_t keys[3] = {11, 12, 13};
    int32_t part = 0;
    EXPECT_EQ(kv::parts::api().abMakePart(keys, 3, &part), 0);
    EXPECT_EQ(part, 77);
    // The caller gives no mode; the edit command itself supplies 3.
    EXPECT_EQ(registration().mode, 3);
    EXPECT_EQ(registration().keys, (std::vector<int32_t>{11, 12, 13}));
    // A refused registration is the caller's answer; no part.
    registration().status = 150;
    part = 0;
    // The status 150 comes through unchanged.
    EXPECT_EQ(kv::parts::api().abMakePart(keys, 1, &part), 150);
    EXPECT_EQ(part, 0);
    EXPECT_EQ(registration().count, 1);
    kv::lateTable<PartsApi>().install(&saved);
    setShellServices(nullptr);
}

}  // namespace listwindow_test
