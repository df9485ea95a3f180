// Entry-list records listed in batches.
#include "accessdb.h"
#include "db/entrylist.h"

namespace entrylisttest {

using namespace accesstest;

class EntryLists : public AccessDatabase {};

TEST_F(EntryLists, BatchesResumeAndEnd)
{
    // Three entries: name lengths 3, 0 and 5 bytes.
    const std::vector<int32_t> w = {101, 3, 0x414243, 102, 0, 103, 5, 0x41414141, 0x41};
    const int32_t rec = record(11);
    m_a4pdn(rec, 1, static_cast<int32_t>(w.size()), w.data());
    int32_t ids[4] = {}, n = 0, position = 0;
    ASSERT_EQ(argzil(rec, 0, ids, 2, &n, &position), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ids[0], 101);
    EXPECT_EQ(ids[1], 102);
    EXPECT_EQ(position, 5);
    ASSERT_EQ(argzilNext(rec, ids, 2, &n, &position), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ids[0], 103);
    EXPECT_EQ(position, 0);
    // The own position of argzilOnce carries over between calls.
    argzilOnce(rec, ids, 2, &n);
    EXPECT_EQ(n, 2);
    argzilOnce(rec, ids, 2, &n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ids[0], 103);
}

TEST_F(EntryLists, EmptyAndDamagedRecords)
{
    int32_t ids[4] = {}, n = 7, position = 3;
    argzil(record(11), 0, ids, 4, &n, &position);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(position, 3);
    // A length running past the end or a negative one ends the list.
    for (const std::vector<int32_t>& w : {std::vector<int32_t>{1, 0, 2, 400, 5}, std::vector<int32_t>{1, 0, 2, -4, 5}}) {
        const int32_t rec = record(11);
        m_a4pdn(rec, 1, static_cast<int32_t>(w.size()), w.data());
        position = 0;
        argzil(rec, 0, ids, 4, &n, &position);
        EXPECT_EQ(n, 1);
        EXPECT_EQ(position, 0);
    }
}

}  // namespace entrylisttest
