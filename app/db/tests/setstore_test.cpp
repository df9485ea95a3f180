// The set store: loading the stored list (with repair), set numbers, reads,
// editing with its journal and undo, and the write-back at save.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "accessdb.h"
#include "db/setstore.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/variable.h"
#include "kvtest/debugcapture.h"

namespace setstore_cases {

using accesstest::AccessDatabase;
using Words = std::vector<int32_t>;

class SetStore : public AccessDatabase {
protected:
    void TearDown() override
    {
        makeCurrent(drawing());
        b5term(2);
        kv::db::setRepairSwitch(0);
        AccessDatabase::TearDown();
    }
    // Stores words under "集合" of the drawing.
    static int32_t storeList(const Words& words)
    {
        int32_t list = 0, key = 0;
        EXPECT_EQ(m_a4cwk(&list), 0);
        if (!words.empty()) m_a4pdn(list, 1, static_cast<int32_t>(words.size()), words.data());
        std::memcpy(&key, "集合", 4);
        m_a4pvlp(1, 0, &key, 1, &list, 1);
        return list;
    }
    static int32_t storedListRecord()
    {
        int32_t key = 0, list = 0, got = 0;
        std::memcpy(&key, "集合", 4);
        return m_a4gvlp(1, 0, &key, 1, &list, 1, &got) == 0 ? list : 0;
    }
    static Words members(int32_t id)
    {
        Words w(64);
        int32_t n = 0;
        EXPECT_EQ(b5Members(id, w.data(), 64, &n), 0);
        w.resize(size_t(n));
        return w;
    }
    // The set record of number n in the scratch database.
    Words setRecord(int32_t n) const
    {
        const int32_t slot = kv::db::setSlot(n);
        if (slot <= 0) return {};
        makeCurrent(scratch());
        Words w = data(slot);
        makeCurrent(drawing());
        return w;
    }
    Words journal(size_t step) const
    {
        Words all;
        for (const auto& e : shell_.undo.done()[step]) {
            all.insert(all.end(), e.words.begin(), e.words.end());
            all.push_back(999);   // entry separator
        }
        return all;
    }
};

TEST_F(SetStore, LoadsTheStoredListAndTakesNumbers)
{
    storeList({3, 2, 101, 102, 1, 1, -3});
    ASSERT_EQ(b5init(), 0);
    const auto s = kv::db::setStoreState();
    EXPECT_EQ(s.highest, 3);
    EXPECT_EQ(s.freeCount, 1);
    EXPECT_EQ(s.loadedDb, drawing());
    EXPECT_EQ(members(-3), (Words{101, 102}));
    EXPECT_EQ(members(-1), (Words{-3}));
    EXPECT_EQ(kv::db::setSlot(2), 0);
    EXPECT_EQ(b5SetOf(101), -3);
    EXPECT_EQ(b5SetOf(-3), -1);
    EXPECT_EQ(b5RootSetOf(101), -1);
    EXPECT_EQ(b5SetOf(555), 0);
    EXPECT_EQ(b5RootSetOf(555), 0);

    Words buf(10);
    int32_t n = 0;
    ASSERT_EQ(b5get2(-1, buf.data(), 10, &n), 0);
    EXPECT_EQ(Words(buf.begin(), buf.begin() + n), (Words{101, 102}));
    ASSERT_EQ(b5get2Sets(-1, buf.data(), 10, &n), 0);
    EXPECT_EQ(Words(buf.begin(), buf.begin() + n), (Words{-3}));
    EXPECT_EQ(b5Members(-3, buf.data(), 1, &n), 1);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(b5Members(-2, buf.data(), 10, &n), 2);

    int32_t id = 0;
    ASSERT_EQ(b5TakeNumber(&id), 0);
    EXPECT_EQ(id, -2);
    EXPECT_EQ(b5Members(-2, buf.data(), 10, &n), 0);   // taken, not written: no members
    EXPECT_EQ(n, 0);
    id = 0;
    ASSERT_EQ(b5TakeNumber(&id), 0);
    EXPECT_EQ(id, -4);
    id = -3;
    EXPECT_EQ(b5TakeNumber(&id), 3);
    id = 5;
    EXPECT_EQ(b5TakeNumber(&id), 2);
    id = -9;
    ASSERT_EQ(b5TakeNumber(&id), 0);
    EXPECT_EQ(kv::db::setStoreState().freeCount, 4);   // 5-8 skipped
}

TEST_F(SetStore, AMissingListLoadsEmptyAndStillRecordsTheDrawing)
{
    ASSERT_EQ(b5init(), 0);
    EXPECT_EQ(kv::db::setStoreState().highest, 0);
    EXPECT_EQ(kv::db::setStoreState().loadedDb, drawing());
    EXPECT_EQ(b5term(1), 0);
    EXPECT_EQ(storedListRecord(), 0);   // nothing to write
}

TEST_F(SetStore, MembersComeOutOfTheMiddleByTheLastOne)
{
    struct Case {
        int32_t removed;
        Words left;
    };
    const Case cases[] = {{12, {9, 2, 11, 13}}, {11, {9, 2, 13, 12}}, {13, {9, 2, 11, 12}}};
    for (const auto& c : cases) {
        b5term(2);
        storeList({9, 3, 11, 12, 13});
        ASSERT_EQ(b5init(), 0);
        step([&] { EXPECT_EQ(b5RemoveMember(c.removed), 0); });
        EXPECT_EQ(setRecord(9), c.left) << c.removed;
        EXPECT_EQ(b5SetOf(c.removed), 0);
        EXPECT_EQ(journal(shell_.undo.done().size() - 1), (Words{3, -9, c.removed, 999}));
    }
    step([&] { EXPECT_EQ(b5RemoveMember(4242), 0); });
    EXPECT_TRUE(shell_.undo.lastStep().empty());
}

TEST_F(SetStore, EmptiedSetsGoUpwardAndUndoMakesThemAgain)
{
    storeList({2, 3, 7, 8, -4, 4, 1, 101});
    ASSERT_EQ(b5init(), 0);
    step([&] { EXPECT_EQ(b5RemoveMember(101), 0); });
    EXPECT_EQ(kv::db::setSlot(4), 0);
    EXPECT_EQ(members(-2), (Words{7, 8}));
    EXPECT_EQ(journal(0), (Words{3, -2, -4, 999, 2, -4, 1, 101, 999}));

    EXPECT_EQ(shell_.undo.undo(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(members(-4), (Words{101}));
    EXPECT_EQ(members(-2), (Words{7, 8, -4}));
    EXPECT_EQ(b5SetOf(101), -4);
    EXPECT_EQ(b5SetOf(-4), -2);

    EXPECT_EQ(shell_.undo.redo(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(kv::db::setSlot(4), 0);
    EXPECT_EQ(members(-2), (Words{7, 8}));
    EXPECT_EQ(b5SetOf(101), 0);
    EXPECT_EQ(shell_.undo.undo(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(b5SetOf(101), -4);
}

TEST_F(SetStore, NewSetsAddedMembersAndDeletedSetsJournalTheirInverse)
{
    ASSERT_EQ(b5init(), 0);
    int32_t id = 0;
    const Words m{21, 22};
    step([&] { ASSERT_EQ(b5NewSet(&id, 2, m.data()), 0); });
    EXPECT_EQ(id, -1);
    EXPECT_EQ(journal(0), (Words{1, -1, 999}));
    shell_.undo.undo();
    EXPECT_EQ(kv::db::setSlot(1), 0);
    shell_.undo.redo();
    EXPECT_EQ(members(-1), m);

    // A refused add leaves the set as it was and journals nothing.
    int32_t other = 0;
    const Words n{31};
    step([&] { ASSERT_EQ(b5NewSet(&other, 1, n.data()), 0); });
    step([&] {
        EXPECT_EQ(b5AddMember(-1, 31), 4);
        EXPECT_EQ(b5AddMember(-7, 40), 1);
        EXPECT_EQ(b5AddMember(0, 40), 2);
        EXPECT_EQ(b5AddMember(-1, 23), 0);
    });
    EXPECT_EQ(members(-1), (Words{21, 22, 23}));
    EXPECT_EQ(journal(shell_.undo.done().size() - 1), (Words{4, 23, 999}));

    step([&] { ASSERT_EQ(b5DeleteSet(-1), 0); });
    EXPECT_EQ(b5SetOf(21), 0);
    EXPECT_EQ(journal(shell_.undo.done().size() - 1), (Words{2, -1, 3, 21, 22, 23, 999}));
    shell_.undo.undo();
    EXPECT_EQ(members(-1), (Words{21, 22, 23}));

    // A number taken but never written is simply freed.
    int32_t taken = 0;
    ASSERT_EQ(b5TakeNumber(&taken), 0);
    step([&] { EXPECT_EQ(b5DeleteSet(taken), 0); });
    EXPECT_TRUE(shell_.undo.lastStep().empty());
    EXPECT_EQ(b5DeleteSet(-30), 1);
}

TEST_F(SetStore, RepairDropsWhatNamesNoEntityAndTheSetsLeftEmpty)
{
    const int32_t list = storeList({5, 2, 77777, -6, 6, 1, 88888});
    const std::string out = accesstest::captureDiagnostics([] { b5repa(); });
    EXPECT_NE(out.find("NG"), std::string::npos);
    EXPECT_NE(out.find("77777"), std::string::npos);
    EXPECT_NE(out.find("88888"), std::string::npos);
    EXPECT_TRUE(data(list).empty());

    const int32_t e1 = record(2), e2 = record(2);
    const int32_t keep = storeList({4, 2, e1, 99999, 2, 1, e2});
    b5repa();
    EXPECT_EQ(data(keep), (Words{4, 1, e1, 2, 1, e2}));
}

// Stored numbers and members at the ends of int32: a number beyond what
// the slot table takes is refused (the drawing's sets stay unloaded from
// there on); a member of INT32_MIN names no set and stays through a repair.
TEST_F(SetStore, NumbersAndMembersAtTheEndsOfInt32)
{
    for (const int32_t number : {INT32_MAX - 100, (1 << 24) + 1}) {
        SCOPED_TRACE(number);
        storeList({1, 0, number, 0});
        EXPECT_EQ(b5init(), 1);
        EXPECT_EQ(kv::db::setStoreState().highest, 1) << "the sets before it are loaded";
        b5term(2);
    }
    int32_t id = -((1 << 24) + 1);
    EXPECT_EQ(b5TakeNumber(&id), 2);

    const int32_t e = record(2);
    const int32_t list = storeList({1, 1, INT32_MIN, 2, 1, 88888, 3, 2, e, -2});
    b5repa();
    EXPECT_EQ(data(list), (Words{1, 1, INT32_MIN, 3, 1, e}));
}

TEST_F(SetStore, AListThatContradictsItselfOpensRepaired)
{
    const int32_t e1 = record(2), e2 = record(2);
    const int32_t list = storeList({1, 2, e1, e2, 2, 1, e1, 3, 1, -1, 4, 5, e2});   // e1 twice; 4's count runs past
    int32_t r = -1;
    const std::string out = accesstest::captureDiagnostics([&] { r = b5init(); });
    EXPECT_EQ(r, 3);
    EXPECT_NE(out.find("NG"), std::string::npos);
    EXPECT_EQ(members(-1), (Words{e1, e2}));
    EXPECT_EQ(members(-3), (Words{-1}));
    EXPECT_EQ(kv::db::setSlot(2), 0);
    EXPECT_EQ(data(list), (Words{1, 2, e1, e2, 3, 1, -1}));

    // A number given twice is still refused with 1.
    b5term(2);
    storeList({1, 1, e1, 1, 1, e2});
    EXPECT_EQ(b5init(), 1);
}

TEST_F(SetStore, AnIndexThatContradictsItsSetsIsAStatusNotAStop)
{
    storeList({1, 1, 5});
    ASSERT_EQ(b5init(), 0);
    int32_t entry[2] = {9, 1};
    const int32_t key = 9;
    ASSERT_EQ(m_k4fput(kv::db::setStoreState().indexHandle, &key, 1, entry, "TO"), 0);
    kvtest::DebugCapture debug;
    EXPECT_EQ(b5RemoveMember(9), 105);   // the index names set 1, which does not hold 9
    EXPECT_NE(debug.text().find("b5fid"), std::string::npos);
    EXPECT_EQ(members(-1), (Words{5}));
}

TEST_F(SetStore, ACycleOfSetsEndsTheRootLookup)
{
    storeList({1, 1, -2, 2, 1, -1, 3, 1, 55});
    ASSERT_EQ(b5init(), 0);
    int32_t root = 0;
    const std::string out = accesstest::captureDiagnostics([&] { root = b5RootSetOf(-1); });
    EXPECT_EQ(root, -1);   // -1 is in 2, 2 in 1, then 1 again
    EXPECT_NE(out.find("b5RootSetOf"), std::string::npos);
    EXPECT_EQ(b5RootSetOf(55), -3);
    Words buf(8);
    int32_t n = 0;
    EXPECT_EQ(b5get2(-1, buf.data(), 8, &n), 2);   // the queue fills, no hang
}

TEST_F(SetStore, SavingWritesEverySetAndDeletedSetsStayDeleted)
{
    const int32_t e1 = record(2), e2 = record(2);
    ASSERT_EQ(b5init(), 0);
    int32_t a = 0, b = 0;
    const Words m1{e1}, m2{e2, -1};
    ASSERT_EQ(b5NewSet(&a, 1, m1.data()), 0);
    ASSERT_EQ(b5NewSet(&b, 2, m2.data()), 0);
    ASSERT_EQ(b5term(1), 0);
    const int32_t list = storedListRecord();
    ASSERT_NE(list, 0);
    EXPECT_EQ(data(list), (Words{1, 1, e1, 2, 2, e2, -1}));
    EXPECT_EQ(b5term(3), 0);
    EXPECT_EQ(kv::db::setStoreState().highest, 0);
    EXPECT_EQ(kv::db::setStoreState().loadedDb, 0);

    // Reopen, delete everything, save, reopen: nothing comes back.
    ASSERT_EQ(b5init(), 0);
    EXPECT_EQ(b5RemoveMember(e2), 0);
    EXPECT_EQ(b5DeleteSet(-2), 0);
    EXPECT_EQ(b5SetOf(-1), 0);
    EXPECT_EQ(b5DeleteSet(-1), 0);
    ASSERT_EQ(b5term(3), 0);
    EXPECT_TRUE(data(list).empty());
    ASSERT_EQ(b5init(), 0);
    EXPECT_EQ(kv::db::setStoreState().highest, 0);

    // A "集合" that names an entity record gets a work record instead.
    b5term(2);
    int32_t key = 0;
    std::memcpy(&key, "集合", 4);
    const int32_t entity = record(2);
    m_a4pvlp(1, 0, &key, 1, &entity, 1);
    ASSERT_EQ(b5init(), 0);
    int32_t c = 0;
    ASSERT_EQ(b5NewSet(&c, 1, m1.data()), 0);
    ASSERT_EQ(b5term(1), 0);
    EXPECT_EQ(m_a4gcc(storedListRecord()), 11);   // (its cell may be the entity's, freed first)
    EXPECT_EQ(data(storedListRecord()), (Words{1, 1, e1}));
}

// Loading equals the set-by-set load it replaces (each set's number taken
// and its members put through b5put, a repair and a second load when a set
// contradicts the list) on seeded lists: clean ones, ones with a member
// twice, a number twice, or a count that runs past the end. The status, the
// numbers, every set's words, the set of every member, the member index and
// edits after the load come out the same.
TEST_F(SetStore, LoadingEqualsTheSetBySetLoad)
{
    Words pool;
    for (int i = 0; i < 300; ++i) pool.push_back(record(2));
    for (int32_t n = 1; n <= 60; ++n) pool.push_back(-n);
    pool.push_back(INT32_MIN);
    const int32_t handleMembers = static_cast<int32_t>(pool.size());
    // Everything a load leaves behind, record numbers aside.
    auto snapshot = [&] {
        Words out;
        const auto st = kv::db::setStoreState();
        out.insert(out.end(), {st.capacity, st.highest, st.freeCount});
        for (int32_t n = 1; n <= st.highest; ++n) {
            const int32_t slot = kv::db::setSlot(n);
            out.push_back(slot > 0 ? 1 : slot);
            const Words w = setRecord(n);
            out.insert(out.end(), w.begin(), w.end());
        }
        for (int32_t i = 0; i < handleMembers; ++i) out.push_back(b5SetOf(pool[size_t(i)]));
        const int32_t handle = kv::db::setStoreState().indexHandle;
        if (handle != 0) {
            out.push_back(m_k4kchk(handle));
            out.push_back(m_k4nchk(handle, 0));
            m_k4spos(handle);
            int32_t e[2];
            while (m_k4fget(handle, nullptr, 0, e) == 0) out.insert(out.end(), {e[0], e[1]});
        }
        return out;
    };
    // Edits after a load: a new set of the first two members no set holds,
    // and the first member that one holds taken out.
    auto edit = [&] {
        Words free;
        for (int32_t m : pool)
            if (b5SetOf(m) == 0 && m != INT32_MIN && free.size() < 2) free.push_back(m);
        int32_t id = 0;
        EXPECT_EQ(b5NewSet(&id, static_cast<int32_t>(free.size()), free.data()), 0);
        for (int32_t m : pool)
            if (b5SetOf(m) != 0) {
                EXPECT_EQ(b5RemoveMember(m), 0);
                break;
            }
    };
    // The load it replaces, through the store's own entry points.
    auto setBySet = [&](const Words& words) {
        const auto n = static_cast<int64_t>(words.size());
        for (int64_t p = 0; p < n;) {
            if (p + 1 >= n) return 5;
            const int32_t number = words[size_t(p)], k = words[size_t(p + 1)];
            if (k < 0 || k > n - p - 2) return 5;
            int32_t id = number == INT32_MIN ? number : -number;
            if (b5TakeNumber(&id) != 0) return 1;
            const int32_t r = b5put(id, k, k > 0 ? &words[size_t(p + 2)] : nullptr);
            if (r == 5 || r == 4) return 5;
            if (r != 0) return 2;
            p += int64_t{k} + 2;
        }
        return 0;
    };
    std::mt19937 random(20261218);
    int repaired = 0, refused = 0;
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(run);
        Words order(pool);
        std::shuffle(order.begin(), order.end(), random);
        Words words, numbers;
        for (int32_t n = 1; n <= 90; ++n) numbers.push_back(n);
        std::shuffle(numbers.begin(), numbers.end(), random);
        const int sets = 1 + static_cast<int>(random() % 40);
        size_t next = 0;
        for (int i = 0; i < sets; ++i) {
            words.push_back(numbers[size_t(i)]);
            const int k = std::min<int>(static_cast<int>(random() % 12), static_cast<int>(order.size() - next));
            words.push_back(k);
            for (int j = 0; j < k; ++j) words.push_back(order[next++]);
        }
        const int kind = run % 6;
        if (kind == 1 && next > 0) words.insert(words.end(), {95, 1, order[random() % next]});  // a member twice
        if (kind == 2) words.insert(words.end(), {numbers[0], 1, order[next % order.size()]});  // a number twice
        if (kind == 3) words.insert(words.end(), {96, 3, order[next % order.size()]});          // a count past the end

        storeList(words);
        const int32_t rNew = b5init();
        EXPECT_EQ(kv::db::setStoreState().loadedDb == drawing(), rNew == 0 || rNew == 3);
        const Words loaded = snapshot(), stored = data(storedListRecord());
        edit();
        const Words edited = snapshot();
        b5term(2);

        // The same list loaded set by set.
        storeList({});
        ASSERT_EQ(b5init(), 0);
        const int32_t list = storeList(words);
        int32_t rOld = setBySet(words);
        if (rOld == 5) {
            b5term(2);
            b5repa();
            storeList({});
            ASSERT_EQ(b5init(), 0);
            const Words mended = data(list);
            storeList(mended);
            const int32_t again = setBySet(mended);
            rOld = again == 0 ? 3 : again == 5 ? 2 : again;
            ++repaired;
        }
        if (rOld != 0) ++refused;
        EXPECT_EQ(rNew, rOld);
        EXPECT_EQ(loaded, snapshot());
        EXPECT_EQ(stored, data(storedListRecord()));
        edit();
        EXPECT_EQ(edited, snapshot());
        b5term(2);
    }
    EXPECT_GT(repaired, 5);
    EXPECT_GT(refused, 5);
}

}  // namespace setstore_cases
