// User key files: geometry from the key length, the registry, and opening.
#include "accessdb.h"
#include "db/userkeys.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/variable.h"

namespace userkeystest {

using namespace accesstest;

// Each test runs on the fixture's own database. The tests leave the handles that b0kyop returns
// open, so the fixture deals with them at the end.
class UserKeys : public AccessDatabase {
protected:
    void TearDown() override
    {
        // Runs before the base class takes its database down, while the handles the tests left
        // open still belong to something.
        m_k4init();
        AccessDatabase::TearDown();
    }
};

TEST_F(UserKeys, GeometryFollowsTheKeyLength)
{
    struct Case {
        int32_t n, entry;
    };
    // An entry is the key in whole four-character words plus one more word: 5 characters take 2
    // words and give 3, 300 take 75 and give 76, 4 take 1 and give 2.
    for (const Case c : {Case{5, 3}, Case{300, 76}, Case{4, 2}}) {
        int32_t control = 0;
        ASSERT_EQ(b0kyNew(c.n, &control), 0) << c.n;
        int32_t handle = 0, length = 0, entry = 0;
        ASSERT_EQ(b0kyop(control, &handle, &length, &entry), 0);
        EXPECT_EQ(length, c.n);
        EXPECT_EQ(entry, c.entry);
        // Open already: the same handle, not a second open.
        int32_t again = 0;
        ASSERT_EQ(b0kyop(control, &again, &length, &entry), 0);
        EXPECT_EQ(again, handle);
        int32_t id = 0;
        m_k4qkid(drawing(), control, &id);
        EXPECT_EQ(id, handle);
    }
    // Three pairs in the registry, in order of making.
    int32_t reg = 0, length = 0;
    int32_t key = 0;
    std::memcpy(&key, "B0KY", 4);
    ASSERT_EQ(m_a4gvlp(1, 0, &key, 1, &reg, 1, &length), 0);
    const std::vector<int32_t> pairs = data(reg);
    // Two words a pair, the key length second, so index 1 is the first case and index 3 the
    // second.
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[1], 5);
    EXPECT_EQ(pairs[3], 300);
}

TEST_F(UserKeys, UnregisteredFileGivesFourCharactersAWord)
{
    int32_t control = 0;
    ASSERT_EQ(m_a4ckcb(&control), 0);
    int32_t handle = 0;
    ASSERT_EQ(m_k4open(&handle, control, 0, 0, 0, "DIRECT", "OUTIN", 10, 4, 4, 40), 0);
    // Closed first, so that b0kyop meets a file that is not open.
    m_k4clos(handle);
    int32_t length = 0, entry = 0;
    ASSERT_EQ(b0kyop(control, &handle, &length, &entry), 0);
    // Entry 4 less its one extra word leaves 3 key words of four characters, hence 12.
    EXPECT_EQ(length, 12);
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(b0kyop(record(2), &handle, &length, &entry), 1);
    EXPECT_EQ(b0kyNew(0, &control), 1);
}

}  // namespace userkeystest
