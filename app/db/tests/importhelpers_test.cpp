// Import helpers: the keep switch, the import float and the delete with
// notices.
#include "deletedb.h"
#include "db/importhelpers.h"
#include "db/relations.h"

namespace importhelpers_cases {

using namespace accesstest;

// Checks which ids the delete with notices reports to the displays, the sheets and the key
// indexes, and that the keep switch and import float return what was set. The service doubles
// can't capture the fixture, so they append to its vectors through these two pointers. SetUp must
// point them at the running fixture before a delete is made.
std::vector<int32_t>* gRemoved = nullptr;
std::vector<int32_t>* gUnindexed = nullptr;

class ImportHelpers : public Delete {
protected:
    void SetUp() override
    {
        Delete::SetUp();
        gRemoved = &removed_;
        gUnindexed = &unindexed_;
        // Taken after Delete::SetUp and changed in two entries, so the other services stay as the
        // base fixture left them.
        FigureServices s = kv::db::figureServices();
        s.displayRemove = [](const int32_t* ids, int32_t n) { gRemoved->insert(gRemoved->end(), ids, ids + n); };
        s.keyIndexRemove = [](const int32_t* ids, int32_t n) { gUnindexed->insert(gUnindexed->end(), ids, ids + n); };
        kv::db::setFigureServices(&s);
    }
    void TearDown() override
    {
        gRemoved = gUnindexed = nullptr;
        Delete::TearDown();
    }
    static std::vector<int32_t> flags()
    {
        std::vector<int32_t> out;
        for (const int32_t r : {5, 14, 23}) {
            int32_t v = 0;
            out.push_back(b4RelFlagGet(6, r, &v));
        }
        return out;
    }
    std::vector<int32_t> removed_, unindexed_;
};

TEST_F(ImportHelpers, DeletedFiguresLeaveTheDisplaysAndTheFlagsComeBack)
{
    const int32_t e = record(2), f = figure();
    // Hangs f under e, so deleting e alone takes f along; the notices then name f and not e.
    m_a4l(e, 5, f, 0);
    b4RelFlagSet(6, 23, 1);   // set before: stays set after
    const std::vector<int32_t> before = flags();
    ASSERT_EQ(b0DelWithNotice1(&e, 1), 0);
    EXPECT_FALSE(alive(e));
    EXPECT_FALSE(alive(f));
    EXPECT_EQ(removed_, std::vector<int32_t>{f});
    EXPECT_EQ(shell_.sheetNotices, std::vector<int32_t>{f});
    EXPECT_TRUE(unindexed_.empty());   // mode 1: no definition list
    EXPECT_EQ(flags(), before);
    int32_t list = -1;
    EXPECT_EQ(b4RelHandleGet(6, 5, &list), 0);   // released
    // Undoes the setting made above so it can't carry over into a later test.
    b4RelFlagSet(6, 23, 0);
}

TEST_F(ImportHelpers, ModeTwoTakesTheGivenIdsOutOfTheKeyIndexes)
{
    const int32_t e = record(2);
    ASSERT_EQ(b0DelWithNotice2(&e, 1), 0);
    // In mode 2 the given id itself is reported, though e is no figure; the displays hear nothing
    // because no figure went.
    EXPECT_EQ(unindexed_, std::vector<int32_t>{e});
    EXPECT_TRUE(removed_.empty());
    EXPECT_EQ(flags(), (std::vector<int32_t>{0, 0, 0}));

    // Nothing to delete: no notices, the flags restored all the same.
    unindexed_.clear();
    ASSERT_EQ(b0DelWithNotice(1, nullptr, 0), 0);
    EXPECT_TRUE(removed_.empty());
    EXPECT_TRUE(unindexed_.empty());
    EXPECT_EQ(flags(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ImportHelpers, SwitchFloatAndStub)
{
    int32_t v = -1;
    EXPECT_EQ(b0GetKeepFailed(&v), 0);
    // Relies on the switch still being at its starting value of 1, which is why this test puts
    // back both the switch and the float.
    EXPECT_EQ(v, 1);
    b0SetKeepFailed(0);
    b0GetKeepFailed(&v);
    EXPECT_EQ(v, 0);
    b0SetKeepFailed(1);
    EXPECT_EQ(b0ImportFloatGet(), 0.0f);
    b0ImportFloatSet(2.5f);
    // 2.5 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(b0ImportFloatGet(), 2.5f);
    b0ImportFloatSet(0.0f);
    b0ImportStub(1, 2, 3);
}

}  // namespace importhelpers_cases
