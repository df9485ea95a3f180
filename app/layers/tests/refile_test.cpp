// Moving and copying cell contents on the layer fixture (model layers
// LAYER1, L1-L4 at positions 1-5; groups GROUP1, G1-G3 at 1-4 with FL 0,
// 0, 3000, 6000), with re-filing notices that succeed, and the users of an
// attribute record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "kvtest/elementtext.h"
#include "kvtest/layerfixture.h"
#include "layers/attrusers.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/refile.h"
#include "layers/services.h"

namespace refile_cases {

using kvtest::LayerDrawing;

struct Counts {
    int32_t before = 0, after = 0, shown = 0;
};
Counts g;

class Refile : public LayerDrawing {
protected:
    void SetUp() override
    {
        g = Counts{};
        LayerDrawing::SetUp();
        // Re-expression walks streams by the element kinds.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        LayerServices s = b0LayerServices();
        s.b0ceRelinkD = [](const int32_t*, int32_t n) -> int32_t { return g.before += n, 0; };
        s.b0ceRelinkS = [](const int32_t*, int32_t n) -> int32_t { return g.after += n, 0; };
        s.b0hgu2 = [](int32_t, int32_t) -> int32_t { return ++g.shown, 0; };
        b0SetLayerServices(&s);
    }
    void TearDown() override
    {
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    static int32_t cellOf(int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        return cell;
    }
    static std::vector<int32_t> chain(int32_t cell)
    {
        std::vector<int32_t> ids(1000);
        int32_t n = 0, cursor = 0;
        if (cell > 0) m_a4sbh(cell, 4, ids.data(), 1000, 1, &n, &cursor);
        ids.resize(static_cast<size_t>(n));
        return ids;
    }
    static int32_t figureOf(int32_t entry) { return m_a4sf1(entry, 5); }
    // The stream of a figure as stored, in its own system.
    static std::vector<double> stored(int32_t figure)
    {
        std::vector<double> d(64);
        int32_t n = 0, cursor = 0;
        a7ReadComposite(figure, d.data(), 64, &n, &cursor);
        d.resize(static_cast<size_t>(std::max(n, 0)));
        return d;
    }
};

TEST_F(Refile, AWholeCellMovesOrIsCopied)
{
    const int32_t source = cellOf(2, 2);  // L1 x G1: two figures
    const int32_t target = cellOf(3, 2);  // L2 x G1: empty
    ASSERT_EQ(chain(source).size(), 2u);
    ASSERT_EQ(b0plk0Copy(source, target), 0);
    EXPECT_EQ(chain(source).size(), 2u);
    EXPECT_EQ(chain(target).size(), 2u);
    for (const int32_t e : chain(target)) EXPECT_EQ(b0EntryCell(e), target);
    ASSERT_EQ(b0plk0Move(source, target), 0);
    EXPECT_TRUE(chain(source).empty());
    EXPECT_EQ(chain(target).size(), 4u);
    EXPECT_EQ(g.before, 2);
    EXPECT_EQ(g.after, 4);
}

TEST_F(Refile, MovingToAnotherGroupReexpressesTheFigures)
{
    const int32_t source = cellOf(2, 2);  // G1, FL 0

    int32_t target = 0;
    ASSERT_EQ(b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 4), &target), 0);  // G3, FL 6000
    const int32_t entry = chain(source).front();
    const std::vector<double> before = stored(figureOf(entry));
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(b0MoveEntries(&entry, 1, target), 0);
    EXPECT_EQ(b0EntryCell(entry), target);
    const std::vector<double> after = stored(figureOf(entry));
    ASSERT_EQ(after.size(), before.size());
    // The segment's end points (x y z twice) sit 6000 lower in G3's system.
    ASSERT_GE(after.size(), 7u);
    for (const size_t z : {before.size() - 4, before.size() - 1}) {
        EXPECT_EQ(before[z], 0.0);
        EXPECT_EQ(after[z], -6000.0);
    }
    EXPECT_EQ(after[after.size() - 6], before[before.size() - 6]);
}

TEST_F(Refile, FiguresKeepTheirAppearanceWhenTheCellsDiffer)
{
    const int32_t source = cellOf(2, 2), equal = cellOf(3, 2);  // L1, L2 x G1
    std::vector<int32_t> entries = chain(source);
    ASSERT_EQ(entries.size(), 2u);
    const size_t plain = stored(figureOf(entries[0])).size();
    // Equal attribute records: the figures stay as they are.
    ASSERT_EQ(b0FileEntriesChk(1, 0, 1, &entries[0], 1, equal, nullptr), 0);
    EXPECT_EQ(stored(figureOf(entries[0])).size(), plain);
    // The source's own line type: the figure moved out takes it along.
    const int32_t lineType[4] = {73, 1, 4, 0};
    ASSERT_EQ(b0MergeCellAttrs(source, lineType, 4), 0);
    ASSERT_EQ(b0FileEntriesChk(1, 0, 1, &entries[1], 1, equal, nullptr), 0);
    EXPECT_GT(stored(figureOf(entries[1])).size(), plain);
    EXPECT_EQ(g.before, 2);
    EXPECT_EQ(g.after, 2);
}

TEST_F(Refile, FilingWithoutADestinationDoesNothing)
{
    const int32_t source = cellOf(2, 2);
    const std::vector<int32_t> entries = chain(source);
    EXPECT_EQ(b0FileEntries(1, 1, 1, 1, entries.data(), 2, 0, nullptr), 0);
    EXPECT_EQ(chain(source), entries);
    EXPECT_EQ(g.before, 0);
}

TEST_F(Refile, CellsMoveIntoAMissingCellByBecomingIt)
{
    const int32_t first = cellOf(2, 2), second = cellOf(2, 3);             // L1 x G1, L1 x G2
    const int32_t layer = b0GetLayerId(3, 5), group = b0GetGroupId(3, 1);  // L4 x GROUP1: no cell
    int32_t none = 0;
    ASSERT_EQ(b0FindCell(3, layer, group, &none), 0);
    ASSERT_EQ(none, 0);
    const int32_t records = m_a2qpcn();
    const int32_t cells[2] = {first, second};
    ASSERT_EQ(b0xmvlkC(1, 3, layer, group, cells, 2), 0);
    int32_t now = 0;
    b0FindCell(3, layer, group, &now);
    EXPECT_EQ(now, first);
    EXPECT_EQ(chain(first).size(), 3u);
    EXPECT_TRUE(chain(second).empty());
    EXPECT_LE(m_a2qpcn(), records);  // no new cell record
}

TEST_F(Refile, ANewCellFromAnotherTakesItsAttributesAndRefusesUnlistedPairs)
{
    const int32_t source = cellOf(2, 2);
    int32_t cell = 0;
    ASSERT_EQ(b0NewCellFromNoReg(3, b0GetLayerId(3, 5), b0GetGroupId(3, 1), source, &cell), 0);
    EXPECT_GT(cell, 0);
    int32_t found = 0;
    b0FindCell(3, b0GetLayerId(3, 5), b0GetGroupId(3, 1), &found);
    EXPECT_EQ(found, cell);
    EXPECT_GT(m_a4sf1(cell, 17), 0);
    const int32_t records = m_a2qpcn();
    int32_t refused = 0;
    EXPECT_EQ(b0NewCellFromNoReg(3, b0GetLayerId(1, 1), b0GetGroupId(3, 1), source, &refused), 5);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(m_a2qpcn(), records);
}

TEST_F(Refile, ShowingACellInAWindowChecksItsArguments)
{
    EXPECT_EQ(b0ShowCellInWin(0, cellOf(2, 2)), 1);
    EXPECT_EQ(b0ShowCellInWin(1, 0), 1);
}

TEST(AttrUsers, ItemOccurrencesAreCountedInsideTheRecord)
{
    using kv::layers::attrItemOccurrences;
    // item 7 (3 bytes: one word), item 9 (8 bytes), item 7 again (0 bytes).
    const std::vector<int32_t> words = {7, 3, 0x414243, 9, 8, 1, 2, 7, 0};
    EXPECT_EQ(attrItemOccurrences(words, 7), 2);
    EXPECT_EQ(attrItemOccurrences(words, 9), 1);
    EXPECT_EQ(attrItemOccurrences(words, 5), 0);
    // An entry running past the words ends the count; a negative length too.
    EXPECT_EQ(attrItemOccurrences({7, 3, 0x41, 7, 400}, 7), 1);
    EXPECT_EQ(attrItemOccurrences({7, -4, 7, 0}, 7), 0);
}

TEST_F(Refile, AnAttributeRecordWithoutUsersHasNone)
{
    int32_t owner = 0, list[4] = {}, count = 9, cursor = 0;
    ASSERT_EQ(m_a4ck(&owner), 0);
    EXPECT_EQ(b0FindAttrUsers(owner, 0, 0, list, 4, &count, &cursor), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(b0FindAttrUsers(0, 0, 0, list, 4, &count, &cursor), 2);
}

// A composite figure holding the stream (data words from 5).
int32_t compositeFigure(const std::string& text)
{
    const std::vector<double> stream = kvtest::ElementText::parse(text);
    std::vector<int32_t> data(4 + 2 * stream.size(), 0);
    std::memcpy(data.data() + 4, stream.data(), stream.size() * 8);
    int32_t id = 0;
    EXPECT_EQ(m_a4cd(&id), 0);
    m_a4pci1(id, 1);
    m_a4pci2(id, kv::db::EC::Composite);
    m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
    return id;
}

// A memo element whose union holds bitmap boxes naming (record, packed item)
// pairs, linked to the records it shows; its figure.
int32_t memo(const std::vector<std::pair<int32_t, int32_t>>& boxes, const std::vector<int32_t>& shown)
{
    std::string text = "( 49 ( 2 0 0 0 )";
    for (const auto& [record, item] : boxes)
        text += " ( 51 f:20:10 0 0 0 1 0 0 0 1 0 0 0 1 i:" + std::to_string(record) + ":" + std::to_string(item) + " )";
    const int32_t figure = compositeFigure(text + " )");
    int32_t element = 0;
    EXPECT_EQ(m_a4ck(&element), 0);
    m_a4l(element, 5, figure, 0);
    for (const int32_t record : shown) m_a4l(element, 6, record, 0);
    return figure;
}

TEST_F(Refile, TheMemosShowingAnAttributeRecordAreItsUsers)
{
    // An element of the fixture (its figure is a segment) with its record.
    const int32_t element = chain(cellOf(2, 2)).at(0);
    int32_t record = 0, other = 0;
    ASSERT_EQ(m_a4cd(&record), 0);
    m_a4pci1(record, 3);
    m_a4l(element, 6, record, 0);
    ASSERT_EQ(m_a4cd(&other), 0);
    const int32_t shows = memo({{other, 40001}, {record, 40001}, {record, 40002 | (2 << 16)}}, {record, other});
    memo({{record, 40001}}, {});  // not linked to the record
    struct Case {
        int32_t item, occurrence;
        std::vector<int32_t> users;
    };
    const Case cases[] = {{0, 0, {shows}},     {40001, 1, {shows}}, {40001, 0, {shows}},
                          {40002, 1, {shows}}, {40001, 2, {}},      {40003, 1, {}}};
    for (const Case& c : cases) {
        int32_t list[4] = {}, count = -1, cursor = 0;
        EXPECT_EQ(arRefUsers(record, c.item, c.occurrence, list, 4, &count, &cursor), 0) << c.item;
        EXPECT_EQ(std::vector<int32_t>(list, list + count), c.users) << c.item << " " << c.occurrence;
        EXPECT_EQ(cursor, 0);
    }

    // A second memo: one figure a batch.
    const int32_t second = memo({{record, 40001}}, {record});
    int32_t list[1] = {}, count = 0, cursor = 0;
    ASSERT_EQ(arRefUsers(record, 40001, 1, list, 1, &count, &cursor), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list[0], shows);
    ASSERT_NE(cursor, 0);
    ASSERT_EQ(arRefUsers(record, 40001, 1, list, 1, &count, &cursor), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list[0], second);
    EXPECT_EQ(cursor, 0);

    // Failures: no record, no room, a figure that cannot be walked.
    cursor = 0;
    EXPECT_EQ(arRefUsers(0, 0, 0, list, 1, &count, &cursor), 2);
    EXPECT_EQ(arRefUsers(record, 0, 0, list, 0, &count, &cursor), 2);
    const int32_t damaged = compositeFigure("( 49 ( 2 0 0 0 ) )");
    m_a4pd(damaged, 6, 99);  // the union's count runs past the stream
    int32_t holder = 0;
    ASSERT_EQ(m_a4ck(&holder), 0);
    m_a4l(holder, 5, damaged, 0);
    m_a4l(holder, 6, record, 0);
    EXPECT_EQ(arRefUsers(record, 0, 0, list, 1, &count, &cursor), 5);
}

// A figure whose boxed text names the record is a user; before, the
// relation search's found record was taken for a failure (3).
TEST_F(Refile, AFigureReferringToAnAttributeRecordMakesItsOwnerAUser)
{
    const int32_t element = chain(cellOf(2, 2)).at(0);
    int32_t record = 0, user = 0;
    ASSERT_EQ(m_a4cd(&record), 0);
    m_a4pci1(record, 3);
    m_a4l(element, 6, record, 0);
    ASSERT_EQ(m_a4ck(&user), 0);
    m_a4l(user, 5,
          compositeFigure("( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 10 2.5 i:0:-1 i:" +
                          std::to_string(record) + ":40001 )"),
          0);
    m_a4l(element, 36, user, 37);
    int32_t list[4] = {}, count = 0, cursor = 0;
    ASSERT_EQ(b0FindAttrUsers(record, 0, 0, list, 4, &count, &cursor), 0);
    EXPECT_EQ(std::vector<int32_t>(list, list + count), std::vector<int32_t>{user});
    cursor = 0;
    ASSERT_EQ(b0FindAttrUsers(record, 40002, 1, list, 4, &count, &cursor), 0);
    EXPECT_EQ(count, 0);

    // A leader's text keeps the item as the list picked it, negative: it
    // shows the item all the same.
    int32_t leader = 0;
    ASSERT_EQ(m_a4ck(&leader), 0);
    m_a4l(leader, 5,
          compositeFigure("( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 10 2.5 i:0:-1 i:" +
                          std::to_string(record) + ":-40002 )"),
          0);
    m_a4l(element, 36, leader, 37);
    cursor = 0;
    ASSERT_EQ(b0FindAttrUsers(record, 40002, 1, list, 4, &count, &cursor), 0);
    EXPECT_EQ(std::vector<int32_t>(list, list + count), std::vector<int32_t>{leader});
}

// Drawings filed before linked the text's cell, not its entry: the cell's
// entries whose figures show the record are its users, and a cell whose
// text is gone holds none (before, a cell's missing figure was taken for a
// failure, 3, and the record counted as shown for good).
TEST_F(Refile, ACellLinkedByAnOlderDrawingStandsForItsEntriesThatShowTheRecord)
{
    const int32_t element = chain(cellOf(2, 2)).at(0);
    int32_t record = 0;
    ASSERT_EQ(m_a4cd(&record), 0);
    m_a4pci1(record, 3);
    m_a4l(element, 6, record, 0);
    const int32_t cell = cellOf(5, 3);
    m_a4l(element, 36, cell, 37);
    int32_t list[4] = {}, count = 0, cursor = 0;
    ASSERT_EQ(b0FindAttrUsers(record, 0, 0, list, 4, &count, &cursor), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(cursor, 0);

    int32_t text = 0;
    ASSERT_EQ(b0NewCellEntry(cell, &text), 0);
    ASSERT_GT(text, 0);
    m_a4l(text, 5,
          compositeFigure("( 44 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 10 2.5 i:0:-1 i:" +
                          std::to_string(record) + ":40001 )"),
          0);
    ASSERT_EQ(b0FindAttrUsers(record, 0, 0, list, 4, &count, &cursor), 0);
    EXPECT_EQ(std::vector<int32_t>(list, list + count), std::vector<int32_t>{text});
    ASSERT_EQ(b0FindAttrUsers(record, 40002, 1, list, 4, &count, &cursor), 0);
    EXPECT_EQ(count, 0);

    // A cell of a figure that cannot be read fails as a figure does.
    const int32_t damaged = compositeFigure("( 49 ( 2 0 0 0 ) )");
    m_a4pd(damaged, 6, 99);
    int32_t broken = 0;
    ASSERT_EQ(b0NewCellEntry(cell, &broken), 0);
    m_a4l(broken, 5, damaged, 0);
    EXPECT_EQ(b0FindAttrUsers(record, 0, 0, list, 4, &count, &cursor), 5);
}

}  // namespace refile_cases
