// The closure names to the kernel where each partner stands in an owner's
// list; the same seeded graphs deleted in two databases, one with and one
// without those positions, must leave every cell word for word alike and
// the free cells in the same order.
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "accessdb.h"
#include "db/delete.h"
#include "db/relations.h"
#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace delete_twin_cases {

using Words = std::vector<int32_t>;

class DeleteTwin : public accesstest::AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        kv::db::resetRelationTables();
        twin_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("t"));
        for (const int32_t db : {drawing(), twin_->id()}) {
            makeCurrent(db);
            b4DbInit();
        }
    }
    void TearDown() override
    {
        kv::db::deleteHintsForTest(true);
        for (const int32_t db : {twin_->id(), drawing()}) {
            makeCurrent(db);
            b4DbTerm();
        }
        twin_.reset();
        kv::db::resetRelationTables();
        AccessDatabase::TearDown();
    }

    // Owners with many children (some shared by two owners), then deletes of whole owners, negative ids and groups.
    static void run(uint32_t seed)
    {
        std::mt19937 rng(seed);
        auto below = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
        Words owners, children;
        for (int32_t o = 0; o < 6; ++o) {
            owners.push_back(record(2));
            const int32_t n = o == 0 ? 2600 : 30 + below(1400);
            for (int32_t i = 0; i < n; ++i) {
                const int32_t child = record(2);
                children.push_back(child);
                m_a4l(owners.back(), 8, child, 7);
            }
        }
        for (int32_t i = 0; i < 40; ++i) {
            const int32_t o = owners[size_t(below(int32_t(owners.size())))];
            const int32_t c = children[size_t(below(int32_t(children.size())))];
            m_a4l(o, 8, c, 7);   // a second owner: the child's side becomes a list
        }
        std::shuffle(owners.begin(), owners.end(), rng);
        int32_t one = -owners[0];   // links cut, the record kept
        ASSERT_EQ(b4DeleteTree(&one, 1), 0);
        ASSERT_EQ(b4DeleteTree(&owners[1], 1), 0);
        ASSERT_EQ(b4DeleteTree(&owners[2], 3), 0);
        ASSERT_EQ(b4DeleteTree(&owners[5], 1), 0);
    }

    // Every cell: whether it is in use and, if so, all its words; then the
    // free cells in the order they would be handed out again.
    static Words cells()
    {
        const int32_t size = m_a2qcsz(), high = m_a2qpcn();
        Words all{high};
        Words w(size_t(size), 0);
        for (int32_t cell = 1; cell < high; ++cell) {
            azerr = 0;
            if (m_a1vc(cell) == 0) {
                all.push_back(-1);
                continue;
            }
            int32_t got = 0;
            m_a2bgn(cell, 1, size, w.data(), &got);
            all.push_back(got);
            all.insert(all.end(), w.begin(), w.begin() + got);
        }
        for (;;) {
            int32_t cell = 0;
            if (m_a2ga(&cell) != 0 || cell >= high) break;
            all.push_back(cell);
        }
        return all;
    }

    std::unique_ptr<kvtest::ScratchDatabase> twin_;
};

TEST_F(DeleteTwin, NamedPositionsChangeNoWordOfTheSearchingPath)
{
    for (const uint32_t seed : {6101u, 6102u, 6103u}) {
        SCOPED_TRACE(seed);
        Words result[2];
        for (int k = 0; k < 2; ++k) {
            makeCurrent(k == 0 ? drawing() : twin_->id());
            kv::db::deleteHintsForTest(k == 0);
            run(seed);
            if (HasFatalFailure()) return;
            result[k] = cells();
        }
        EXPECT_EQ(m_a2qdmg(drawing()), 0);
        EXPECT_EQ(m_a2qdmg(twin_->id()), 0);
        ASSERT_EQ(result[0].size(), result[1].size());
        EXPECT_TRUE(result[0] == result[1]);   // and the next seed starts alike
    }
}

}  // namespace delete_twin_cases
