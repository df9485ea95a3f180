// List upkeep: moving entries, ordered lists and back-word conversion.
#include "record_fixture.h"

namespace recordtest {
namespace {

TEST_F(RecordTest, AnEntryMovesToJustAfterAnother) {
    struct Case {
        int c, e;   // indices; e = -1 for the front
        Ids order;
        int32_t result;
    };
    const Case cases[] = {
        {3, -1, {3, 0, 1, 2, 4}, 0},
        {1, 3, {0, 2, 3, 1, 4}, 0},
        {4, 1, {0, 1, 4, 2, 3}, 0},
        {2, 1, {0, 1, 2, 3, 4}, 0},   // already directly after
        {2, 2, {0, 1, 2, 3, 4}, 0},   // c equal to e
    };
    for (const auto& k : cases) {
        const int32_t a = make(2);
        Ids m;
        for (int i = 0; i < 5; ++i) {
            m.push_back(make(3));
            m_a4l(a, 1, m.back(), 0);
        }
        EXPECT_EQ(m_a4bcho(a, 1, m[size_t(k.c)], 0, k.e < 0 ? 0 : m[size_t(k.e)]), k.result);
        Ids expected;
        for (int i : k.order) expected.push_back(m[size_t(i)]);
        EXPECT_EQ(partners(a, 1), expected) << k.c << " after " << k.e;
    }
    const int32_t a = make(2), x = make(3), y = make(3);
    m_a4l(a, 1, x, 0);
    m_a4l(a, 1, y, 0);
    azerr = 0;
    EXPECT_EQ(m_a4bcho(a, 1, make(3), 0, x), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(partners(a, 1), (Ids{x, y}));
}

TEST_F(RecordTest, OrderedListsAreMadeFromEmptyAndSingleWords) {
    const int32_t a = make(2), v = make(3);
    m_a4l(a, 2, v, 0);
    EXPECT_EQ(m_a4psof2(a, 2), 0);
    const int32_t list = m_a4gd(a, 2);
    EXPECT_EQ(m_a4gcc(list), 4);
    EXPECT_EQ(raw(list, 10, 3), (Ids{1, a, 14}));
    EXPECT_EQ(word(list, 15), v);
    EXPECT_EQ(word(v, 9), list);
    EXPECT_EQ(partners(v, 0), (Ids{a}));
    EXPECT_EQ(m_a4prof2(a, 2), 0);
    EXPECT_EQ(word(list, 10), 0);
    EXPECT_EQ(m_a4psof2(a, 2), 0);
    EXPECT_EQ(word(list, 10), 1);
    // No list in the word: nothing changes.
    const int32_t b = make(2);
    EXPECT_EQ(m_a4prof2(b, 1), 0);
    EXPECT_EQ(m_a4gdsz(b), 0);
    // A type without order flags (damage: the record is not what was read
    // for it) is refused.
    const int32_t type6 = make(6);
    EXPECT_TRUE(refused([&] { EXPECT_EQ(m_a4psof2(type6, 1), 1); }, 1, {type6}));
    EXPECT_TRUE(refused([&] { EXPECT_EQ(m_a4prof2(b, -7), 1); }, 1, {b}));
}

// The partner in the word does not name the owner back: the list made for
// the order flag could not be hung into it, so nothing is made.
TEST_F(RecordTest, AnOrderFlagOnAPartnerWithoutItsBackWordIsRefused)
{
    const int32_t a = make(2), v = make(3);
    m_a4l(a, 2, v, 0);
    m_a2put(v, 9, 0);
    int32_t next = 0, fresh = 0;
    ASSERT_EQ(m_a2ga(&next), 0);
    m_a2fa(next);
    EXPECT_TRUE(refused([&] { EXPECT_EQ(m_a4psof2(a, 2), 7); }, 7, {a, v}));
    ASSERT_EQ(m_a2ga(&fresh), 0);
    EXPECT_EQ(fresh, next) << "no list was made";
}

TEST_F(RecordTest, BackWordsTurnBetweenPositionsAndCodes) {
    const int32_t root = make(2);
    const int32_t r = make(3);
    m_a4l(root, 8, r, 0);   // back word 20 in a partner of prefix 12
    EXPECT_EQ(raw(r, 10, 3), (Ids{20, root, 20}));
    EXPECT_EQ(m_a4CnvOwd(1, r), 0);
    EXPECT_EQ(raw(r, 10, 3), (Ids{8, root, 8}));
    EXPECT_EQ(m_a4CnvOwd(2, r), 0);
    EXPECT_EQ(raw(r, 10, 3), (Ids{20, root, 20}));
    m_a2put(r, 10, -9);
    EXPECT_EQ(m_a4CnvOwd(2, r), 0);
    EXPECT_EQ(word(r, 10), 9);
    EXPECT_EQ(m_a4CnvOwd(1, make(2)), 0);   // no default relation
    // A dangling empty list is freed.
    const int32_t list = make(4);
    m_a2put(list, 11, make(2));
    EXPECT_EQ(m_a4CnvOwd(1, list), -1);
    EXPECT_EQ(m_a4vc(list), 0);
}

}  // namespace
}  // namespace recordtest
