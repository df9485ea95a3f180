// Named sets found by name through the schema key file, and record names.
#include <cstring>
#include <string>

#include "recordlayer_fixture.h"

namespace recordlayertest {
namespace {

class NamedSets : public RecordLayerTest {
protected:
    void SetUp() override {
        RecordLayerTest::SetUp();
        open("sets");
    }
    // Status goes unreturned here; callers read azerr. Starting at -1 tells a refusal, which sets
    // 0, from a call that never wrote the result.
    static int32_t make(const std::string& name, int32_t memberType = 2) {
        int32_t set = -1;
        m_a5cs(name.data(), int32_t(name.size()), memberType, &set);
        return set;
    }
    // Not found gives 0, while -1 would mean the result was left unwritten. The status is handed
    // out only when asked for.
    static int32_t find(const std::string& name, int32_t* status = nullptr) {
        int32_t set = -1;
        const int32_t st = m_a5iqsi(name.data(), int32_t(name.size()), &set);
        if (status) *status = st;
        return set;
    }
    static std::string nameOf(int32_t record) {
        char buffer[120];
        int32_t length = 0;
        m_a5gnam2(record, buffer, sizeof buffer, &length);
        // m_a5gnam2 reports a name that did not fit with a negative length. Clamping to 0 keeps
        // that from turning into a huge size_t; 120 bytes hold the longest name, 100 characters,
        // in full.
        return std::string(buffer, size_t(std::max(length, 0)));
    }
    // The count is taken from the function's result, not from the out parameter.
    static int32_t count() {
        int32_t n = 0;
        return m_a5gsn(&n);
    }
};

TEST_F(NamedSets, CreateRefusesBadNamesAndTypesBeforeAnythingChanges) {
    const std::string hundred(100, 'N');
    // This set must exist first, since two of the cases below are refused as duplicates of it.
    ASSERT_GT(make("ROOF"), 0);
    struct Case {
        std::string name;
        int32_t memberType;
        int32_t status;   // 0: created
    };
    // Status 5 is a name over 100 characters, 2 a name already taken, whatever the member type,
    // and 3 a member type that is not accepted. WALL is refused with type 4 and then created with
    // type 3, which shows that the refusal left no entry behind.
    const Case cases[] = {
        {hundred, 2, 0},
        {hundred + "X", 2, 5},
        {"ROOF", 3, 2},
        {"ROOF  ", 10, 2},     // trailing blanks are not significant
        {"WALL", 4, 3},
        {"WALL", 3, 0},
        {"SLAB", 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 12) + " " + std::to_string(c.name.size()));
        const int32_t before = count();
        // Cleared for each case, so a status left by the previous one cannot satisfy the check.
        azerr = 0;
        const int32_t set = make(c.name, c.memberType);
        EXPECT_EQ(azerr, c.status);
        if (c.status != 0) {
            EXPECT_EQ(set, 0);
            EXPECT_EQ(count(), before);
            continue;
        }
        ASSERT_GT(set, 0);
        EXPECT_EQ(count(), before + 1);
        // The class code carries the member type: a set for type 3 has class 10000003. The
        // record's size depends on the type as well.
        EXPECT_EQ(m_a4gcc(set), 10000000 + c.memberType);
        EXPECT_EQ(m_a4gcsz(set), c.memberType == 2 ? 9 : c.memberType == 3 ? 10 : 11);
        EXPECT_EQ(nameOf(set), c.name);
        EXPECT_EQ(find(c.name), set);
    }
    // The set was made with -1: up to the NUL.
    int32_t set = 0;
    // The literal goes on after its NUL, so a length of -1 has to stop there and drop the rest.
    m_a5cs("DOOR\0junk", -1, 2, &set);
    EXPECT_EQ(nameOf(set), "DOOR");
}

// The three WINDOW names share their first 12 characters, which is all the key holds. Their
// entries have equal keys, so a lookup has to compare the full stored name to tell them apart.
TEST_F(NamedSets, FindMatchesTheWholeSignificantName) {
    const int32_t roof = make("ROOF");
    const int32_t a = make("WINDOW-FRAME-A");
    const int32_t b = make("WINDOW-FRAME-B");
    const int32_t frame = make("WINDOW-FRAME");
    struct Case {
        std::string name;
        int32_t set;   // 0: not found
    };
    const Case cases[] = {
        {"ROOF", roof}, {"ROOF    ", roof}, {"roof", 0}, {"ROO", 0}, {"ROOFS", 0},
        {"WINDOW-FRAME-A", a}, {"WINDOW-FRAME-B", b}, {"WINDOW-FRAME", frame},
        {"WINDOW-FRAME-C", 0}, {"WINDOW-FRAME-AB", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        azerr = 0;
        int32_t status = -1;
        EXPECT_EQ(find(c.name, &status), c.set);
        // A miss is status 1 and is left in azerr too; a hit leaves both at 0.
        EXPECT_EQ(status, c.set != 0 ? 0 : 1);
        EXPECT_EQ(azerr, status);
    }
    std::vector<int32_t> ids(10, 0);
    int32_t n = 0;
    EXPECT_EQ(m_a5gsa(ids.data(), 10, &n), 0);
    ids.resize(size_t(n));
    // Keys compare as three integers of four bytes each, lowest byte first:
    // "WIND" (0x444E4957) before "ROOF" (0x464F4F52); equal keys in the order put.
    EXPECT_EQ(ids, (std::vector<int32_t>{a, b, frame, roof}));
    // Length 0 reads on from the last entry read.
    struct Next {
        const char* after;
        int32_t status, set;
    };
    // The expected neighbours follow the listing order above: A is followed by B, WINDOW-FRAME by
    // ROOF, and ROOF by nothing, which gives status 1 and set 0.
    const Next nexts[] = {{"WINDOW-FRAME-A", 0, b}, {"WINDOW-FRAME", 0, roof}, {"ROOF", 1, 0}};
    for (const Next& c : nexts) {
        SCOPED_TRACE(c.after);
        // The named lookup sets the position that the zero-length call continues from, so nothing
        // may read the key file between the two.
        ASSERT_GT(find(c.after), 0);
        int32_t next = -1;
        EXPECT_EQ(m_a5iqsi("", 0, &next), c.status);
        EXPECT_EQ(next, c.set);
    }
}

TEST_F(NamedSets, ListingDeliversAtMostMax) {
    const int32_t sets[] = {make("A"), make("B"), make("C")};
    struct Case {
        int32_t max;
        int32_t status, count;
    };
    // Status 1 says that more sets exist than were delivered: a max of 2 out of 3 gives two ids
    // and status 1, and a max of 0 gives none and status 1. An exact fit is status 0.
    const Case cases[] = {{1, 1, 1}, {2, 1, 2}, {3, 0, 3}, {5, 0, 3}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.max);
        std::vector<int32_t> ids(5, 0);
        int32_t n = -1;
        EXPECT_EQ(m_a5gsa(ids.data(), c.max, &n), c.status);
        EXPECT_EQ(n, c.count);
        for (int32_t i = 0; i < c.count; ++i) EXPECT_EQ(ids[size_t(i)], sets[i]);
    }
    EXPECT_EQ(count(), 3);
}

TEST_F(NamedSets, RenameAndDelete) {
    const int32_t roof = make("ROOF");
    const int32_t wall = make("WALL");
    const std::string tooLong(101, 'L');
    struct Case {
        std::string from, to;
        int32_t status;
    };
    // The cases run in order and only the last one changes a name, so the lookups after the loop
    // also prove that the refused renames altered nothing.
    const Case cases[] = {
        {"WALL", "ROOF", 2},       // the key file's last status * 1000 + 2
        {"ROOF", tooLong, 5},
        {"NONE", "OTHER", 1},
        {"ROOF", "ROOF-TOP-LEVEL-2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " -> " + c.to.substr(0, 16));
        azerr = 0;
        const int32_t st = m_a5chnm(c.from.data(), int32_t(c.from.size()), c.to.data(), int32_t(c.to.size()));
        // For a duplicate only the remainder is fixed: a result of 3002 would count as 2. The
        // other statuses are compared whole, and azerr must hold the unreduced value.
        EXPECT_EQ(c.status == 2 ? st % 1000 : st, c.status);
        EXPECT_EQ(azerr, st);
    }
    EXPECT_EQ(find("WALL"), wall);
    EXPECT_EQ(find("ROOF"), 0);
    EXPECT_EQ(find("ROOF-TOP-LEVEL-2"), roof);
    EXPECT_EQ(nameOf(roof), "ROOF-TOP-LEVEL-2");
    EXPECT_EQ(count(), 2);

    // The name record is reached through the set, so its id has to be fetched before the set is
    // deleted.
    const int32_t names = m_a4gc(wall, 5);
    ASSERT_GT(names, 0);
    azerr = 0;
    EXPECT_EQ(m_a5ds0(wall), 0);
    EXPECT_EQ(azerr, 0);
    EXPECT_EQ(find("WALL"), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(m_a4vc(names), 0) << "the name record is gone";
    EXPECT_EQ(m_a4vc(wall), 0);
    int32_t other = 0;
    ASSERT_EQ(m_a4ck(&other), 0);
    // This gives the record a name without entering it in the schema key file, so deleting it as a
    // set must fail and leave the real set findable.
    m_a5pnam(other, "ROOF-TOP-LEVEL-2", 16);
    EXPECT_EQ(m_a5ds0(other), 2) << "a record that merely carries a set's name is not that set";
    EXPECT_EQ(find("ROOF-TOP-LEVEL-2"), roof);
}

// Order matters here: the queries have to come before the rename, because the rename creates the
// schema whose absence they test.
TEST_F(NamedSets, DatabaseWithoutSchemaAnswersWithoutCreatingOne) {
    int32_t n = -1;
    EXPECT_EQ(m_a5gsn(&n), 0);
    EXPECT_EQ(n, 0);
    int32_t set = -1;
    // Status 2 means there is no schema at all, unlike status 1 for a name missing from an
    // existing one. The plain count just reports 0.
    EXPECT_EQ(m_a5iqsi("ROOF", 4, &set), 2);
    EXPECT_EQ(set, 0);
    std::vector<int32_t> ids(3, 0);
    EXPECT_EQ(m_a5gsa(ids.data(), 3, &n), 2);
    EXPECT_EQ(n, 0);
    int32_t value[2] = {};
    EXPECT_FALSE(schemer(value));
    EXPECT_EQ(m_a5chnm("A", 1, "B", 1), 1) << "renaming creates the schema but finds no set";
    EXPECT_TRUE(schemer(value));
}

// A damaged schema variable may name the key file of another index, open or
// not: the named sets keep entries of their own shape and must refuse it.
TEST_F(NamedSets, SchemaNamingAKeyFileOfAnotherShapeIsRefused)
{
    // Both states are tried, since the wrong key file may be reached already open or may first
    // have to be opened from its record.
    for (const bool keepOpen : {true, false}) {
        SCOPED_TRACE(keepOpen ? "open" : "closed");
        int32_t record = 0;
        ASSERT_EQ(m_a4ckcb(&record), 0);
        int32_t id = 0;
        ASSERT_EQ(m_k4open(&id, record, 0, 0, 0, "DIRECT", "OUTIN", 8, 1, 10, 40), 0);
        if (!keepOpen) m_k4clos(id);
        int32_t key[2];
        // The name with its trailing blank is exactly eight characters and fills both key words;
        // the NUL is not copied.
        std::memcpy(key, "SCHEMER ", 8);
        // The first word names the record of the key file just made, which leads the set functions
        // to it.
        const int32_t value[2] = {record, 3};
        m_a4pvlp(1, 0, key, 2, value, 2);
        azerr = 0;
        int32_t set = -1;
        m_a5cs("ROOF", 4, 2, &set);
        EXPECT_NE(azerr, 0);
        // The refusal must also leave no set behind, and the lookup that follows must miss rather
        // than read foreign entries.
        EXPECT_EQ(set, 0);
        EXPECT_EQ(find("ROOF"), 0);
        if (keepOpen) m_k4clos(id);
    }
}

TEST_F(NamedSets, RecordNamesReadPaddedOrByIndex) {
    int32_t rec = 0, bare = 0;
    ASSERT_EQ(m_a4ck(&rec), 0);
    ASSERT_EQ(m_a4ck(&bare), 0);
    ASSERT_EQ(m_a5pnam(rec, "ROOF", 4), 0);
    struct Case {
        int32_t size;
        const char* text;
        int32_t length, status;
    };
    // In the padded form the length excludes the blanks: 10 bytes give ROOF, six blanks and length
    // 4. With 2 bytes the text is cut to RO, the length is 2 and the status 1.
    const Case padded[] = {{10, "ROOF      ", 4, 0}, {4, "ROOF", 4, 0}, {2, "RO", 2, 1}};
    for (const Case& c : padded) {
        SCOPED_TRACE(c.size);
        char buffer[16];
        // The filler makes a write past c.size visible: the byte right behind the given size must
        // still be a #.
        std::memset(buffer, '#', sizeof buffer);
        int32_t length = -1;
        azerr = 0;
        EXPECT_EQ(m_a5gnam(rec, buffer, c.size, &length), c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(std::string(buffer, size_t(c.size)), c.text);
        EXPECT_EQ(buffer[c.size], '#');
        EXPECT_EQ(length, c.length);
    }
    // The unpadded form reports a cut name by negating its full length, so 2 bytes for ROOF give
    // -4. The buffer starts zeroed, which ends the text for std::string.
    const Case unpadded[] = {{10, "ROOF", 4, 0}, {2, "RO", -4, 1}};
    for (const Case& c : unpadded) {
        char buffer[16] = {};
        int32_t length = 0;
        EXPECT_EQ(m_a5gnam2(rec, buffer, c.size, &length), c.status);
        EXPECT_EQ(std::string(buffer), c.text);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(m_a5iqsn(rec, buffer, c.size, &length), c.status);
        // For the same cut m_a5iqsn reports the characters delivered, here 2, and not the negated
        // length.
        EXPECT_EQ(length, c.length < 0 ? c.size : c.length);
    }
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    int32_t length = -1;
    // A record without a name is no error: status and length are both 0.
    EXPECT_EQ(m_a5gnam(bare, buffer, 8, &length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(std::string(buffer, 8), "########") << "the buffer is left as it was";
    EXPECT_EQ(m_a5gnam2(bare, buffer, 8, &length), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(NamedSets, LaterNamesMoveWhenAnEarlierNameChangesSize) {
    int32_t rec = 0;
    ASSERT_EQ(m_a4cd(&rec), 0);
    const std::string names[] = {"FIRST", "SECOND-NAME", "3"};
    for (int32_t k = 1; k <= 3; ++k) {
        const std::string& n = names[k - 1];
        ASSERT_EQ(m_a5pnamx(rec, k, n.data(), int32_t(n.size())), 0);
    }
    // All names of the record share one name record, so resizing one shifts those behind it. Its
    // id is kept to check later that it was deleted.
    const int32_t record = m_a4gc(rec, 7);
    ASSERT_GT(record, 0);
    // [5, FIRS, T___] [11, SECO, ND-N, AME_] [1, 3___]
    EXPECT_EQ(m_a4gdsz(record), 3 + 4 + 2);
    struct Step {
        int32_t k;
        std::string name;
        int32_t size;   // data words afterwards
    };
    // The steps build on each other. The 19 characters of the new first name take 1 + 5 words, S
    // takes 2, and an empty name keeps its length word, so the names behind it hold their index.
    const Step steps[] = {
        {1, "A-MUCH-LONGER-FIRST", 6 + 4 + 2},
        {2, "S", 6 + 2 + 2},
        {1, "", 1 + 2 + 2},
    };
    std::string expected[] = {names[0], names[1], names[2]};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(m_a5pnamx(rec, s.k, s.name.data(), int32_t(s.name.size())), 0);
        expected[s.k - 1] = s.name;
        EXPECT_EQ(m_a4gdsz(record), s.size);
        // All three names are read back after each change, since a wrong shift would damage the
        // ones that were not renamed.
        for (int32_t k = 1; k <= 3; ++k) {
            char buffer[32] = {};
            int32_t length = -1;
            EXPECT_EQ(m_a5gnamx(rec, k, buffer, 32, &length), 0);
            EXPECT_EQ(std::string(buffer, size_t(length)), expected[k - 1]) << k;
        }
    }
    char buffer[8];
    int32_t length = -1;
    EXPECT_EQ(m_a5gnamx(rec, 4, buffer, 8, &length), 0);
    EXPECT_EQ(length, 0) << "no fourth name";
    // Dropping the names must clear the link from rec and delete the name record itself; reading a
    // name afterwards gives length 0 without an error.
    m_a5dnam(rec);
    EXPECT_EQ(m_a4gc(rec, 7), 0);
    EXPECT_EQ(m_a4vc(record), 0);
    EXPECT_EQ(m_a5gnamx(rec, 1, buffer, 8, &length), 0);
    EXPECT_EQ(length, 0);
}

}  // namespace
}  // namespace recordlayertest
