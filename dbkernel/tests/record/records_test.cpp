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
