// The name index: classes and parts found, registered and renamed by their
// whole names, reserved class names, and listings from outside data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "hlwa4/record.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/relation.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"

namespace {

using kv::parts::dirCache;

// Counts bytes, not characters, which is what the name calls take; the Japanese names have more
// bytes than characters. Passing -1 instead lets the call measure a terminated string.
int32_t len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

class Names : public partstest::Drawing {
protected:
    // The slot is selected before the class is added, and adding the class also opens it, so the
    // tests can register parts at once. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        ASSERT_EQ(abSelectDbSlot(1), 0);
        ASSERT_EQ(abFindOrAddClass("分類1", -1, 1, &cls_), 0);
        ASSERT_NE(cls_, 0);
    }
    int32_t cls_ = 0;
};

TEST_F(Names, PartsSharingTheirFirst24BytesAreToldApartByTheirWholeNames)
{
    // The letters A to X fill the 24 bytes of an index key exactly, so both names get the same key
    // and differ only in what follows it.
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXyz1";
    const char* b = "ABCDEFGHIJKLMNOPQRSTUVWXyz22";
    int32_t ida = 0, idb = 0;
    ASSERT_EQ(abRegisterName(a, len(a), &ida), 0);
    ASSERT_EQ(abRegisterName(b, len(b), &idb), 0);
    EXPECT_NE(ida, 0);
    EXPECT_NE(ida, idb);
    int32_t id = -1;
    EXPECT_EQ(abFindName(a, len(a), &id), 0);
    EXPECT_EQ(id, ida);
    EXPECT_EQ(abFindName(b, -1, &id), 0);
    EXPECT_EQ(id, idb);
    // The same key, another whole name: not found, and told from a missing key.
    EXPECT_EQ(abFindName("ABCDEFGHIJKLMNOPQRSTUVWXzzz", -1, &id), 1);
    EXPECT_EQ(id, 0);
    // A missing key returns 0 with a zero id, and a key found under another whole name returns 1.
    // A status of 0 alone therefore does not mean that the part exists.
    EXPECT_EQ(abFindName("NOWHERE", -1, &id), 0);
    EXPECT_EQ(id, 0);
    // A registered part belongs to the open class.
    EXPECT_EQ(m_a4sf1(ida, 15), cls_);
    EXPECT_EQ(partClass(ida), 0);
}

// Lookups answer as the index's own search (abfget) whatever changes the
// index: an entry taken out and put back behind them, and a second entry
// under a short name's key, before and after the lookups read it again.
TEST_F(Names, LookupsFollowTheIndexWhateverChangesIt)
{
    const char* longA = "ABCDEFGHIJKLMNOPQRSTUVWXyz1";
    const char* longB = "ABCDEFGHIJKLMNOPQRSTUVWXyz22";
    int32_t chair = 0, a = 0, b = 0;
    ASSERT_EQ(abRegisterName("椅子", len("椅子"), &chair), 0);
    ASSERT_EQ(abRegisterName(longA, len(longA), &a), 0);
    ASSERT_EQ(abRegisterName(longB, len(longB), &b), 0);
    // This is the index of the open class, in which the parts above were registered. The test
    // changes it directly, without the naming calls, to see whether lookups notice.
    const int32_t index = kv::parts::currentDir(1)->currentIndex;
    ASSERT_GT(index, 0);
    int32_t key[6];
    // Keys are six words padded with blanks, not zeros; a key padded otherwise would not match the
    // registered entry.
    std::memset(key, ' ', sizeof key);
    std::memcpy(key, "椅子", std::strlen("椅子"));
    // Returns status and id together, since only the pair tells a hit from a miss. The id starts
    // at -1, so a lookup that leaves it unwritten shows up.
    const auto found = [](const char* name) {
        int32_t id = -1;
        const int32_t r = abFindName(name, -1, &id);
        return std::make_pair(r, id);
    };
    EXPECT_EQ(found("椅子"), std::make_pair(0, chair));
    EXPECT_EQ(found(longA), std::make_pair(0, a));
    EXPECT_EQ(found(longB), std::make_pair(0, b));
    EXPECT_EQ(found("ABCDEFGHIJKLMNOPQRSTUVWXzzz").first, 1);

    int32_t entry[7] = {};
    ASSERT_EQ(m_k4fget(index, key, 6, entry), 0);
    // The entry read just before is kept, so that the very same one can be put back below. In
    // between the name must be missing while the long names are still found.
    ASSERT_EQ(m_k4fdel(index, key, 0, entry), 0);
    EXPECT_EQ(found("椅子"), std::make_pair(0, 0));
    EXPECT_EQ(found(longA), std::make_pair(0, a));
    ASSERT_EQ(m_k4fput(index, key, 6, entry, "INTO"), 0);
    EXPECT_EQ(found("椅子"), std::make_pair(0, chair));

    // A second entry under the key, naming another part: the first in the
    // index's order, as abfget finds it.
    int32_t second[7];
    std::memcpy(second, key, sizeof key);
    // An entry is the six key words followed by the record id. This one carries the short name's
    // key but leads to a part with a different name.
    second[6] = a;
    ASSERT_EQ(m_k4fput(index, key, 6, second, "INTO"), 0);
    int32_t first[7] = {};
    // The expected id is asked of the index itself, not assumed, because the test does not fix
    // which of the two entries comes first.
    ASSERT_EQ(abfget(index, key, "椅子", len("椅子"), first), 0);
    for (int32_t round = 0; round < 4; ++round) EXPECT_EQ(found("椅子"), std::make_pair(0, first[6])) << round;
    // Registering the long names again is refused by the copy as by the index.
    int32_t again = 0;
    // The result 2 means that the name exists already, and the id is given back as 0, not as the
    // existing part's.
    EXPECT_EQ(abRegisterName(longA, len(longA), &again), 2);
    EXPECT_EQ(again, 0);
}

TEST_F(Names, RegisteringRefusesAnExistingOrEmptyName)
{
    int32_t id = 0;
    ASSERT_EQ(abRegisterName("椅子", len("椅子"), &id), 0);
    int32_t again = 0;
    EXPECT_EQ(abRegisterName("椅子", len("椅子"), &again), 2);
    EXPECT_EQ(again, 0);
    // The length decides, not the text: "x" with length 0 counts as empty and gives 1, apart from
    // the 2 of a name already taken.
    EXPECT_EQ(abRegisterName("x", 0, &again), 1);
}

TEST_F(Names, ReservedClassNames)
{
    struct Case {
        std::string name;
        int32_t result;
    };
    // Zero is an ordinary name and 1 a name too long, with 255 bytes as the longest accepted; 2 to
    // 5 are the reserved kinds. Trailing blanks do not hide a reserved name.
    const Case cases[] = {
        {"窓", 2},   {"扉", 2},    {"テクスチャー", 3},        {"ハッチング", 4},          {"%&x", 5},
        {"窓  ", 2}, {"分類1", 0}, {std::string(256, 'a'), 1}, {std::string(255, 'a'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        EXPECT_EQ(abIsReservedClass(c.name.data(), static_cast<int32_t>(c.name.size())), c.result);
    }
}

TEST_F(Names, AReservedClassIsAddedOnlyWhenReservedNamesAreAllowed)
{
    int32_t id = 0;
    EXPECT_EQ(abAddClassName("ハッチング", -1, &id), 9);
    EXPECT_EQ(id, 0);
    // Slot 3 is made ready and slot 1 made current again, so that the next call has to work in a
    // slot other than the current one. The checks after it show the class opened in slot 3 and the
    // current slot unchanged.
    ASSERT_EQ(abSelectDbSlot(3), 0);
    abSetDbSlot(1);
    ASSERT_EQ(abFindOrAddEntry(1, 1, "ハッチング", -1, 3, &id), 0);
    EXPECT_NE(id, 0);
    EXPECT_EQ(abGetDbSlot(), 1);
    EXPECT_EQ(dirCache(1, 3)->openItem, id);
    // Found again, not added twice.
    int32_t again = 0;
    EXPECT_EQ(abFindInList("ハッチング", len("ハッチング"), 3, &again), 0);
    EXPECT_EQ(again, id);
    // Its parts know their class.
    int32_t part = 0;
    abSetDbSlot(3);
    ASSERT_EQ(abRegisterName("斜線", len("斜線"), &part), 0);
    // The same 4 that abIsReservedClass gives for this class name; a part of an ordinary class
    // gives 0.
    EXPECT_EQ(partClass(part), 4);
}

TEST_F(Names, RenamingAClass)
{
    int32_t other = 0;
    ASSERT_EQ(abFindOrAddClass("分類2", -1, 1, &other), 0);
    // The name has 25 letters, one more than a key holds. The three refusals differ: 1 for the
    // length, 2 for a name in use and 9 for a reserved one.
    EXPECT_EQ(abRenameDrawingClass(cls_, "ABCDEFGHIJKLMNOPQRSTUVWXY", -1), 1);
    EXPECT_EQ(abRenameDrawingClass(cls_, "分類2", -1), 2);
    EXPECT_EQ(abRenameDrawingClass(cls_, "窓", -1), 9);
    ASSERT_EQ(abRenameDrawingClass(cls_, "家具", -1), 0);
    int32_t id = -1;
    EXPECT_EQ(abFindInList("家具", len("家具"), 1, &id), 0);
    // Renaming keeps the record, so the class id held since SetUp stays valid and only the index
    // entry changes.
    EXPECT_EQ(id, cls_);
    // A missing class is reported with 3, unlike a missing part, for which abFindName returns 0.
    EXPECT_EQ(abFindInList("分類1", len("分類1"), 1, &id), 3);
    EXPECT_EQ(id, 0);
    char name[32] = {};
    int32_t length = 0;
    ASSERT_EQ(abGetItemName(cls_, name, 32, &length), 0);
    // The string is built from the returned length, so the check does not depend on a terminator.
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "家具");
}

TEST_F(Names, RemovingANameLeavesItsKeyMates)
{
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXyz1";
    const char* b = "ABCDEFGHIJKLMNOPQRSTUVWXyz22";
    int32_t ida = 0, idb = 0;
    ASSERT_EQ(abRegisterName(a, len(a), &ida), 0);
    ASSERT_EQ(abRegisterName(b, len(b), &idb), 0);
    EXPECT_EQ(abRemoveCurrentName(b, -1), 0);
    // Removing the name again gives 3 although the other name's entry still has the same key: the
    // whole name is compared before anything is taken out.
    EXPECT_EQ(abRemoveCurrentName(b, -1), 3);
    int32_t id = 0;
    EXPECT_EQ(abFindName(a, -1, &id), 0);
    EXPECT_EQ(id, ida);
}

TEST_F(Names, ListingInstancesPastTheCapacityGivesOneAndNothing)
{
    int32_t part = 0;
    ASSERT_EQ(abRegisterName("椅子", len("椅子"), &part), 0);
    // Makes two placements linked to the part, one more than the capacity of the first listing
    // below.
    for (int i = 0; i < 2; ++i) {
        int32_t r = 0;
        ASSERT_EQ(m_a4ck(&r), 0);
        m_a4pd(r, 1, 5);
        m_a4l(part, 20, r, 7);
    }
    int32_t out[4] = {}, n = -1;
    EXPECT_EQ(abqklst(&part, 1, 0, out, 1, &n), 1);
    // A list that does not fit is not cut short: the count is 0, so a caller cannot take one of
    // two placements for the whole list.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(abqklst(&part, 1, 0, out, 4, &n), 0);
    EXPECT_EQ(n, 2);
}

TEST_F(Names, OutsideDataIsRefusedNotFollowed)
{
    // A class index entry that names no record of type 2.
    int32_t key[6];
    std::memset(key, ' ', sizeof key);
    std::memcpy(key, "BAD", 3);
    int32_t entry[7];
    std::memcpy(entry, key, sizeof key);
    entry[6] = 999999;
    // Written straight into the class index, since the naming calls would not make an entry for a
    // record that does not exist.
    ASSERT_EQ(m_k4fput(dirCache(1, 1)->classIndex, key, 6, entry, "INTO"), 0);
    int32_t id = -1;
    EXPECT_EQ(abFindInList("BAD", 3, 1, &id), 1);
    EXPECT_EQ(id, 0);
    // The damaged entry is reported, not taken for a missing name, which would have led to a
    // second class under the same key.
    EXPECT_EQ(abFindOrAddClass("BAD", 3, 1, &id), 1);
    int32_t n = -1, cursor = 0, ids[2];
    abListMembers(999999, ids, 2, &n, &cursor);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(abPartFlagClear(999999), 0);
}

}  // namespace

namespace {

using kv::parts::dirCache;

class Entries : public partstest::Drawing {
protected:
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        ASSERT_EQ(abSelectDbSlot(1), 0);
        ASSERT_EQ(abFindOrAddClass("家具", -1, 1, &cls), 0);
        abSetDbSlot(1);
    }
    // Registers a part in the class opened by SetUp. It uses EXPECT because ASSERT can only stand
    // in a function returning void; after a failure the test goes on with whatever id came back.
    int32_t part(const char* name)
    {
        int32_t id = 0;
        EXPECT_EQ(abRegisterName(name, static_cast<int32_t>(std::strlen(name)), &id), 0);
        return id;
    }
    int32_t cls = 0;
};

TEST_F(Entries, DeletingAPartTakesItsEntryAndRecord)
{
    const int32_t chair = part("椅子"), desk = part("机");
    EXPECT_EQ(abDeleteKey(chair), 0);
    int32_t id = -1;
    EXPECT_EQ(abFindName("椅子", -1, &id), 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(abFindName("机", -1, &id), 0);
    EXPECT_EQ(id, desk);
    int32_t members[4] = {}, n = 0, cursor = 0;
    // The class's own list of members is checked as well as the name index, because a deletion has
    // to clear the part from both.
    abListMembers(cls, members, 4, &n, &cursor);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(members[0], desk);
    // Gone already, or never indexed: not found.
    EXPECT_EQ(abDeleteKey(chair), 2);
    int32_t loose = 0;
    ASSERT_EQ(m_a4ck(&loose), 0);
    EXPECT_EQ(abDeleteKey(loose), 2);
}

TEST_F(Entries, APartPlacedInAnotherIsUsedByIt)
{
    const int32_t leg = part("脚"), table = part("テーブル"), lamp = part("照明");
    // An instance of the leg inside the table's figure.
    int32_t figure = 0, instance = 0;
    ASSERT_EQ(m_a4ck(&figure), 0);
    ASSERT_EQ(m_a4ck(&instance), 0);
    m_a4pd(instance, 1, 100);
    m_a4l(leg, 20, instance, 21);
    m_a4l(table, 8, figure, 7);
    m_a4l(figure, 8, instance, 7);
    int32_t users[4] = {}, n = -1;
    // The search goes from the leg to its instance and up through the containing figure to the
    // table. The outermost part is reported, not the figure that holds the instance directly.
    ASSERT_EQ(abqblst(leg, 0, users, 4, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(users[0], table);
    EXPECT_EQ(abqblst(leg, 0, users, 0, &n), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(abIsPartUsed(leg, 0), 1);
    // Containing another part does not make a part used; only being placed inside one does.
    EXPECT_EQ(abIsPartUsed(table, 0), 0);
    EXPECT_EQ(abIsPartUsed(lamp, 0), 0);
}

TEST_F(Entries, APrefixFindsTheFirstPartItBegins)
{
    const int32_t p1 = part("P0001"), p2 = part("P0002"), q1 = part("Q1");
    struct Case {
        const char* text;
        int32_t id;
    };
    // Keys sort as words: "Q1  " comes before "P000", so an empty prefix finds Q1.
    const Case cases[] = {{"P00", p1}, {"P000", p1}, {"P0002", p2}, {"", q1}, {"Z", 0}, {"P0003", 0}};
    // The status is 0 whether or not a part is found, so the id alone carries the answer. Where
    // several parts match, as with "P00", the first in key order is given.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t id = -1;
        EXPECT_EQ(abFindKeyPrefix(c.text, -1, &id), 0);
        EXPECT_EQ(id, c.id);
    }
}

}  // namespace
