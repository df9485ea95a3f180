// Variable lists inside a chained item.
#include <gtest/gtest.h>

#include "area_fixture.h"
#include "hlwaz/status.h"

using areatest::Pool;
using areatest::iota;
using std::vector;

namespace {

// The first word of an entry, built by hand so tests can compare raw area words: key length in the
// low 16 bits, room in bits 16 to 23, value length in the top 8. header(1, 2, 2) is 0x02020001.
// Nothing is masked, so a room above 255 would spill into the value length. The shifts are done
// unsigned because a value length of 128 or more reaches the sign bit.
int32_t header(int32_t keyLength, int32_t room, int32_t valueLength)
{
    return static_cast<int32_t>(static_cast<uint32_t>(keyLength) | static_cast<uint32_t>(room) << 16 |
                                static_cast<uint32_t>(valueLength) << 24);
}

// One list in a fresh item, with the bounds the calls work on. An entry is a header word, its key
// words, then its room for the value. start goes in by value, while put and remove pass &end so
// that the call can move it. end is the position of the last entry's last word, and 0 means an
// empty list. pool must stay declared before item, whose initializer takes a cell from it.
struct List {
    Pool pool{40, 6, areatest::kChained};   // 4 data words per cell
    int32_t item = pool.take();
    int32_t start = 0;
    int32_t end = 0;

    int32_t put(vector<int32_t> key, vector<int32_t> value)
    {
        return m_a0pvlp(pool.d(), pool.a(), item, start, &end, key.data(),
                        static_cast<int32_t>(key.size()), value.data(),
                        static_cast<int32_t>(value.size()));
    }
    // The buffer holds 255 words, so capacity must not exceed that. A length still at -1 after the
    // call gives an empty value.
    int32_t get(vector<int32_t> key, vector<int32_t>& value, int32_t capacity = 255)
    {
        value.assign(255, -1);
        int32_t length = -1;
        int32_t status = m_a0gvlp(pool.d(), pool.a(), item, start, end, key.data(),
                                  static_cast<int32_t>(key.size()), value.data(), capacity, &length);
        value.resize(static_cast<size_t>(std::max(length, 0)));
        return status;
    }
    vector<int32_t> value(vector<int32_t> key)
    {
        vector<int32_t> v;
        EXPECT_EQ(get(key, v), 0);
        return v;
    }
    void remove(vector<int32_t> key)
    {
        m_a0dvlp(pool.d(), pool.a(), item, start, &end, key.data(), static_cast<int32_t>(key.size()));
    }
    int32_t word(int32_t p) { return pool.read(item, p, 1).at(0); }
    // Every entry in order: key words, then value words.
    vector<vector<int32_t>> entries()
    {
        vector<vector<int32_t>> all;
        int32_t cursor = 0;
        do {
            vector<int32_t> key(255);
            vector<int32_t> value(255);
            int32_t kl = -1;
            int32_t vl = -1;
            EXPECT_EQ(m_a0gsvl(pool.d(), pool.a(), item, start, end, key.data(), 255, &kl,
                               value.data(), 255, &vl, &cursor), 0);
            if (kl < 0) break;
            key.resize(static_cast<size_t>(kl));
            key.insert(key.end(), value.begin(), value.begin() + vl);
            all.push_back(key);
        } while (cursor != 0);
        return all;
    }
};

}  // namespace

TEST(AreaVarList, AddsReplacesGrowsAndDeletesEntries)
{
    List list;
    ASSERT_EQ(list.put({7}, {1, 2}), 0);
    EXPECT_EQ(list.end, 4);                       // empty list: position + K + V
    EXPECT_EQ(list.word(1), header(1, 2, 2));
    ASSERT_EQ(list.put({8, 9}, {5}), 0);
    // 4 + 2 + 1 + 1 = 8; the extra word is the header, which sits at position 5.
    EXPECT_EQ(list.end, 8);                       // end + K + V + 1
    EXPECT_EQ(list.word(5), header(2, 1, 1));
    EXPECT_EQ(list.value({8, 9}), vector<int32_t>{5});
    EXPECT_EQ(list.value({7}), (vector<int32_t>{1, 2}));

    // A shorter value keeps its room; a longer one up to the room moves nothing.
    ASSERT_EQ(list.put({7}, {3}), 0);
    EXPECT_EQ(list.word(1), header(1, 2, 1));
    EXPECT_EQ(list.end, 8);
    ASSERT_EQ(list.put({7}, {4, 5}), 0);
    EXPECT_EQ(list.word(1), header(1, 2, 2));
    EXPECT_EQ(list.word(5), header(2, 1, 1));

    // Two words beyond the room: the next entry moves up by two.
    ASSERT_EQ(list.put({7}, {1, 2, 3, 4}), 0);
    EXPECT_EQ(list.word(1), header(1, 4, 4));
    // The second entry's header goes from position 5 to 7, and end from 8 to 10.
    EXPECT_EQ(list.end, 10);
    EXPECT_EQ(list.word(7), header(2, 1, 1));
    EXPECT_EQ(list.entries(), (vector<vector<int32_t>>{{7, 1, 2, 3, 4}, {8, 9, 5}}));

    // Removal closes the gap over header, key and full room: 1 + 1 + 4 = 6 words, so end drops
    // from 10 to 4 and {8, 9} starts at position 1.
    list.remove({7});
    EXPECT_EQ(list.end, 4);
    EXPECT_EQ(list.word(1), header(2, 1, 1));
    EXPECT_EQ(list.entries(), (vector<vector<int32_t>>{{8, 9, 5}}));
    list.remove({7});                              // absent: nothing happens
    EXPECT_EQ(list.end, 4);
    list.remove({8, 9});
    EXPECT_EQ(list.end, 0);
    EXPECT_EQ(list.entries(), vector<vector<int32_t>>{});
}

// The keys share prefixes and swap words, so a match on the first word alone, or on length alone,
// would return the wrong entry.
TEST(AreaVarList, LookupsCompareKeyLengthAndEveryKeyWord)
{
    List list;
    list.put({1, 2}, {10});
    list.put({1}, {20});
    list.put({1, 3}, {30});
    list.put({2, 1}, {40});
    struct Case { vector<int32_t> key; int32_t status; vector<int32_t> value; };
    const Case cases[] = {
        {{1, 2}, 0, {10}}, {{1}, 0, {20}}, {{1, 3}, 0, {30}}, {{2, 1}, 0, {40}},
        {{2}, 1, {}}, {{1, 2, 3}, 1, {}}, {{3, 1}, 1, {}},
    };
    for (const auto& c : cases) {
        // Reset for each case, so that a 1 left by a failed lookup can't be taken for this one's
        // result.
        azerr = 0;
        vector<int32_t> value;
        EXPECT_EQ(list.get(c.key, value), c.status);
        EXPECT_EQ(azerr, c.status);
        if (c.status == 0) { EXPECT_EQ(value, c.value); }
    }
}

TEST(AreaVarList, CutsValuesAndKeysToTheCapacity)
{
    List list;
    list.put({5, 6, 7}, {1, 2, 3, 4});
    vector<int32_t> value;
    azerr = 0;
    // A cut is reported as status 2, yet the words that fit are delivered and the length is the
    // number copied, 3, not the stored 4.
    EXPECT_EQ(list.get({5, 6, 7}, value, 3), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(value, (vector<int32_t>{1, 2, 3}));

    int32_t key[2];
    int32_t words[8];
    int32_t kl = 0;
    int32_t vl = 0;
    int32_t cursor = 0;
    azerr = 0;
    // Here the key is cut and the value is not: kl is the 2 words that fit in key, vl the full 4.
    // The cursor still comes back as 0, since the only entry has been delivered.
    EXPECT_EQ(m_a0gsvl(list.pool.d(), list.pool.a(), list.item, 0, list.end, key, 2, &kl, words, 8,
                       &vl, &cursor), 2);
    EXPECT_EQ(kl, 2);
    EXPECT_EQ(vl, 4);
    EXPECT_EQ(cursor, 0);
}

TEST(AreaVarList, StartsAtTheGivenPosition)
{
    List list;
    list.start = 3;
    list.pool.write(list.item, 1, {77, 78});
    list.put({1}, {2});
    // With start 3 the first header lies at position 3, so end is 3 + 1 + 1 = 5. The next entry
    // follows at 6 and ends at 9.
    EXPECT_EQ(list.end, 5);
    EXPECT_EQ(list.word(3), header(1, 1, 1));
    list.put({3}, {4, 4});
    EXPECT_EQ(list.end, 9);
    EXPECT_EQ(list.entries(), (vector<vector<int32_t>>{{1, 2}, {3, 4, 4}}));
    EXPECT_EQ(list.pool.read(list.item, 1, 2), (vector<int32_t>{77, 78}));
}

TEST(AreaVarList, APutTheAreaCannotHoldChangesNothing)
{
    struct Case { vector<int32_t> key; vector<int32_t> value; };
    // A new entry past the last cell, and an entry growing past it.
    const Case cases[] = {{{9}, vector<int32_t>(6, 1)}, {{1}, vector<int32_t>(6, 3)}};
    for (const auto& c : cases) {
        List list;
        // Set before the puts, because the second one uses up this cell. The item then has 2 cells
        // of 4 words, 8 positions. The new entry would need to end at 6 + 1 + 6 + 1 = 14, and the
        // grown one would push end to 6 + 5 = 11.
        list.pool.desc[1] = 1;   // one cell beyond the item's own
        list.put({1}, {2});
        list.put({3}, {4});      // positions 1-6 of 8
        // Copies of the whole area and its descriptor, so a half-done move or a cell taken and not
        // given back shows up as a difference.
        auto before = list.pool.words;
        auto descBefore = list.pool.desc;
        azerr = 0;
        EXPECT_EQ(list.put(c.key, c.value), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(list.end, 6);
        EXPECT_EQ(list.pool.words, before);
        EXPECT_EQ(list.pool.desc, descBefore);
        EXPECT_EQ(list.entries(), (vector<vector<int32_t>>{{1, 2}, {3, 4}}));
    }
}

TEST(AreaVarList, LongListsMoveAcrossManyCells)
{
    List list;
    for (int32_t k = 1; k <= 30; ++k) ASSERT_EQ(list.put({k}, {k, k}), 0);
    // Thirty entries of 4 words end at 120; growing the first from room 2 to 40 brings end to 158,
    // just within the 160 words of the pool's 40 cells. The tail is longer than the distance it
    // moves, so source and target overlap, and a word-by-word copy from the low end would
    // overwrite words not yet moved.
    ASSERT_EQ(list.put({1}, iota(100, 40)), 0);   // the whole tail moves by 38
    // An empty value is not a removal: the key stays findable with length 0 and still counts among
    // the 29 entries below.
    ASSERT_EQ(list.put({15}, {}), 0);
    for (int32_t k = 2; k <= 30; ++k)
        EXPECT_EQ(list.value({k}), k == 15 ? vector<int32_t>{} : (vector<int32_t>{k, k}));
    EXPECT_EQ(list.value({1}), iota(100, 40));
    list.remove({1});
    EXPECT_EQ(list.entries().size(), 29u);
    EXPECT_EQ(list.entries().front(), (vector<int32_t>{2, 2, 2}));
}
