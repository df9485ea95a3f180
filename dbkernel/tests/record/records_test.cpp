// Typed records: headers of every type, typed field positions, deletion,
// validity and named-set membership of a record.
#include <functional>
#include <string>

#include "record/internal.h"
#include "record_fixture.h"

namespace recordtest {
namespace {

using Creator = int32_t (*)(int32_t*);

struct CreateCase {
    Creator create;
    int32_t type;
    int32_t bytes;
};
const CreateCase kCreate[] = {
    {m_a4cuk, 1, 48},  {m_a4ck, 2, 48},   {m_a4cek, 3, 48},  {m_a4crk, 4, 56},
    {m_a4chk, 5, 48},  {m_a4cer, 6, 48},  {m_a4crr, 7, 48},  {m_a4ckcb, 8, 56},
    {m_a4crkk, 9, 40}, {m_a4cd, 10, 56},  {m_a4cwk, 11, 16},
};

TEST_F(RecordTest, EveryTypeStartsWithItsHeaderAndAZeroPrefix) {
    for (const auto& c : kCreate) {
        int32_t r = 0;
        ASSERT_EQ(c.create(&r), 0);
        EXPECT_EQ(m_a4gcc(r), c.type);
        EXPECT_EQ(word(r, 2), c.bytes) << c.type;
        EXPECT_EQ(word(r, 3), c.bytes) << c.type;
        EXPECT_EQ(m_a4gcsz(r), c.bytes / 4);
        EXPECT_EQ(m_a4gdsz(r), 0);
        for (int32_t k = 4; k <= c.bytes / 4; ++k) EXPECT_EQ(m_a4gc(r, k), 0) << c.type << " word " << k;
        EXPECT_EQ(m_a4vc(r), 1);
    }
}

// A record of the type whose prefix word k holds 100 + k.
int32_t stamped(int32_t type) {
    int32_t r = 0;
    EXPECT_EQ(m_a2ga(&r), 0);
    const int32_t bytes = type == 10000002 ? 36 : type == 10000003 ? 40 : type == 10000010 ? 44 : 56;
    const int32_t head[3] = {type, bytes, bytes};
    m_a2putn(r, 1, 3, head);
    for (int32_t k = 4; k <= 14; ++k) m_a2put(r, k, 100 + k);
    return r;
}

using Reader = int32_t (*)(int32_t);
struct FieldCase {
    Reader read;
    int32_t type;
    int32_t word;
};
const FieldCase kFields[] = {
    {m_a4gsop, 1, 4},  {m_a4gsfp, 5, 5},   {m_a4gsbp, 10, 6}, {m_a4gcnp, 9, 7},   {m_a4gckc, 4, 8},
    {m_a4gcop, 3, 9},  {m_a4gcop, 4, 11},  {m_a4gcop, 6, 11}, {m_a4gcop, 10, 10}, {m_a4gcpf, 10, 9},
    {m_a4gof, 4, 10},  {m_a4gof, 7, 10},   {m_a4ghop, 3, 11}, {m_a4ghop, 4, 13},  {m_a4gcob, 8, 11},
    {m_a4gci1, 2, 10}, {m_a4gci1, 4, 9},   {m_a4gci1, 8, 13}, {m_a4gci1, 10, 12}, {m_a4gci2, 8, 14},
    {m_a4gci3, 10, 14}, {m_a4gci1, 10000002, 7}, {m_a4gci1, 10000010, 9},
};

TEST_F(RecordTest, TypedFieldsSitWhereTheirTypePutsThem) {
    for (const auto& f : kFields) {
        const int32_t r = stamped(f.type);
        EXPECT_EQ(f.read(r), 100 + f.word) << "type " << f.type << " word " << f.word;
    }
    const int32_t r7 = make(7);
    EXPECT_EQ(m_a4psof(r7), 0);
    EXPECT_EQ(m_a4gof(r7), 1);
    EXPECT_EQ(m_a4prof(r7), 0);
    EXPECT_EQ(m_a4gof(r7), 0);
    const int32_t r10 = make(10);
    m_a4pci1(r10, 5);
    m_a4pci2(r10, 6);
    m_a4pci3(r10, 7);
    EXPECT_EQ(raw(r10, 12, 3), (Ids{5, 6, 7}));
    const int32_t set = stamped(10000002);
    m_a4pci1(set, 42);
    EXPECT_EQ(word(set, 7), 42);
    int32_t owner = -1;
    m_a4ss(stamped(3), &owner);
    EXPECT_EQ(owner, 104);
    m_a4ss(make(11), &owner);
    EXPECT_EQ(owner, 0);
}

// The type word is the record's own: a field its type lacks may be a damaged
// type, so it reads as 0 (and is not written) with status 1.
// A length word no record of this database can have (more words than all
// its cells hold) is damage: the record reads as one without words, so that
// no reader sizes a buffer by it.
TEST_F(RecordTest, ALengthBeyondTheDatabaseReadsAsNoWords)
{
    const int32_t r = make(2);
    m_a4pd(r, 1, 7);
    EXPECT_EQ(m_a4gdsz(r), 1);
    m_a2put(r, 2, 4 * (1 << 24));
    EXPECT_EQ(m_a4gdsz(r), 0);
    EXPECT_NE(m_a2qdmg(db), 0);
}

TEST_F(RecordTest, AFieldTheTypeLacksIsRefusedWithAStatus) {
    const int32_t set3 = stamped(10000003), set2 = stamped(10000002);
    const int32_t r1 = make(1), r11 = make(11);
    const std::vector<int32_t> before = raw(r1, 1, 12);
    struct Case {
        const char* name;
        std::function<int32_t()> call;
    };
    const Case cases[] = {
        {"a4gci1", [&] { return m_a4gci1(set3); }},
        {"a4gcop", [&] { return m_a4gcop(r1); }},
        {"a4psof", [&] { return m_a4psof(r1) == 1 ? 0 : -1; }},
        {"a4gsop", [&] { return m_a4gsop(r11); }},
        {"a4gci2", [&] { return m_a4gci2(set2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        azerr = 0;
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(azerr, 1);
    }
    EXPECT_EQ(raw(r1, 1, 12), before);
    // A record read as a set that is none: damage, no member made.
    int32_t member = -1;
    EXPECT_TRUE(refused([&] { EXPECT_EQ(m_a4ci(r1, &member), 1); }, 1, {r1}));
    EXPECT_EQ(member, 0);
}

TEST_F(RecordTest, ValidityNeedsAnAllocatedFirstCellWithAType) {
    const int32_t freed = make(2);
    const int32_t kept = make(2);
    m_a4pdsz(kept, 200);   // a chain of several cells
    int32_t second = 0, got = 0;
    m_a2bgn(kept, 1, 1, &second, &got);
    m_a4finf(freed);
    azerr = 77;
    EXPECT_EQ(m_a4vc(freed), 0);
    EXPECT_EQ(m_a4vc(second), 0);
    EXPECT_EQ(m_a4vc(0), 0);
    EXPECT_EQ(m_a4vc(kept), 1);
    EXPECT_EQ(azerr, 77);
    // A cell in use whose type word is none a record has, read at once
    // (its page the memo's) and read again through the full cell routines.
    for (const int32_t type : {0, -3}) {
        SCOPED_TRACE(type);
        int32_t cell = 0;
        ASSERT_EQ(m_a2ga(&cell), 0);
        ASSERT_EQ(m_a2put(cell, 1, type), 0);
        EXPECT_EQ(m_a4vc(cell), 0);
        kv::record::inlineWordsForTest(false);
        EXPECT_EQ(m_a4vc(cell), 0);
        kv::record::inlineWordsForTest(true);
        EXPECT_EQ(m_a4vc(kept), 1);
    }
}

// A record id naming a freed cell on another page than the memo's reads as
// the cell routines read it: no words, the damage reported, the memo moved
// to that page, with the in-place answers and without them.
TEST_F(RecordTest, AFreedRecordOnAnotherPageReadsAsTheCellRoutinesReadIt) {
    const int32_t freed = make(3);
    const int32_t perPage = kv::store::cur().cellsPerPage;
    for (int32_t i = 0; i < perPage; ++i) make(3);
    const int32_t kept = make(3);
    m_a4finf(freed);
    const int32_t freedPage = (freed - 1) / perPage + 1;
    ASSERT_NE(freedPage, (kept - 1) / perPage + 1);
    struct Case {
        const char* name;
        int32_t (*read)(int32_t);
    };
    constexpr Case kCases[] = {
        {"type word", [](int32_t r) { return m_a4gcc(r); }},
        {"header", [](int32_t r) { return m_a4gdsz(r); }},
    };
    for (const bool inPlace : {true, false}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : " by the cell routines"));
            kv::record::inlineWordsForTest(inPlace);
            EXPECT_EQ(m_a4gcc(kept), 3);   // the memo on the kept record's page
            azerr = 0;
            EXPECT_EQ(c.read(freed), 0);
            EXPECT_EQ(azerr, 3);
            EXPECT_EQ(kv::store::cur().memo.cpNum, freedPage);
        }
    }
    kv::record::inlineWordsForTest(true);
}

TEST_F(RecordTest, DeletionNoteFollowsTypesTwoAndTen) {
    struct Case {
        int32_t type;
        int32_t note;
    };
    for (const Case c : {Case{2, 1}, Case{10, 1}, Case{3, 0}}) {
        const int32_t r = make(c.type);
        m_a4hset();
        int32_t flag = -5;
        m_a4hck2(&flag);
        EXPECT_EQ(flag, 0);
        m_a4finf(r);
        m_a4hck2(&flag);
        EXPECT_EQ(flag, c.note) << c.type;
        EXPECT_EQ(m_a4vc(r), 0);
    }
    openDb("other");
    int32_t flag = 0;
    m_a4hck2(&flag);
    EXPECT_EQ(flag, -1);
}

TEST_F(RecordTest, SetMembersJoinAndLeaveTheirSet) {
    int32_t set = 0;
    ASSERT_EQ(m_a2ga(&set), 0);
    const int32_t head[3] = {10000002, 36, 36};
    m_a2putn(set, 1, 3, head);
    int32_t m1 = 0, m2 = 0;
    ASSERT_EQ(m_a4ci(set, &m1), 0);
    ASSERT_EQ(m_a4ci(set, &m2), 0);
    EXPECT_EQ(m_a4gcc(m1), 2);
    EXPECT_EQ(word(m1, 2), 48);
    EXPECT_EQ(word(set, 4), m2);
    EXPECT_EQ(raw(m2, 4, 3), (Ids{set, m1, -m1}));
    EXPECT_EQ(raw(m1, 4, 3), (Ids{set, -2, m2}));
    // Out of the set, then deleted; a record in no set is left alone.
    EXPECT_EQ(m_a4ds(m2), 0);
    EXPECT_EQ(word(set, 4), m1);
    EXPECT_EQ(raw(m1, 4, 3), (Ids{set, -1, -m1}));
    EXPECT_EQ(raw(m2, 4, 3), (Ids{0, 0, 0}));
    EXPECT_EQ(m_a4ds(m2), 0);
    m_a4finf(m1);
    EXPECT_EQ(word(set, 4), 0);
    // An owner word that names no set: 12, or a fatal schema error when strict.
    const int32_t loose = make(3);
    m_a2put(loose, 4, make(3));
    azerr = 0;
    EXPECT_EQ(m_a4ds(loose), 12);
    EXPECT_EQ(azerr, 12);
    m_a4sdmod(1);
    EXPECT_EXIT(m_a4ds(loose), ::testing::ExitedWithCode(1), "ERROR 1");
}

}  // namespace
}  // namespace recordtest

namespace recordtest {
namespace {

// Sets of ten members (m_a4ci: each new member at the chain's head), one
// taken out of its set one record at a time and its twin all at once.
class SetBatchTest : public RecordTest {
protected:
    struct Twin {
        int32_t set = 0;
        Ids members;
    };
    Twin makeTwin(int32_t n) {
        Twin t;
        t.set = makeSet(2);
        for (int32_t i = 0; i < n; ++i) {
            int32_t m = 0;
            EXPECT_EQ(m_a4ci(t.set, &m), 0);
            t.members.push_back(m);
        }
        return t;
    }
    // The words of the set and its members with b's ids written as a's.
    static std::vector<Ids> state(const Twin& t, const Twin& as) {
        std::vector<Ids> out;
        const auto map = [&](int32_t w) {
            const int32_t x = w < 0 ? -w : w;
            if (x == t.set) return w < 0 ? -as.set : as.set;
            for (size_t i = 0; i < t.members.size(); ++i)
                if (x == t.members[i]) return w < 0 ? -as.members[i] : as.members[i];
            return w;
        };
        for (const int32_t r : [&] {
                 Ids all{t.set};
                 all.insert(all.end(), t.members.begin(), t.members.end());
                 return all;
             }()) {
            Ids w = whole(r);
            for (size_t k = 3; k < w.size(); ++k) w[k] = map(w[k]);
            out.push_back(w);
        }
        return out;
    }
};

TEST_F(SetBatchTest, MembersLeaveTogetherAsTheyWouldOneByOne) {
    struct Case {
        const char* name;
        Ids taken;  // member positions, 0 the first made (the chain's last)
        int32_t count = 0;  // a stored count word to start from (0: as made)
    };
    const Case cases[] = {
        {"none", {}},
        {"the last", {0}},
        {"the first", {9}},
        {"one inside", {4}},
        {"a run inside", {3, 4, 5}},
        {"a run at the end", {1, 0}},
        {"a run at the head", {8, 9}},
        {"scattered", {7, 1, 5, 3}},
        {"both ends", {9, 0}},
        {"all but one", {0, 1, 2, 3, 4, 6, 7, 8, 9}},
        {"all but the first", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"all but the last", {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"all", {5, 0, 9, 1, 8, 2, 7, 3, 6, 4}},
        {"twice the same", {2, 2, 6}},
        {"a count that is off", {0, 4, 5}, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Twin one = makeTwin(10), all = makeTwin(10);
        if (c.count != 0)
            for (const Twin* t : {&one, &all}) m_a2put(t->members[0], 5, c.count);
        Ids batch;
        for (const int32_t i : c.taken) {
            EXPECT_EQ(m_a4ds(one.members[size_t(i)]), 0);
            batch.push_back(all.members[size_t(i)]);
        }
        EXPECT_EQ(m_a4dsn(batch.data(), int32_t(batch.size())), 0);
        EXPECT_EQ(state(all, one), state(one, one));
    }
}

TEST_F(SetBatchTest, MembersOfSeveralSetsAndOfNoneLeaveAsTheyWouldOneByOne) {
    const Twin a1 = makeTwin(6), b1 = makeTwin(4), a2 = makeTwin(6), b2 = makeTwin(4);
    // A record in no set, and one whose owner word names no set (refused,
    // left as it is).
    const int32_t free1 = make(2), free2 = make(2), loose1 = make(3), loose2 = make(3);
    m_a2put(loose1, 4, make(3));
    m_a2put(loose2, 4, make(3));
    const Ids one = {a1.members[1], b1.members[0], free1, a1.members[2], loose1, b1.members[3], a1.members[5]};
    const Ids all = {a2.members[1], b2.members[0], free2, a2.members[2], loose2, b2.members[3], a2.members[5]};
    for (const int32_t r : one) m_a4ds(r);
    EXPECT_EQ(m_a4dsn(all.data(), int32_t(all.size())), 0);
    EXPECT_EQ(state(a2, a1), state(a1, a1));
    EXPECT_EQ(state(b2, b1), state(b1, b1));
    EXPECT_EQ(whole(free2), whole(free1));
    EXPECT_EQ(raw(loose2, 5, 2), raw(loose1, 5, 2));
}

TEST_F(SetBatchTest, AChainThatDoesNotFollowIsLeftToTheOneByOneRemoval) {
    // The middle members name each other round a loop: the batch cannot
    // follow them and every one is taken out as m_a4ds takes it.
    const Twin one = makeTwin(5), all = makeTwin(5);
    for (const Twin* t : {&one, &all}) m_a2put(t->members[2], 5, t->members[3]);
    const Ids taken = {2, 3};
    Ids batch;
    for (const int32_t i : taken) {
        m_a4ds(one.members[size_t(i)]);
        batch.push_back(all.members[size_t(i)]);
    }
    EXPECT_EQ(m_a4dsn(batch.data(), int32_t(batch.size())), 0);
    EXPECT_EQ(state(all, one), state(one, one));
}

}  // namespace
}  // namespace recordtest
