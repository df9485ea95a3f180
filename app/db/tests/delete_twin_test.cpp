// The closure names to the kernel where each partner stands in an owner's
// list, and moves a child leaving a long list from its own side to the
// list's front for the kernel's unlink; the same seeded graphs deleted in
// two databases, one with and one without both, must leave every cell word
// for word alike and the free cells in the same order.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "accessdb.h"
#include "db/delete.h"
#include "db/relations.h"
#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/journal.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"

namespace delete_twin_cases {

using Words = std::vector<int32_t>;

// Which of an owner's children one delete lists, in what order, and where
// the owner stands among them.
enum class Kids { Made, Reversed, Shuffled };
struct Call {
    int32_t owner;  // index of the owner
    Kids order;
    int32_t percent;  // of its living children, the first in that order
    int32_t ownerAt;  // percent of the way through them; -1 not listed
    bool kept;        // the children listed as negative ids
};

constexpr Call kCalls[] = {
    {0, Kids::Made, 100, 100, false},      // all children, then the owner
    {1, Kids::Shuffled, 100, 50, false},   // the owner among them
    {2, Kids::Made, 60, -1, false},        // the owner stays, holding the rest
    {3, Kids::Reversed, 100, 100, false},  // each child is the list's last
    {4, Kids::Shuffled, 70, -1, true},     // children kept, their links cut
    {5, Kids::Made, 100, 0, false},        // the owner first: its own worker
    {2, Kids::Shuffled, 100, 100, false},  // the rest of a list left before
    {4, Kids::Reversed, 100, 30, false},
};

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

    // Owners with long lists of children, a few shared by two owners, then
    // deletes that list children before, among or without their owner.
    static void runChildrenFirst(uint32_t seed, std::span<const Call> calls)
    {
        std::mt19937 rng(seed);
        auto below = [&](int32_t n) { return int32_t(rng() % uint32_t(n)); };
        Words owners;
        std::vector<Words> kids(6);
        for (size_t o = 0; o < kids.size(); ++o) {
            owners.push_back(record(2));
            const int32_t n = o == 0 ? 3000 : 20 + below(1500);
            for (int32_t i = 0; i < n; ++i) {
                kids[o].push_back(record(2));
                m_a4l(owners[o], 8, kids[o].back(), 7);
            }
        }
        for (int32_t i = 0; i < 8; ++i) {
            const Words& from = kids[size_t(below(6))];
            m_a4l(owners[size_t(below(6))], 8, from[size_t(below(int32_t(from.size())))], 7);
        }
        for (const Call& c : calls) {
            Words ids;
            for (const int32_t k : kids[size_t(c.owner)])
                if (m_a4vc(k) == 1 && m_a4gcc(k) == 2 && m_a4gds(k, 7) != 0) ids.push_back(c.kept ? -k : k);
            if (c.order == Kids::Reversed) std::reverse(ids.begin(), ids.end());
            if (c.order == Kids::Shuffled) std::shuffle(ids.begin(), ids.end(), rng);
            ids.resize(ids.size() * size_t(c.percent) / 100);
            if (c.ownerAt >= 0 && m_a4vc(owners[size_t(c.owner)]) == 1)
                ids.insert(ids.begin() + ptrdiff_t(ids.size() * size_t(c.ownerAt) / 100), owners[size_t(c.owner)]);
            ASSERT_EQ(b4DeleteTree(ids.data(), int32_t(ids.size())), 0);
        }
    }

    // The children-first deletes of each seed in both databases, the
    // drawing's with the closure's ways and the twin's without.
    void compareChildrenFirst(std::initializer_list<uint32_t> seeds, bool namedSlots)
    {
        for (const int32_t db : {drawing(), twin_->id()}) {
            makeCurrent(db);
            m_a4srmod(namedSlots ? 1 : 0);
            ASSERT_EQ(m_a4qrmod(), namedSlots ? 1 : 0);
        }
        for (const uint32_t seed : seeds) {
            SCOPED_TRACE(seed);
            Words result[2];
            int32_t moved[2] = {};
            for (int k = 0; k < 2; ++k) {
                makeCurrent(k == 0 ? drawing() : twin_->id());
                kv::db::deleteHintsForTest(k == 0);
                const int32_t before = kv::db::deleteFirstEntryUnlinksForTest();
                runChildrenFirst(seed, kCalls);
                if (HasFatalFailure()) return;
                moved[k] = kv::db::deleteFirstEntryUnlinksForTest() - before;
                result[k] = cells();
            }
            EXPECT_GT(moved[0], 1000);  // the way under test was taken
            EXPECT_EQ(moved[1], 0);
            EXPECT_EQ(m_a2qdmg(drawing()), 0);
            EXPECT_EQ(m_a2qdmg(twin_->id()), 0);
            ASSERT_EQ(result[0].size(), result[1].size());
            EXPECT_TRUE(result[0] == result[1]);
        }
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

TEST_F(DeleteTwin, ChildrenBeforeTheirOwnersChangeNoWordOfTheSearchingPath)
{
    compareChildrenFirst({7201u, 7202u, 7203u}, false);
}

TEST_F(DeleteTwin, ChildrenBeforeTheirOwnersChangeNoWordInNamedSlots) { compareChildrenFirst({7211u, 7212u}, true); }

// An undo journal would record the words the closure writes into a list
// itself: under one, the children-first deletes leave the lists to the
// kernel, and both the drawings and their journals come out alike. (No
// owner here goes before its children: the positions named to the kernel
// for an owner's own list reach its cells another way, which the journal
// notes in other words.)
TEST_F(DeleteTwin, UnderAnUndoJournalTheListsAreLeftToTheKernel)
{
    constexpr Call kChildrenFirst[] = {
        {0, Kids::Made, 100, 100, false},
        {2, Kids::Made, 60, -1, false},
        {3, Kids::Reversed, 100, 100, false},
        {4, Kids::Shuffled, 70, -1, true},
    };
    kvtest::ScratchDatabase journalA(dir_.file("ja")), journalB(dir_.file("jb"));
    const int32_t drawings[2] = {drawing(), twin_->id()}, journals[2] = {journalA.id(), journalB.id()};
    Words result[2], journal[2], undone[2];
    for (int k = 0; k < 2; ++k) {
        makeCurrent(drawings[k]);
        ASSERT_EQ(m_a2usvcb(journals[k]), 0);
        kv::db::deleteHintsForTest(k == 0);
        const int32_t before = kv::db::deleteFirstEntryUnlinksForTest();
        ASSERT_EQ(m_a2ustart(), 0);
        runChildrenFirst(7204, kChildrenFirst);
        if (HasFatalFailure()) return;
        EXPECT_EQ(m_a2uend(), 0);
        EXPECT_EQ(kv::db::deleteFirstEntryUnlinksForTest(), before);
        result[k] = cells();
        makeCurrent(journals[k]);
        journal[k] = cells();
        makeCurrent(drawings[k]);
        EXPECT_EQ(m_a2uundo(), 0);
        undone[k] = cells();
        EXPECT_EQ(m_a2ucls(3), 0);
    }
    EXPECT_TRUE(result[0] == result[1]);
    EXPECT_TRUE(journal[0] == journal[1]);
    EXPECT_TRUE(undone[0] == undone[1]);
}

// Worked examples of an owner's list of 100 children c1..c100 after some
// leave it from their own side, the owner not deleted: the kernel puts its
// last entry into each place it takes.
struct ListCase {
    const char* name;
    int32_t from, to;  // the children deleted, in this order (either way)
    Words left;        // the owner's list after it, as numbers of children
};

Words numbers(int32_t from, int32_t to)
{
    Words w;
    for (int32_t i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i) w.push_back(i);
    return w;
}

Words joined(Words a, const Words& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(DeleteTwin, ChildrenLeaveTheirOwnersListAsTheKernelFillsIt)
{
    const ListCase cases[] = {
        // c_i stands at i when it goes; c100, c99, ... fill places 1 to 40.
        {"first forty in the order made", 1, 40, joined(numbers(100, 61), numbers(41, 60))},
        // each is the last entry: the list is only cut.
        {"last forty from the last", 100, 61, numbers(1, 60)},
        // c1 leaves first; c2 to c50 then stand at 2 to 50 as they go.
        {"first half", 1, 50, numbers(100, 51)},
    };
    for (const bool hints : {true, false}) {
        kv::db::deleteHintsForTest(hints);
        for (const ListCase& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(hints);
            const int32_t owner = record(2);
            Words kids;
            for (int32_t i = 0; i < 100; ++i) {
                kids.push_back(record(2));
                m_a4l(owner, 8, kids.back(), 7);
            }
            Words ids, expected;
            for (const int32_t i : numbers(c.from, c.to)) ids.push_back(kids[size_t(i - 1)]);
            for (const int32_t i : c.left) expected.push_back(kids[size_t(i - 1)]);
            const int32_t before = kv::db::deleteFirstEntryUnlinksForTest();
            ASSERT_EQ(b4DeleteTree(ids.data(), int32_t(ids.size())), 0);
            EXPECT_EQ(kv::db::deleteFirstEntryUnlinksForTest() > before, hints);
            const int32_t list = m_a4gdx(owner, 8);
            ASSERT_EQ(m_a4gcc(list), 4);
            EXPECT_EQ(data(list), expected);
            for (const int32_t id : ids) EXPECT_EQ(m_a4vc(id), 0);
            ASSERT_EQ(b4DeleteTree(&owner, 1), 0);
        }
    }
}

}  // namespace delete_twin_cases
