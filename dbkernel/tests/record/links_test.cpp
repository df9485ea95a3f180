// Relations and link lists: direct partners, lists made on the second link,
// joined lists, back words, root caches, named slots, removal and failures.
#include "record_fixture.h"

namespace recordtest {
namespace {

TEST_F(RecordTest, SecondLinkTurnsTheWordIntoAList) {
    const int32_t a = make(2);
    const int32_t b = make(3);
    const int32_t c = make(3);
    m_a4l(a, 1, b, 0);
    EXPECT_EQ(m_a4gd(a, 1), b);
    EXPECT_EQ(raw(b, 9, 4), (Ids{a, 13, a, 13}));   // partner, back word, root cache
    m_a4l(a, 1, c, 0);
    const int32_t list = m_a4gd(a, 1);
    ASSERT_NE(list, b);
    EXPECT_EQ(m_a4gcc(list), 4);
    EXPECT_EQ(total(list), 16);
    EXPECT_EQ(raw(list, 11, 6), (Ids{a, 13, a, 13, b, c}));
    EXPECT_EQ(word(b, 9), list);
    EXPECT_EQ(word(c, 9), list);
    EXPECT_EQ(raw(c, 10, 3), (Ids{13, a, 13}));
    EXPECT_EQ(partners(a, 1), (Ids{b, c}));
    EXPECT_EQ(partners(b, 0), (Ids{a}));
    EXPECT_EQ(m_a4sfn(a, 1), 2);
}

TEST_F(RecordTest, LinkingTwoListsJoinsThem) {
    const int32_t a = make(2), d = make(2);
    const int32_t x1 = make(3), x2 = make(3), y1 = make(3), y2 = make(3);
    m_a4l(a, 1, x1, 0);
    m_a4l(a, 1, x2, 0);
    m_a4l(d, 2, y1, 0);
    m_a4l(d, 2, y2, 0);
    const int32_t la = m_a4gd(a, 1), ld = m_a4gd(d, 2);
    m_a4l(a, 1, d, 2);
    EXPECT_EQ(word(la, 17), ld);
    EXPECT_EQ(word(ld, 17), la);
    EXPECT_EQ(partners(a, 1), (Ids{x1, x2, d}));
    EXPECT_EQ(partners(d, 2), (Ids{y1, y2, a}));
    // Removing the join leaves both lists as they were.
    m_a4d(a, 1, d, 2);
    EXPECT_EQ(partners(a, 1), (Ids{x1, x2}));
    EXPECT_EQ(partners(d, 2), (Ids{y1, y2}));
    EXPECT_EQ(total(la), 16);
}

TEST_F(RecordTest, LinkModeTwoNeverNamesOnePartnerTwiceDirectly) {
    const int32_t a = make(2), c = make(2);
    m_a4smod(0, 2);
    m_a4l(a, 1, c, 1);
    EXPECT_EQ(m_a4gd(a, 1), c);
    m_a4l(a, 2, c, 2);
    const int32_t list = m_a4gd(a, 2);
    EXPECT_EQ(m_a4gcc(list), 4);
    EXPECT_EQ(total(list), 15);
    EXPECT_EQ(word(list, 15), c);
    EXPECT_EQ(m_a4gd(c, 2), list);
    EXPECT_EQ(partners(a, 2), (Ids{c}));
    EXPECT_EQ(partners(c, 2), (Ids{a}));
}

// What a record cannot hold is damage (its type word, or the word read for
// its id, is not what the caller found): refused, nothing written.
TEST_F(RecordTest, CodesTheTypeCannotHoldAreRefusedAsDamage)
{
    struct Case {
        int32_t typeA, ra, typeC, rc, code;
    };
    const Case cases[] = {
        {1, 0, 3, 0, 4},    // no default relation
        {2, -12, 3, 0, 4},  // no relation in word 12
        {6, 1, 3, 0, 4},    // no data side
        {2, -4, 3, 0, 4},   // member triple
        {1, -8, 2, -7, 6},  // key-control-block word to a type 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeA * 100 - c.ra);
        const int32_t a = make(c.typeA), other = make(c.typeC);
        EXPECT_TRUE(refused([&] { m_a4l(a, c.ra, other, c.rc); }, c.code, {a, other}));
    }
    const int32_t owner = make(2), single = make(3);
    m_a4l(owner, 1, single, 0);
    const int32_t other = make(2), type1 = make(1);
    EXPECT_TRUE(refused([&] { m_a4l(single, 0, other, 1); }, 5, {owner, single, other}));
    EXPECT_TRUE(refused([&] { m_a4d(type1, 0, other, 1); }, 4, {type1, other}));
    // Strict links, a debugging aid, still stop.
    m_a4sdmod(1);
    EXPECT_EXIT(m_a4l(make(1), 0, other, 1), ::testing::ExitedWithCode(1), "\\* a4l   4");
}

// A partner that does not name its side back: a second link would put the
// new list's back word in the wrong place, so it is refused as damage.
TEST_F(RecordTest, APartnerThatDoesNotNameItsSideBackRefusesTheLink)
{
    const int32_t a = make(2), b = make(3), c = make(3);
    m_a4l(a, 1, b, 0);
    m_a2put(b, 9, 0);
    EXPECT_TRUE(refused([&] { m_a4l(a, 1, c, 0); }, 7, {a, b, c}));
    EXPECT_EQ(partners(a, 1), (Ids{b}));
}

// The links m_a4l stops on, asked first: each answers the stop's code and
// leaves both records as they were; a link it takes answers 0.
TEST_F(RecordTest, ALinkIsAskedForWithoutStopping)
{
    struct Case {
        int32_t typeA, ra, typeC, rc, answer;
    };
    const Case cases[] = {
        {1, 0, 3, 0, 4},   {2, -12, 3, 0, 4}, {6, 1, 3, 0, 4},   {2, -4, 3, 0, 4},
        {1, -8, 2, -7, 6}, {2, 1, 3, 0, 0},   {1, -8, 8, -7, 0},
    };
    for (const auto& c : cases) {
        const int32_t a = make(c.typeA), other = make(c.typeC);
        const Ids before = raw(a, 1, 12), otherBefore = raw(other, 1, 12);
        EXPECT_EQ(m_a4lcan(a, c.ra, other, c.rc), c.answer) << c.typeA << " " << c.ra << " " << c.rc;
        EXPECT_EQ(raw(a, 1, 12), before);
        EXPECT_EQ(raw(other, 1, 12), otherBefore);
    }
    const int32_t owner = make(2), single = make(3), other = make(2);
    m_a4l(owner, 1, single, 0);
    EXPECT_EQ(m_a4lcan(single, 0, other, 1), 5);  // its owner is taken
    EXPECT_EQ(m_a4lcan(other, 1, single, 0), 5);  // from the other side too
    EXPECT_EQ(m_a4lcan(owner, 1, 999999, 0), 7);  // no such record
    EXPECT_EQ(m_a4lcan(0, 1, single, 0), 7);
}

TEST_F(RecordTest, KeyControlBlocksLinkThroughWordEight) {
    const int32_t r = make(1), kcb = make(8);
    m_a4l(r, -8, kcb, -7);
    EXPECT_EQ(word(r, 8), kcb);
    EXPECT_EQ(word(kcb, 7), r);
    EXPECT_EQ(m_a4sf1(r, -8), kcb);
    m_a4d(r, -8, kcb, -7);
    EXPECT_EQ(word(r, 8), 0);
    EXPECT_EQ(word(kcb, 7), 0);
}

TEST_F(RecordTest, NamedSlotsAreAppendedAndCutOut) {
    setSlotModes(1, 0);
    const int32_t a = make(2), b = make(2), c = make(3);
    m_a4l(a, 5, b, 9);
    EXPECT_EQ(total(a), 14);
    EXPECT_EQ(raw(a, 13, 2), (Ids{1 | 5 << 16, b}));
    EXPECT_EQ(raw(b, 13, 2), (Ids{1 | 9 << 16, a}));
    m_a4l(a, 5, c, 0);
    EXPECT_EQ(raw(c, 9, 4), (Ids{m_a4gdx(a, 2), 5, a, 5}));   // back word as the code
    EXPECT_EQ(partners(a, 5), (Ids{b, c}));
    int32_t names[4], n = 0, cursor = 0;
    m_a4l(a, 7, make(2), 1);
    EXPECT_EQ(m_a4rsf(a, names, 4, &n, &cursor), 0);
    EXPECT_EQ(Ids(names, names + n), (Ids{5, 7}));
    m_a4d(a, 5, b, 9);
    EXPECT_EQ(total(b), 12);
    m_a4d(a, 5, c, 0);
    EXPECT_EQ(total(a), 14);   // only slot 7 is left
    EXPECT_EQ(raw(c, 9, 4), (Ids{0, 0, 0, 0}));
    int32_t w = -1;
    m_a4sid(a, 5, &w);
    EXPECT_EQ(w, 0);
    m_a4sid(a, 7, &w);
    EXPECT_EQ(w, 14);
    // A missing slot is quiet without strict links.
    m_a4d(a, 9, b, 9);
    EXPECT_EQ(total(a), 14);
}

TEST_F(RecordTest, RemovingEntriesFollowsTheOrderFlag) {
    struct Case {
        bool ordered;
        Ids after;   // indices of the remaining partners
    };
    for (const Case& k : {Case{false, {0, 4, 2, 3}}, Case{true, {0, 2, 3, 4}}}) {
        const int32_t a = make(2);
        if (k.ordered) m_a4psof2(a, 1);
        std::vector<int32_t> ms;
        for (int i = 0; i < 5; ++i) {
            ms.push_back(make(3));
            m_a4l(a, 1, ms.back(), 0);
        }
        m_a4d(a, 1, ms[1], 0);
        Ids expected;
        for (int32_t i : k.after) expected.push_back(ms[size_t(i)]);
        EXPECT_EQ(partners(a, 1), expected) << k.ordered;
        EXPECT_EQ(word(ms[1], 9), 0);
        EXPECT_EQ(word(ms[1], 11), 0);   // root cache cleared
    }
}

TEST_F(RecordTest, TheLastEntryFreesOnlyAnUnorderedList) {
    const int32_t a = make(2), b = make(3), c = make(3);
    m_a4l(a, 1, b, 0);
    m_a4l(a, 1, c, 0);
    const int32_t list = m_a4gd(a, 1);
    m_a4d(a, 1, b, 0);
    EXPECT_EQ(m_a4gd(a, 1), list);   // a list stays a list
    m_a4d(a, 1, c, 0);
    EXPECT_EQ(m_a4gdsz(a), 0);       // word empty, trailing word dropped
    EXPECT_EQ(m_a4vc(list), 0);
    const int32_t o = make(2), m = make(3);
    m_a4psof2(o, 1);
    const int32_t ordered = m_a4gd(o, 1);
    m_a4l(o, 1, m, 0);
    EXPECT_EQ(word(ordered, 15), m);
    m_a4d(o, 1, m, 0);
    EXPECT_EQ(m_a4gd(o, 1), ordered);
    EXPECT_EQ(total(ordered), 14);
    EXPECT_EQ(m_a4vc(ordered), 1);
}

TEST_F(RecordTest, ANonMatchingOtherSideLeavesBothSidesAlone) {
    const int32_t a = make(2), b = make(3), c = make(3);
    m_a4l(a, 1, b, 0);
    m_a4l(a, 1, c, 0);
    m_a2put(c, 9, 0);   // c no longer points at the list
    m_a4d(a, 1, c, 0);
    EXPECT_EQ(partners(a, 1), (Ids{b, c}));
    m_a4sdmod(1);
    EXPECT_EXIT(m_a4d(a, 1, c, 0), ::testing::ExitedWithCode(1), "LINK ERROR INF");
}

TEST_F(RecordTest, BackWordSearchesLookOnlyAtRelationWords) {
    const int32_t b = 777;
    const int32_t r = make(3);
    m_a2put(r, 9, b);
    m_a4pd(r, 3, b);
    int32_t w = 0;
    m_a4bs(r, b, &w);
    EXPECT_EQ(w, 9);
    m_a2put(r, 9, 0);
    m_a4bs(r, b, &w);
    EXPECT_EQ(w, 15);
    m_a2put(r, 7, b);   // a free word is not searched
    m_a4pd(r, 3, 0);
    m_a4bs(r, b, &w);
    EXPECT_EQ(w, 0);
    // Pairs: only the second word of each pair is a partner.
    const int32_t list = make(4);
    m_a4pci1(list, 1);
    const int32_t pairs[4] = {b, 5, 6, b};
    m_a4pdn(list, 1, 4, pairs);
    m_a4bs(list, b, &w);
    EXPECT_EQ(w, 18);
    // Named slots: a member entry is skipped whole.
    setSlotModes(1, 0);
    const int32_t s = make(2);
    const int32_t slots[6] = {2 | 4 << 16, 11, 12, 13, 1 | 6 << 16, b};
    m_a4pdn(s, 1, 6, slots);
    m_a4sid(s, 6, &w);
    EXPECT_EQ(w, 18);
    m_a4sid(s, 4, &w);
    EXPECT_EQ(w, 14);
    m_a4sid(s, 11, &w);
    EXPECT_EQ(w, 0);
}

TEST_F(RecordTest, RootCachesClimbThroughRecordsWithEmptyCaches) {
    const int32_t root = make(10);
    const int32_t mid = make(3), low = make(3);
    m_a4l(low, 0, mid, 1);         // low under mid: mid has no root yet
    EXPECT_EQ(raw(low, 11, 2), (Ids{0, 0}));
    m_a4l(mid, 0, root, 2);        // mid under the root
    EXPECT_EQ(raw(mid, 11, 2), (Ids{root, 14 + 2}));
    const int32_t lower = make(3);
    m_a4l(lower, 0, low, 1);       // climbs through low's empty cache to the root
    EXPECT_EQ(raw(lower, 11, 2), (Ids{root, 16}));
    EXPECT_EQ(raw(low, 11, 2), (Ids{root, 16}));
}

}  // namespace
}  // namespace recordtest

namespace recordtest {
namespace {

TEST_F(RecordTest, SchemaLookupNamesThePartnersWordPointingBack) {
    const int32_t setA = makeSet(2), setB = makeSet(2);
    const int32_t a = make(2), b = make(2), c = make(2);
    m_a4ls(setA, a);
    m_a4ls(setB, b);
    // Relation 1 of setA's members meets relation 3 of setB's members.
    int32_t key[2];
    std::memcpy(key, "REL1    ", 8);
    const int32_t value[5] = {1, 0, setB, 3, 0};
    m_a4pvlp(setA, 0, key, 2, value, 5);
    m_a4l(b, 1, a, 2);   // b names a first in its word 13
    m_a4l(a, 1, b, 3);   // the link the schema describes: b's word 15
    m_a4smod(1, 1);
    m_a4l(a, 1, c, 1);   // a's word 13 becomes a list; b's word 15 must name it
    const int32_t list = m_a4gd(a, 1);
    EXPECT_EQ(m_a4gcc(list), 4);
    EXPECT_EQ(m_a4gd(b, 3), list);
    EXPECT_EQ(m_a4gd(b, 1), a);
    EXPECT_EQ(partners(a, 1), (Ids{b, c}));
}

TEST_F(RecordTest, StrictLinksStopOnWhatIsOtherwiseQuiet) {
    m_a4sdmod(1);
    const int32_t a = make(2), b = make(3);
    EXPECT_EXIT(m_a4d(a, 1, b, 0), ::testing::ExitedWithCode(1), "LINK ERROR INF");
    m_a4l(a, 1, b, 0);
    EXPECT_EXIT(m_a4d(a, 1, 999999, 0), ::testing::ExitedWithCode(1), "LINK ERROR INF");
    m_a4d(a, 1, b, 0);
    EXPECT_EQ(word(b, 9), 0);
    EXPECT_EQ(m_a4gdsz(a), 0);
}

}  // namespace
}  // namespace recordtest
