// Named variables of records: finding, putting with room, growing and
// deleting entries, and enumerating them.
#include "record_fixture.h"

namespace recordtest {
namespace {

// A name as the variable routines take it: an array of 32-bit words plus a count of words, not of
// characters.
struct Key {
    int32_t w[2];
};
// Copies exactly 8 bytes, so text8 must hold at least 8 characters; shorter names are filled up
// with blanks, as in "ALPHA   ".
Key key(const char* text8) {
    Key k;
    std::memcpy(k.w, text8, 8);
    return k;
}

TEST_F(RecordTest, VariablesAreAddedFoundAndReplacedInTheirRoom) {
    const int32_t r = make(11);
    const Key a = key("ALPHA   ");
    int32_t value[4] = {}, length = -1;
    azerr = 0;
    EXPECT_EQ(m_a4gvlp(r, 0, a.w, 2, value, 4, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(azerr, 1);
    const int32_t two[2] = {11, 12};
    m_a4pvlp(r, 0, a.w, 2, two, 2);
    // An entry takes one header word, the key and the value: 1 + 2 + 2 = 5.
    EXPECT_EQ(m_a4gdsz(r), 5);
    // With start 0 the header is data word 1. Its top byte is the key length in words; the two low
    // bytes are both 2 for a fresh two-word value.
    EXPECT_EQ(m_a4gd(r, 1), 2 | 2 << 8 | 2 << 24);
    EXPECT_EQ(m_a4gvlp(r, 0, a.w, 2, value, 4, &length), 0);
    EXPECT_EQ(Ids(value, value + length), (Ids{11, 12}));
    // A shorter value keeps the room; the longer one fits again without a move.
    const int32_t one[1] = {21};
    m_a4pvlp(r, 0, a.w, 2, one, 1);
    EXPECT_EQ(m_a4gvlp(r, 0, a.w, 2, value, 4, &length), 0);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(m_a4gdsz(r), 5);
    m_a4pvlp(r, 0, a.w, 2, two, 2);
    EXPECT_EQ(m_a4gdsz(r), 5);
    // Truncated copy: 2 in the result and in azerr.
    azerr = 0;
    EXPECT_EQ(m_a4gvlp(r, 0, a.w, 2, value, 1, &length), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(value[0], 11);
    // Keys of another length never match; over-long keys and values.
    EXPECT_EQ(m_a4gvlp(r, 0, a.w, 1, value, 4, &length), 1);
    std::vector<int32_t> longKey(65, 1);
    EXPECT_EQ(m_a4gvlp(r, 0, longKey.data(), 65, value, 4, &length), 3);
    const int32_t eleven[11] = {};
    m_a4pvlp(r, 0, a.w, 2, eleven, 11);
    m_a4pvlp(r, 0, longKey.data(), 65, two, 2);
    // Still the single entry of 5 words: neither the 11-word value nor the 65-word key was stored.
    EXPECT_EQ(m_a4gdsz(r), 5);
}

TEST_F(RecordTest, GrowingAnEntryMovesTheOnesAfterIt) {
    const int32_t r = make(2);
    const Key k1 = key("FIRST   "), k2 = key("SECOND  "), k3 = key("THIRD   ");
    const int32_t v[3] = {1, 2, 3};
    m_a4pvlp(r, 0, k1.w, 2, v, 2);
    m_a4pvlp(r, 0, k2.w, 2, v + 1, 2);
    m_a4pvlp(r, 0, k3.w, 2, v, 1);
    EXPECT_EQ(m_a4gdsz(r), 5 + 5 + 4);
    const int32_t big[3] = {7, 8, 9};
    m_a4pvlp(r, 0, k1.w, 2, big, 3);
    // The first entry grows from 5 to 6 words, so the total goes from 14 to 15 and the second
    // header moves from data word 6 to 7.
    EXPECT_EQ(m_a4gdsz(r), 15);
    EXPECT_EQ(m_a4gd(r, 7), 2 | 2 << 8 | 2 << 24);   // second header one word on
    int32_t out[4], length = 0;
    EXPECT_EQ(m_a4gvlp(r, 0, k1.w, 2, out, 4, &length), 0);
    EXPECT_EQ(Ids(out, out + length), (Ids{7, 8, 9}));
    EXPECT_EQ(m_a4gvlp(r, 0, k2.w, 2, out, 4, &length), 0);
    EXPECT_EQ(Ids(out, out + length), (Ids{2, 3}));
    EXPECT_EQ(m_a4gvlp(r, 0, k3.w, 2, out, 4, &length), 0);
    EXPECT_EQ(Ids(out, out + length), (Ids{1}));
    // Deleting the first shortens the record by its size (1 + 2 + 3).
    EXPECT_EQ(m_a4dvlp(r, 0, k1.w, 2), 0);
    EXPECT_EQ(m_a4gdsz(r), 9);
    EXPECT_EQ(m_a4gvlp(r, 0, k1.w, 2, out, 4, &length), 1);
    EXPECT_EQ(m_a4gvlp(r, 0, k2.w, 2, out, 4, &length), 0);
    // Both later entries must still be found after moving down 6 words, the third through the
    // header of the second.
    EXPECT_EQ(m_a4gvlp(r, 0, k3.w, 2, out, 4, &length), 0);
    azerr = 0;
    EXPECT_EQ(m_a4dvlp(r, 0, k1.w, 2), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(RecordTest, ALaterStartLeavesTheWordsBeforeItAlone) {
    const int32_t r = make(10);
    m_a4pd(r, 1, 77);
    m_a4pd(r, 2, 88);
    const Key k = key("NAME    ");
    const int32_t v[1] = {5};
    m_a4pvlp(r, 3, k.w, 2, v, 1);
    EXPECT_EQ(m_a4gd(r, 1), 77);
    // A one-word value under a two-word key, with its header exactly at the start position given.
    EXPECT_EQ(m_a4gd(r, 3), 1 | 1 << 8 | 2 << 24);
    int32_t out[1], length = 0;
    EXPECT_EQ(m_a4gvlp(r, 3, k.w, 2, out, 1, &length), 0);
    EXPECT_EQ(m_a4gvlp(r, 1, k.w, 2, out, 1, &length), 1);   // 77 and 88 are no header
}

TEST_F(RecordTest, EnumerationWalksEntriesInStoredOrder) {
    const int32_t r = make(11);
    const Key keys[3] = {key("AAAAAAAA"), key("BBBBBBBB"), key("CCCCCCCC")};
    const int32_t v[3] = {1, 2, 3};
    m_a4pvlp(r, 0, keys[0].w, 2, v, 1);
    m_a4pvlp(r, 0, keys[1].w, 2, v, 3);
    m_a4pvlp(r, 0, keys[2].w, 1, v, 2);
    // The cursor counts record words with the prefix included, so the first header stands at p +
    // 1.
    const int32_t p = m_a4gcsz(r);
    struct Step {
        int32_t result, keyLength, valueLength, cursor;
    };
    // The entries take 4, 6 and 4 words. The second value has 3 words for a buffer of 2: the
    // result is 2, yet the length given is the full 3, where m_a4gvlp gives the number copied.
    // Cursor 0 after the last entry ends the walk.
    const Step steps[] = {{0, 2, 1, p + 1 + 4}, {2, 2, 3, p + 1 + 4 + 6}, {0, 1, 2, 0}};
    int32_t cursor = 0;
    for (const auto& s : steps) {
        int32_t k[2] = {}, kl = 0, val[2] = {}, vl = 0;
        EXPECT_EQ(m_a4gsvl(r, 0, k, 2, &kl, val, 2, &vl, &cursor), s.result);
        EXPECT_EQ(kl, s.keyLength);
        EXPECT_EQ(vl, s.valueLength);
        EXPECT_EQ(cursor, s.cursor);
    }
    int32_t k[1], kl = 0, val[4], vl = 0;
    cursor = p + 1;
    EXPECT_EQ(m_a4gsvl(r, 0, k, 1, &kl, val, 4, &vl, &cursor), 1);   // key truncated
    // A cursor past the last word gives result 0 like a good read; only the key length 0 tells
    // that no entry was delivered.
    cursor = total(r) + 1;
    EXPECT_EQ(m_a4gsvl(r, 0, k, 1, &kl, val, 4, &vl, &cursor), 0);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(kl, 0);
}

}  // namespace
}  // namespace recordtest
