// The record layer's internal routines: batch removal of one relation from
// several partners and pair values of named-slot lists.
#include "record/links.h"
#include "record_fixture.h"

namespace recordtest {
namespace {

TEST_F(RecordTest, BatchRemovalTakesOneRelationFromSeveralPartners) {
    const int32_t a = make(2);
    const int32_t b[4] = {make(3), make(3), make(3), make(3)};
    for (int32_t r : b) m_a4l(a, 1, r, 0);
    const int32_t first[2] = {b[0], b[2]};
    kv::record::a4dn(a, 1, first, 2, 0);
    // The list was b0, b1, b2, b3. Taking b0 moves b3 into its place, and taking b2 then drops the
    // last entry, which leaves b3, b1.
    EXPECT_EQ(partners(a, 1), (Ids{b[3], b[1]}));
    for (int32_t r : {b[0], b[2]}) EXPECT_EQ(raw(r, 9, 4), (Ids{0, 0, 0, 0}));
    // The count decides, not the array: with 0 the ids in first are not looked at.
    kv::record::a4dn(a, 1, first, 0, 0);   // nothing
    EXPECT_EQ(partners(a, 1), (Ids{b[3], b[1]}));
    const int32_t rest[2] = {b[3], b[1]};
    kv::record::a4dn(a, 1, rest, 2, 0);
    EXPECT_EQ(partners(a, 1), Ids{});
    EXPECT_EQ(m_a4gdsz(a), 0);
    EXPECT_EQ(word(b[1], 9), 0);
    // Type 1 has no default relation, so relation 0 stops the process with code 4.
    EXPECT_EXIT(kv::record::a4dn(make(1), 0, rest, 1, 0), ::testing::ExitedWithCode(1), "\\* a4dn   4");
}

TEST_F(RecordTest, PairValuesTurnNamedSlotListsIntoPairs) {
    setSlotModes(1, 0);
    const int32_t a = make(2), c = make(2), d = make(2);
    m_a4l(a, 5, c, 6);
    // The slot held c directly; giving the link a value makes a list, since a value needs a pair
    // to sit in.
    EXPECT_EQ(kv::record::a4SetPairValue(a, 5, c, 6, 77), 0);
    const int32_t list = m_a4gdx(a, 2);
    EXPECT_EQ(m_a4gcc(list), 4);
    EXPECT_EQ(raw(list, 9, 1), (Ids{1}));
    EXPECT_EQ(raw(list, 11, 2), (Ids{a, 5}));
    // Each pair is the value, then the partner.
    EXPECT_EQ(raw(list, 15, 2), (Ids{77, c}));
    EXPECT_EQ(m_a4gdx(c, 2), list);
    EXPECT_EQ(partners(c, 6), (Ids{a}));
    // A link added to a pair list gets the value 0 until one is set.
    m_a4l(a, 5, d, 6);
    EXPECT_EQ(raw(list, 15, 4), (Ids{77, c, 0, d}));
    EXPECT_EQ(kv::record::a4SetPairValue(a, 5, d, 6, 88), 0);
    EXPECT_EQ(partners(a, 5), (Ids{c, d}));
    EXPECT_EQ(raw(list, 17, 1), (Ids{88}));
    // A plain list is rewritten as pairs around the value.
    const int32_t o = make(2), e = make(2), f = make(2);
    m_a4l(o, 5, e, 6);
    m_a4l(o, 5, f, 6);
    const int32_t plain = m_a4gdx(o, 2);
    EXPECT_EQ(kv::record::a4SetPairValue(o, 5, f, 6, 9), 0);
    // The plain list held e and f in words 15 and 16. As pairs they take words 15 to 18, with 0
    // for e, which was given no value.
    EXPECT_EQ(raw(plain, 15, 4), (Ids{0, e, 9, f}));
    EXPECT_EQ(total(plain), 18);
    EXPECT_EQ(partners(o, 5), (Ids{e, f}));
    azerr = 0;
    // Record o has no slot 4. Below, slot 5 exists but the new record is not among its partners;
    // both answer 2.
    EXPECT_EQ(kv::record::a4SetPairValue(o, 4, f, 6, 1), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(kv::record::a4SetPairValue(o, 5, make(2), 6, 1), 2);
}

}  // namespace
}  // namespace recordtest
