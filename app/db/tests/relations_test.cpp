// Relation names and tables: lookups by name, the sorted order, the fixed
// tables and the save areas.
#include <cstring>
#include <string>
#include <vector>

#include "accessdb.h"
#include "db/relations.h"

namespace relations_cases {

using accesstest::AccessDatabase;

// Checks relation lookup by name, the flag and handle tables and their save areas through the
// b4Rel and c4Rel calls, on a database that AccessDatabase sets up. Each test starts from tables
// that were reset and then filled by b4DbInit, so the expected numbers are those of a first
// initialisation. Closing runs in the opposite order: b4DbTerm, another reset, then the base
// class, so flags or handles set by one test do not reach the next.
class Relations : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        kv::db::resetRelationTables();
        ASSERT_EQ(b4DbInit(), 0);
    }
    void TearDown() override
    {
        b4DbTerm();
        kv::db::resetRelationTables();
        AccessDatabase::TearDown();
    }
    // Returns relation and partner as a pair. Both start at 99, which no case expects, so a result
    // the call leaves unwritten shows up as a mismatch. A negative length stands for the whole
    // text.
    static std::pair<int32_t, int32_t> byName(const std::string& text, int32_t length = -1)
    {
        int32_t r = 99, p = 99;
        b4RelByName(text.data(), length < 0 ? static_cast<int32_t>(text.size()) : length, &r, &p);
        return {r, p};
    }
};

TEST_F(Relations, NamesAreFoundByTheirTwelveZeroPaddedBytes)
{
    struct Case {
        std::string name;
        int32_t relation, partner;
    };
    // The second number is the partner: 族親 answers 1 with partner 4, and スキーマ子 and スキーマ親 name each
    // other as -4 and -3. A name that is not stored gives 0 for both.
    const Case cases[] = {
        {"図形子", 5, -1},
        {"族親", 1, 4},
        {"ＯＷＮＥＲ", -1, -1},
        {"スキーマ子", -4, -3},
        {"スキーマ親", -3, -4},
        {"名称子", -7, -1},
        {"図形子      ", 0, 0},   // blank-padded: not the stored name
        {"メニューIMG", 40, -1},
        {"ＢＳ情報", 48, -1},
        {"未知", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byName(c.name), std::make_pair(c.relation, c.partner)) << c.name;
    }
    // Only the first 12 bytes of a longer name count.
    std::string longName = "平面詳細図";   // 10 bytes
    // The two zeros bring the 10-byte name to 12, so "trailing" starts just past the part that is
    // compared.
    longName.append(2, '\0');
    longName += "trailing";
    EXPECT_EQ(byName(longName), std::make_pair(29, -1));
}

TEST_F(Relations, NamesComeBackZeroPaddedAndSpecialsAsGiven)
{
    char buf[20];
    // The fill of 'x' proves that the zeros were written by the call, and up to the full 20 bytes
    // asked for, not just to 12.
    std::memset(buf, 'x', sizeof buf);
    b4RelName(5, buf, 20);
    const std::string zukei = "図形子";
    EXPECT_EQ(std::string(buf, zukei.size()), zukei);
    for (size_t i = zukei.size(); i < 20; ++i) EXPECT_EQ(buf[i], '\0') << i;

    // Names and numbers do not map back evenly: 0 gives ＯＷＮＥＲ, while looking that name up answers
    // -1. Numbers without a name to return, -3 among them, give blanks instead of zeros.
    b4RelName(0, buf, 12);
    EXPECT_EQ(std::string(buf, 10), "ＯＷＮＥＲ");
    for (int32_t r : {-1, -3, 77}) {
        b4RelName(r, buf, 12);
        EXPECT_EQ(std::string(buf, 12), std::string(12, ' ')) << r;
    }
    b4RelName(-4, buf, 4);
    EXPECT_EQ(std::string(buf, 4), std::string("スキーマ子", 4));
}

TEST_F(Relations, FirstInitialisationSortsTheNamesOnce)
{
    int32_t numbers[48], count = 0;
    ASSERT_EQ(b4RelNumbers(numbers, 48, &count), 0);
    const std::vector<int32_t> expected = {3,  2,  13, 48, 25, 24, 32, 40, 14, 12, 45, 44, 11, 10, 9,  38,
                                           43, 42, 5,  33, 41, 39, 37, 36, 6,  4,  1,  27, 23, 22, 35, 34,
                                           19, 18, 17, 47, 46, 8,  7,  21, 20, 30, 29, 26, 16, 15, 31, 28};
    EXPECT_EQ(std::vector<int32_t>(numbers, numbers + count), expected);
    // Too little room answers 1, and count is then what was stored, 10, not the 48 that exist.
    EXPECT_EQ(b4RelNumbers(numbers, 10, &count), 1);
    EXPECT_EQ(count, 10);
    ASSERT_EQ(b4DbInit(), 0);   // a second initialisation keeps the order
    ASSERT_EQ(b4RelNumbers(numbers, 48, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(numbers, numbers + count), expected);

    char names[48 * 16];
    int32_t byNumber[48];
    // Each name takes a row of 16 bytes, and the rows do not follow the sorted order: row 4 holds
    // relation 5, where the sorted numbers have 25.
    b4RelNameList(names, 16, byNumber, 48, &count);
    ASSERT_EQ(count, 48);
    EXPECT_EQ(byNumber[4], 5);
    EXPECT_EQ(std::string(names + 4 * 16, 6), "図形子");
    EXPECT_EQ(names[4 * 16 + 15], '\0');
}

TEST_F(Relations, FixedTablesAnswerAsInitialised)
{
    struct Case {
        int32_t type, relation, value;
    };
    // Type picks the table. Type -3 gives 4 for relation 1, the partner found by name, but 0 for
    // relation 5, whose partner by name is -1. Relations outside a table and the unknown type 7
    // answer 0.
    const Case cases[] = {
        {3, 23, 2}, {1, 33, 1},  {2, 33, 0}, {3, 7, 0},  {3, 8, 1},  {-3, 5, 0},  {-3, 1, 4},
        {-4, 1, 2}, {-4, 4, 3},  {-4, 2, 4}, {-4, -3, 2}, {-4, -4, 3}, {-2, -3, -4}, {-2, -7, -7},
        {-5, -10, 2}, {-5, 0, 2}, {-5, 60, 0}, {1, 0, 0}, {1, 60, 0}, {3, 500, 0}, {-2, -11, 0},
        {7, 5, 0},
    };
    int32_t v = -1;
    for (const auto& c : cases) EXPECT_EQ(b4RelFlagGet(c.type, c.relation, &v), c.value) << c.type << "," << c.relation;
    // Type 0 takes a number far outside the table: set at 12345, the flag has to read as 1 at 500,
    // while type 3 answers 0 there.
    b4RelFlagSet(0, 12345, 1);
    EXPECT_EQ(b4RelFlagGet(0, 500, &v), 1);
    int32_t id = -1;
    EXPECT_EQ(b4RelHandleGet(0, 500, &id), 0);
}

TEST_F(Relations, SelectionsAndRelationsBetweenElements)
{
    int32_t slots[48], count = 0;
    // With room for 5 of the 19 matches the call answers 1 and keeps the first five.
    EXPECT_EQ(b4RelSelect(0, slots, 5, &count), 1);
    EXPECT_EQ(std::vector<int32_t>(slots, slots + count), (std::vector<int32_t>{5, 6, 11, 13, 14}));
    EXPECT_EQ(b4RelSelect(0, slots, 48, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(slots, slots + count),
              (std::vector<int32_t>{5, 6, 11, 13, 14, 17, 26, 27, 28, 29, 30, 31, 32, 33, 38, 39, 40, 41, 48}));

    // Every selection fits a list of the in-use count.
    EXPECT_EQ(b4RelInUseCount(), 48);
    EXPECT_EQ(b4RelSelect(0, slots, b4RelInUseCount(), &count), 0);

    int32_t ids[20];
    ASSERT_EQ(c4RelGetIdAll(ids, 20, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + count),
              (std::vector<int32_t>{7, 8, 12, 15, 16, 22, 23, 36, 37, 42, 43, 44, 45, 46, 47}));
    // No list and no room is a pure count query and succeeds with 15; a real list that is too
    // short, 3 here, fails with 5.
    EXPECT_EQ(c4RelGetIdAll(nullptr, 0, &count), 0);
    EXPECT_EQ(count, 15);
    EXPECT_EQ(c4RelGetIdAll(ids, 3, &count), 5);
}

TEST_F(Relations, EachTableTypeKeepsItsOwnSaveArea)
{
    int32_t v = 0;
    b4RelFlagSave(1, 1);   // nothing saved yet: no change
    EXPECT_EQ(b4RelFlagGet(1, 33, &v), 1);

    // Second argument 0 saves and 1 restores. Both tables are saved and cleared, then only type 1
    // is restored: relation 33 returns to 1, the flag set at 7 after the save is gone, and type 3
    // stays 0 until its own restore.
    b4RelFlagSave(1, 0);
    b4RelFlagSave(3, 0);
    b4RelFlagFill(1, 0);
    b4RelFlagFill(3, 0);
    b4RelFlagSet(1, 7, 1);
    EXPECT_EQ(b4RelFlagGet(4, 5, &v), 1);   // other tables untouched
    b4RelFlagSave(1, 1);
    EXPECT_EQ(b4RelFlagGet(1, 33, &v), 1);
    EXPECT_EQ(b4RelFlagGet(1, 7, &v), 0);
    EXPECT_EQ(b4RelFlagGet(3, 23, &v), 0);
    b4RelFlagSave(3, 1);
    EXPECT_EQ(b4RelFlagGet(3, 23, &v), 2);

    b4RelFlagSave(0, 0);
    b4RelFlagFill(0, 1);
    b4RelFlagSave(0, 1);
    EXPECT_EQ(b4RelFlagGet(0, 0, &v), 0);
}

TEST_F(Relations, HandlesAreFreedWithTheirListRecords)
{
    int32_t list = record(11), id = 0;
    kv::db::relHandleSet(6, 5, list);
    EXPECT_EQ(b4RelHandleGet(6, 5, &id), list);
    EXPECT_EQ(b4RelHandleGet(6, 101, &id), 0);
    // Freeing the handle deletes the list record as well, so the record's id must not be used
    // afterwards.
    b4RelHandleFree(6, 5);
    EXPECT_EQ(m_a4vc(list), 0);
    EXPECT_EQ(b4RelHandleGet(6, 5, &id), 0);

    // The switch keeps only on or off: 7 reads back as 1.
    b4SetCopySet(7);
    EXPECT_EQ(b4SetCopyGet(), 1);
    b4SetCopySet(0);
    EXPECT_EQ(b4SetCopyGet(), 0);
}

}  // namespace relations_cases
