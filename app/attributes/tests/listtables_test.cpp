// The list tables' records: a table written and read back word for word,
// reads that stop at the caller's room or at a record's end, and the
// directory found, made, listed and shortened.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/listtables.h"
#include "attributes/start.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "recordwords.h"

namespace listtables_test {

using attrtest::dataOf;

// The length in bytes, not characters: the tables store byte lengths, and a Japanese character
// here takes two.
int32_t len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

// The word that holds up to four bytes of text as a record does, filled up with blanks: "AB"
// becomes the bytes A, B, blank, blank. Copying bytes instead of shifting keeps it right for
// either byte order, and text beyond four bytes is ignored.
int32_t textWord(const char* four)
{
    int32_t w = 0x20202020;
    std::memcpy(&w, four, std::min<size_t>(4, std::strlen(four)));
    return w;
}

// The output of one arListTableRead, with room for the 20 columns a table may have. The fields
// keep their contents between reads, so one object can show what a later read replaces.
struct Table {
    char name[81] = {};
    int32_t n = 0, items[20] = {}, x = 0, y = 0, displayed = 0, rows = 0, lengths[20] = {};
    char headings[1600] = {};
    int32_t widths[20] = {}, decimals[20] = {}, search[20] = {}, e = 0, combination = 0, sort = 0;

    // The two rooms tell the reader how much it may fill and can be made smaller than the buffers
    // to provoke a refusal. They must not be larger than 1600 bytes and 20 columns.
    int32_t read(int32_t id, int32_t headingRoom = 800, int32_t columnRoom = 20)
    {
        return arListTableRead(id, name, 81, columnRoom, &n, items, &x, &y, &displayed, &rows, lengths, headings,
                               headingRoom, widths, decimals, search, 20, &e, &combination, &sort);
    }
};

// Fixture for the table records, with the attribute module started over a layer drawing and its
// process-wide state put back afterwards.
class ListTables : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        // Set ahead of start so that it applies during the start too; TearDown lifts it once the
        // key files are closed.
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
    }
    void TearDown() override
    {
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        LayerDrawing::TearDown();
    }
    // The table of two items and the count column, saved with the defaults.
    int32_t writeDefault(int32_t* table)
    {
        const std::string headings = std::string("部屋") + "面積" + "個数";
        // The three headings are 4 bytes each and lie end to end in one string, 12 bytes in all.
        const int32_t items[] = {40001, 40005, -1}, lengths[] = {len("部屋"), len("面積"), len("個数")},
                      widths[] = {4, 4, 4}, decimals[] = {1, 1, 1}, search[] = {0, 1};
        return arListTableWrite(table, "一覧表", 3, items, 320, 352, 3, 5, lengths, headings.data(), widths, decimals,
                                search, 2, 0, 0);
    }
};

TEST_F(ListTables, ATableIsWrittenWholeAndReadBackEqual)
{
    int32_t table = 0;
    ASSERT_EQ(writeDefault(&table), 0);
    ASSERT_TRUE(arListTableIsTable(table));
    // Two-byte characters: 12 bytes of headings in three words, 25 in all.
    ASSERT_EQ(len("部屋"), 4);
    const std::string text = "部屋面積個数";
    std::vector<int32_t> heading(3);
    std::memcpy(heading.data(), text.data(), 12);
    // The order of the words is the column count, the item ids, x, y, the displayed columns, the
    // rows, the heading lengths, the heading text, widths, decimals, the search count with its
    // columns, then combination and sort. That is 1+3+4+3+3+3+3+3+2. The name is not among them,
    // as it belongs to the record.
    std::vector<int32_t> want = {3, 40001, 40005, -1, 320, 352, 3, 5, 4, 4, 4};
    want.insert(want.end(), heading.begin(), heading.end());
    want.insert(want.end(), {4, 4, 4, 1, 1, 1, 2, 0, 1, 0, 0});
    EXPECT_EQ(dataOf(table), want);
    EXPECT_EQ(want.size(), 25u);

    Table t;
    ASSERT_EQ(t.read(table), 0);
    EXPECT_STREQ(t.name, "一覧表");
    EXPECT_EQ(t.n, 3);
    EXPECT_EQ(std::vector<int32_t>(t.items, t.items + 3), (std::vector<int32_t>{40001, 40005, -1}));
    EXPECT_EQ(t.x, 320);
    EXPECT_EQ(t.y, 352);
    EXPECT_EQ(t.displayed, 3);
    EXPECT_EQ(t.rows, 5);
    // Compared by length, since the heading text is a run of bytes measured by the lengths and not
    // a terminated string.
    EXPECT_EQ(std::string(t.headings, 12), "部屋面積個数");
    EXPECT_EQ(std::vector<int32_t>(t.widths, t.widths + 3), (std::vector<int32_t>{4, 4, 4}));
    EXPECT_EQ(std::vector<int32_t>(t.decimals, t.decimals + 3), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(t.e, 2);
    EXPECT_EQ(t.search[1], 1);
    EXPECT_EQ(t.combination, 0);
    EXPECT_EQ(t.sort, 0);

    // Rewritten under its id: the record is kept and its words replaced.
    const int32_t items[] = {40005}, lengths[] = {2}, widths[] = {8}, decimals[] = {2}, search[] = {0};
    int32_t same = table;
    ASSERT_EQ(arListTableWrite(&same, "表2", 1, items, 10, 20, 1, 7, lengths, "AB", widths, decimals, search, 1, 1, 0),
              0);
    EXPECT_EQ(same, table);
    // One column needs 14 words, so the 25 of the first write must shrink and leave no tail
    // behind. The two heading bytes take a full word, padded with blanks.
    EXPECT_EQ(dataOf(table), (std::vector<int32_t>{1, 40005, 10, 20, 1, 7, 2, textWord("AB"), 8, 2, 1, 0, 1, 0}));
    ASSERT_EQ(t.read(table), 0);
    EXPECT_STREQ(t.name, "表2");
}

TEST_F(ListTables, AReadStopsAtTheCallersRoomOrTheRecordsEnd)
{
    int32_t table = 0;
    ASSERT_EQ(writeDefault(&table), 0);
    Table t;
    // The headings need 12 bytes and get room for 8. The read is refused outright rather than
    // returning a shortened table.
    EXPECT_EQ(t.read(table, 8), 1);
    EXPECT_EQ(t.n, 0);
    // Room for two columns against the three stored is refused in the same way.
    EXPECT_EQ(t.read(table, 800, 2), 1);
    EXPECT_EQ(t.n, 0);

    // Records of other drawings: each cut or count refused, never read past.
    const std::vector<std::vector<int32_t>> damaged = {
        {20, 1, 2, 3, 4, 5},                           // n = 20 in six words
        {21},                                          // more columns than a table has
        {-1, 0, 0, 0, 0},                              // a negative count
        {1, 40001, 0, 0, 1, 1, -4, 0},                 // a negative heading length
        {1, 40001, 0, 0, 1, 1, 900, 0, 0},             // headings past the record
        {1, 40001, 0, 0, 1, 1, 4, 0, 4, 1, 21, 0, 0},  // e above 20
        {1, 40001, 0, 0, 1, 1, 4, 0, 4, 1, 3, 0, 0},   // search list cut
        {},
    };
    for (const auto& words : damaged) {
        int32_t record = 0;
        ASSERT_EQ(m_a4cd(&record), 0);
        // The empty case writes nothing and leaves the record without a single word, so that not
        // even the column count can be read.
        if (!words.empty()) m_a4pdn(record, 1, static_cast<int32_t>(words.size()), words.data());
        // A value the read has to overwrite, which shows that a refusal sets the count to 0
        // itself.
        t.n = 99;
        EXPECT_EQ(t.read(record), 1) << words.size();
        EXPECT_EQ(t.n, 0);
    }
    // A work record is no table.
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);
    EXPECT_EQ(t.read(work), 1);
    // An id of 0 is refused with the same status, so callers need not test for it first.
    EXPECT_EQ(t.read(0), 1);
}

TEST_F(ListTables, AWriteRefusedTouchesNothing)
{
    int32_t table = 0;
    ASSERT_EQ(writeDefault(&table), 0);
    const std::vector<int32_t> before = dataOf(table);
    // All zeros and 21 long, so the call with one column too many still points at arrays of that
    // size. The same zeros serve as widths, decimals and search columns.
    const int32_t items[21] = {}, lengths[21] = {};
    int32_t same = table;
    azerr = 0;
    EXPECT_EQ(arListTableWrite(&same, "x", 21, items, 0, 0, 1, 1, lengths, "", items, items, items, 0, 0, 0), 1);
    EXPECT_EQ(azerr, 1);
    const int32_t negative[] = {-1};
    EXPECT_EQ(arListTableWrite(&same, "x", 1, items, 0, 0, 1, 1, negative, "", items, items, items, 0, 0, 0), 1);
    // Checked after both refusals: the count and the lengths must be examined before the first
    // word is stored, or the old table would be left half replaced.
    EXPECT_EQ(dataOf(table), before);
    // An id that is no table record is not overwritten.
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);
    // A recognisable word that must still be there after the refused write.
    m_a4pd(work, 1, 77);
    int32_t other = work;
    // A table of no columns is acceptable in itself, so the refusal here comes from the id alone.
    EXPECT_EQ(arListTableWrite(&other, "x", 0, items, 0, 0, 1, 1, lengths, "", items, items, items, 0, 0, 0), 1);
    EXPECT_EQ(dataOf(work), (std::vector<int32_t>{77}));
}

TEST_F(ListTables, TheDirectoryIsMadeOnceListedAndShortened)
{
    int32_t dir = 0;
    // With 0 the directory is only looked for: a missing one gives status 1 and id 0. With 1 it is
    // made when missing, and asking again returns the same record.
    EXPECT_EQ(arListTableDir(0, &dir), 1);
    EXPECT_EQ(dir, 0);
    ASSERT_EQ(arListTableDir(1, &dir), 0);
    ASSERT_GT(dir, 0);
    EXPECT_TRUE(dataOf(dir).empty());
    int32_t again = 0;
    ASSERT_EQ(arListTableDir(1, &again), 0);
    EXPECT_EQ(again, dir);

    std::vector<int32_t> tables;
    for (int i = 0; i < 3; ++i) {
        int32_t table = 0;
        ASSERT_EQ(writeDefault(&table), 0);
        std::string name = "表" + std::to_string(i);
        // The tables are written under one name, so each is renamed to tell the rows apart.
        m_a5pnam(table, name.data(), len(name.c_str()));
        ASSERT_EQ(arListTableDirAdd(dir, table), 0);
        tables.push_back(table);
    }
    // An id of another drawing's damage shows as an empty row.
    int32_t work = 0;
    ASSERT_EQ(m_a4cwk(&work), 0);
    // Adding does not check what the id stands for; it is the listing that has to cope with ids
    // that are no tables.
    ASSERT_EQ(arListTableDirAdd(dir, work), 0);
    ASSERT_EQ(arListTableDirAdd(dir, 999999), 0);

    int32_t ids[10] = {}, shown = 0;
    char names[10][81];
    // Rows are counted from 1. Of the five entries, starting at the second leaves four: two tables
    // and the two bad ids, which keep their places as id 0 with an empty name, so a row number
    // still leads to its entry.
    ASSERT_EQ(arListTableDirRows(dir, 2, 10, ids, names, &shown), 0);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(ids[0], tables[1]);
    EXPECT_STREQ(names[0], "表1");
    EXPECT_EQ(ids[2], 0);
    EXPECT_STREQ(names[2], "");
    EXPECT_EQ(ids[3], 0);

    ASSERT_EQ(arListTableDirRemove(dir, tables[1]), 0);
    // Removal closes the gap and keeps the order of the others, the bad ids included. Removing an
    // id that is no longer listed gives status 1.
    EXPECT_EQ(dataOf(dir), (std::vector<int32_t>{tables[0], tables[2], work, 999999}));
    EXPECT_EQ(arListTableDirRemove(dir, tables[1]), 1);
}

}  // namespace listtables_test
