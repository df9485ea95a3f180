// Small helpers: option rekeying, the part-definition relation, the
// configuration database's id and the one-record delete.
#include "accessdb.h"
#include "attributes/api.h"
#include "db/dbhelpers.h"
#include "db/options.h"

namespace dbhelperstest {

using namespace accesstest;

class DbHelpers : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        kv::db::resetOptionStore();
    }
    void TearDown() override
    {
        kv::db::resetOptionStore();
        AccessDatabase::TearDown();
    }
};

TEST_F(DbHelpers, OptionRekeyMovesOnlyTheHeldDatabase)
{
    ASSERT_EQ(b4OptLoad(), 0);
    ASSERT_EQ(kv::db::optionStoreState().loadedDb, drawing());
    b4OptRekey(drawing() + 50, 77);
    EXPECT_EQ(kv::db::optionStoreState().loadedDb, drawing());
    b4OptRekey(drawing(), 77);
    EXPECT_EQ(kv::db::optionStoreState().loadedDb, 77);
}

TEST_F(DbHelpers, PartDefinitionLinksListAndUnlink)
{
    const int32_t a = record(2), b = record(2), c = record(2), list = record(3);
    ASSERT_EQ(b4PartDefLink(a, b), 0);
    ASSERT_EQ(b4PartDefLink(a, c), 0);
    std::vector<int32_t> ids(1);
    std::vector<int32_t> seen;
    int32_t count = 0, cursor = 0;
    do {
        ASSERT_EQ(b4PartDefList(a, ids.data(), 1, &count, &cursor), 0);
        seen.insert(seen.end(), ids.begin(), ids.begin() + count);
    } while (cursor != 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{b, c}));
    EXPECT_EQ(m_a4sf1(b, 15), a);
    ASSERT_EQ(b4PartDefUnlink(a, b), 0);
    cursor = 0;
    ids.resize(4);
    ASSERT_EQ(b4PartDefList(a, ids.data(), 4, &count, &cursor), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], c);
    // Records that carry no data-side relations are refused, not linked.
    EXPECT_EQ(b4PartDefLink(a, list), 1);
    EXPECT_EQ(b4PartDefLink(0, b), 1);
    EXPECT_EQ(b4PartDefList(list, ids.data(), 4, &count, &cursor), 1);
    EXPECT_EQ(count, 0);
}

TEST_F(DbHelpers, ConfigDbAndDeleteOne)
{
    b0ConfigDbSet(5);
    EXPECT_EQ(b0ConfigDbGet(), 5);
    b0ConfigDbSet(0);
    EXPECT_EQ(b0ConfigDbGet(), 0);
    const int32_t a = record(2);
    EXPECT_EQ(b4DeleteOne(a), 0);
    EXPECT_EQ(m_a4vc(a), 0);
}

int gReleased = 0;

TEST_F(DbHelpers, ImageListsAreReleasedThroughTheAttributeViews)
{
    b0ReleaseImageLists();   // no attribute views: nothing to release
    AttributesApi s{};
    s.releaseAttributeImageLists = [] { ++gReleased; };
    kv::lateTable<AttributesApi>().install(&s);
    b0ReleaseImageLists();
    EXPECT_EQ(gReleased, 1);
}

}  // namespace dbhelperstest
