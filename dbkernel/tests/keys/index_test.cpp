// Key indexes in database cells: initialisation codes, dispositions, prefix
// searches, cursor reads, node sharing and removal, the height limit, and a
// seeded random sequence checked against std::map.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "keys_fixture.h"

namespace keystest {
namespace {

constexpr int32_t kC = 30;   // data words per cell of a 32-word cell

// All state of an index sits in the caller's block. The tests look at block[3] for the mode, [5]
// for the words of a key, [7] for the data words of a cell, [12] for the last status, [13] for the
// root cell, 0 when empty, [14] for the words of a node and [15] for the number of entries.
class KeyIndex : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        openDb("idx");
    }
    // An int32 index of entries [key, data] in nodes of `perNode` entries.
    void makeInt(int32_t perNode, int32_t length = 50, const char* access = "DIRECT",
                 const char* mode = "OUTIN") {
        block.assign(size_t(length), 0);
        ASSERT_EQ(m_k2init(block.data(), length, 0, 0, 0, access, mode, 1, 1, 2, 2 * perNode), 0);
    }
    // Only the data word is filled in, because the put itself writes the key into the front of the
    // caller's entry.
    int32_t put(int32_t key, int32_t data, const char* disposition = "TO") {
        int32_t e[2] = {0, data};
        return m_k2fput(block.data(), &key, 1, e, disposition);
    }
    // Goes through walkTree and not through m_k2fget, so it also works in mode OUT, where reads
    // are refused, and can report the height.
    std::vector<int32_t> keysInTree(int32_t* height = nullptr) {
        std::vector<int32_t> out;
        for (auto& e : walkTree(block.data(), kC, height)) out.push_back(e[0]);
        return out;
    }
    // Reads with the cursor from the first entry to the end. It moves the cursor, so a test that
    // cares where a call left it must read before calling this. An empty index fails the
    // positioning and gives an empty list.
    std::vector<std::pair<int32_t, int32_t>> readAll() {
        std::vector<std::pair<int32_t, int32_t>> out;
        if (m_k2spos(block.data()) != 0) return out;
        int32_t e[2];
        while (m_k2fget(block.data(), nullptr, 0, e) == 0) out.emplace_back(e[0], e[1]);
        return out;
    }
    std::vector<int32_t> block;
};

TEST_F(KeyIndex, InitChecksItsArgumentsInOrder)
{
    struct Case {
        int32_t length, reserve;
        const char *access, *mode;
        int32_t keyLength, keyType, E, N, expected;
    };
    // Mostly one argument is spoiled at a time. For the geometry, the key words must stay below E,
    // and N must be a multiple of E and at least E: with E = 2, N = 5 and N = 1 both give 8. The
    // last row is valid, as 8 bytes take two words, below E = 3.
    const Case cases[] = {
        {20, 0, "DIRECT", "OUT", 1, 1, 2, 4, 1},
        {50, 0, "DIRECT", "XOUT", 1, 1, 2, 4, 4},
        {50, 2, "DIRECT", "OUT", 1, 1, 2, 4, 2},
        {50, 0, "DIRECT", "OUT", 1, 5, 2, 4, 6},
        {50, 0, "DIRECT", "OUT", 0, 1, 2, 4, 5},
        {50, 0, "DIRECT", "OUT", 2, 1, 2, 4, 7},      // K = 2 is not below E
        {50, 0, "DIRECT", "OUT", 1, 3, 2, 4, 7},      // a double key takes two words
        {50, 0, "DIRECT", "OUT", 9, 4, 3, 6, 7},      // 9 bytes take three words
        {50, 0, "DIRECT", "OUT", 1, 1, 101, 101, 10},
        {50, 0, "DIRECT", "OUT", 1, 1, 2, 5, 8},
        {50, 0, "DIRECT", "OUT", 1, 1, 2, 1, 8},
        {50, 0, "RANDOM", "OUT", 1, 1, 2, 4, 3},
        {50, 7, "RANDOM", "INOUT", 0, 9, 0, 0, 3},    // a re-open skips the geometry
        {50, 7, "SEQUEN", "IN", 0, 9, 0, 0, 0},
        {50, 0, "DIRECT", "OUT", 8, 4, 3, 6, 0},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> b(60, 0);
        // Reset so that a code left by the row before cannot be mistaken for this row's result.
        azerr = 0;
        EXPECT_EQ(m_k2init(b.data(), c.length, c.reserve, 0, 0, c.access, c.mode, c.keyLength,
                           c.keyType, c.E, c.N),
                  c.expected)
            << c.length << " " << c.mode << " " << c.keyType << " " << c.E << " " << c.N;
        EXPECT_EQ(azerr, c.expected);
    }
}

TEST_F(KeyIndex, InitReadsModeTextsByTheirFirstBytes)
{
    // IN is the beginning of INOUT, and OUT of OUTIN, so the longer text has to be recognised
    // first. Trailing characters are ignored: INOUTX is 2 like INOUT, while INX is 0 like IN.
    const std::pair<const char*, int32_t> cases[] = {
        {"INOUT", 2}, {"INOUTX", 2}, {"IN", 0}, {"INX", 0}, {"OUTIN", 3}, {"OUTINX", 3},
        {"OUT", 1}, {"OUTX", 1}};
    for (auto [text, mode] : cases) {
        std::vector<int32_t> b(50, 0);
        EXPECT_EQ(m_k2init(b.data(), 50, 0, 0, 0, "DIRECT", text, 1, 1, 2, 4), 0) << text;
        EXPECT_EQ(b[3], mode) << text;
    }
    std::vector<int32_t> b(50, 0);
    // Distinct values for the arguments show which word of the block each one ends up in.
    ASSERT_EQ(m_k2init(b.data(), 50, 1, 11, 12, "SEQUEN", "OUTIN", 5, 4, 4, 8), 0);
    EXPECT_EQ(b[0], 50);
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[5], 2);   // 5 bytes in two words
    EXPECT_EQ(b[7], kC);
    EXPECT_EQ(b[9], 11);
    EXPECT_GT(b[10], 0);  // the reserve cell
    EXPECT_EQ(b[11], 12);
    EXPECT_EQ(b[14], 8);
}

TEST_F(KeyIndex, FirstPutMakesOneLevelAndLastDeleteFreesIt)
{
    makeInt(3);
    EXPECT_EQ(block[13], 0);
    ASSERT_EQ(put(5, 50), 0);
    int32_t h = 0;
    EXPECT_EQ(keysInTree(&h), std::vector<int32_t>{5});
    EXPECT_EQ(h, 1);
    int32_t count = 0;
    // The number of entries comes back as the function value.
    EXPECT_EQ(m_k2qrn(block.data(), &count), 1);
    int32_t key = 5, e[2] = {0, 0};
    ASSERT_EQ(m_k2fdel(block.data(), &key, 1, e), 0);
    EXPECT_EQ(e[1], 50);
    EXPECT_EQ(block[13], 0);
    EXPECT_EQ(block[15], 0);
    // The two reads of an empty index differ: without a key it is 10, with a key the ordinary miss
    // 11. The status query that follows repeats the latest of them.
    EXPECT_EQ(m_k2fget(block.data(), nullptr, 0, e), 10);
    EXPECT_EQ(m_k2fget(block.data(), &key, 1, e), 11);
    EXPECT_EQ(m_k2sts(block.data()), 11);
}

// An index whose root cell a damaged file left free: each entry that reads
// it returns the stop's code as the database's damage and the program goes on.
TEST_F(KeyIndex, ANodeThatCannotBeReadIsDamageNotAStop)
{
    makeInt(3);
    for (int32_t k = 1; k <= 10; ++k) ASSERT_EQ(put(k, 10 * k), 0);
    // Frees the root cell behind the index's back, so block[13] still names a cell that can no
    // longer be read.
    m_a2fa(block[13]);
    int32_t key = 4, e[2] = {0, 0};
    EXPECT_EQ(m_k2fget(block.data(), &key, 1, e), 1);
    EXPECT_NE(m_a2qdmg(current()), 0);
    // A put and a delete must pass the root too, so they meet the same cell and report the same
    // code.
    EXPECT_EQ(put(11, 110), 1);
    EXPECT_EQ(m_k2fdel(block.data(), &key, 1, e), 1);
}

// Nodes are never merged, so deletes can leave a root over a lone child of
// one entry: every deletion order of a small index empties it whole.
TEST_F(KeyIndex, EveryDeletionOrderOfASmallIndexEmptiesIt)
{
    using Entries = std::vector<std::pair<int32_t, int32_t>>;
    // 4 entries have 24 deletion orders and 5 have 120, so all 144 are run. With two entries a
    // node, even these few need more than one level.
    for (const int32_t n : {4, 5}) {
        std::vector<int32_t> order(static_cast<size_t>(n));
        // next_permutation walks through every order only when it starts from the ascending one.
        for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i + 1;
        do {
            makeInt(2);
            std::map<int32_t, int32_t> model;
            for (int32_t k = 1; k <= n; ++k) {
                ASSERT_EQ(put(k, 10 * k), 0);
                model[k] = 10 * k;
            }
            for (const int32_t k : order) {
                int32_t e[2] = {0, 0}, key = k;
                ASSERT_EQ(m_k2fdel(block.data(), &key, 1, e), 0) << "key " << k;
                EXPECT_EQ(e[1], 10 * k);
                model.erase(k);
                // Comparing after each delete pins a lost or unreachable entry to the step that
                // caused it.
                ASSERT_EQ(readAll(), Entries(model.begin(), model.end()));
            }
            EXPECT_EQ(block[13], 0);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST_F(KeyIndex, DispositionsAndModeChecks)
{
    using Seq = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* disposition;
        int32_t status;
        Seq after;
        std::pair<int32_t, int32_t> nextRead;   // read at the cursor after the put
    };
    // TO stops on the first 7, so the next read is 71. INTO adds behind the equal keys and stands
    // on the new entry, so 9 follows. OVER replaces the first 7 only. ONTO is refused with 4
    // before the cursor moves, so the next read is still the first entry.
    const Case cases[] = {
        {"TO", 8, {{5, 50}, {7, 70}, {7, 71}, {9, 90}}, {7, 71}},
        {"INTO", 0, {{5, 50}, {7, 70}, {7, 71}, {7, 99}, {9, 90}}, {9, 90}},
        {"OVER", 0, {{5, 50}, {7, 99}, {7, 71}, {9, 90}}, {7, 71}},
        {"ONTO", 4, {{5, 50}, {7, 70}, {7, 71}, {9, 90}}, {5, 50}},
    };
    for (const Case& c : cases) {
        makeInt(2);
        ASSERT_EQ(put(5, 50), 0);
        ASSERT_EQ(put(7, 70), 0);
        ASSERT_EQ(put(9, 90), 0);
        ASSERT_EQ(put(7, 71, "INTO"), 0);
        // Puts the cursor in front of the first entry, so that a put that leaves it alone can be
        // recognised by reading 5.
        m_k2spos(block.data());
        EXPECT_EQ(put(7, 99, c.disposition), c.status) << c.disposition;
        EXPECT_EQ(block[12], c.status == 0 ? 0 : c.status);
        int32_t e[2];
        // This read has to come before readAll, which positions the cursor anew.
        ASSERT_EQ(m_k2fget(block.data(), nullptr, 0, e), 0) << c.disposition;
        EXPECT_EQ(std::make_pair(e[0], e[1]), c.nextRead) << c.disposition;
        EXPECT_EQ(readAll(), c.after) << c.disposition;
        // Gives the cells back before makeInt clears the block and with it the root.
        m_k2adel(block.data());
    }
    makeInt(2, 50, "DIRECT", "IN");
    // The same wrong mode has a code of its own in each call: 1 for a put, 3 for a delete and 2
    // for a get.
    EXPECT_EQ(put(1, 1), 1);
    int32_t key = 1, e[2];
    EXPECT_EQ(m_k2fdel(block.data(), &key, 1, e), 3);
    makeInt(2, 50, "DIRECT", "OUT");
    EXPECT_EQ(m_k2fget(block.data(), &key, 1, e), 2);
    // A put needs a key, so length 0 is an error here, whereas a delete accepts 0 as the entry
    // last read and rejects only the negative length.
    EXPECT_EQ(m_k2fput(block.data(), &key, 0, e, "TO"), 5);
    EXPECT_EQ(m_k2fdel(block.data(), &key, -1, e), 5);
    EXPECT_EQ(azerr, 5);
}

TEST_F(KeyIndex, CharacterPrefixesMatchKeysThatGoOnWithBlanks)
{
    block.assign(50, 0);
    // Eight characters take two words, and the third word of the entry is the data. A node of 9
    // words holds three entries, so the five keys spread over more than one leaf.
    ASSERT_EQ(m_k2init(block.data(), 50, 0, 0, 0, "DIRECT", "OUTIN", 8, 4, 3, 9), 0);
    const char* stored[] = {"AB", "ABC", "ABCDEFGH", "ABD", "XY  Z"};
    for (int32_t i = 0; i < 5; ++i) {
        int32_t e[3] = {0, 0, i + 1};
        ASSERT_EQ(m_k2fput(block.data(), stored[i], int32_t(std::strlen(stored[i])), e, "TO"), 0);
    }
    struct Case {
        const char* key;
        int32_t status, data;   // data of the entry found, or of the next read after a miss
    };
    // XY finds the stored key XY  Z because that key goes on with a blank after the prefix. A
    // finds nothing, as AB goes on with a letter; the cursor then stands before AB, data 1. ABCD
    // misses likewise and is followed by ABCDEFGH, data 3.
    const Case cases[] = {
        {"AB", 0, 1},  {"ABC", 0, 2},  {"ABCD", 11, 3}, {"ABCDEFGH", 0, 3},
        {"ABD", 0, 4}, {"XY", 0, 5},   {"XY  Z", 0, 5}, {"A", 11, 1},
    };
    for (const Case& c : cases) {
        int32_t e[3] = {0, 0, 0};
        EXPECT_EQ(m_k2fget(block.data(), c.key, int32_t(std::strlen(c.key)), e), c.status) << c.key;
        if (c.status != 0) {
            ASSERT_EQ(m_k2fget(block.data(), nullptr, 0, e), 0) << c.key;
        }
        EXPECT_EQ(e[2], c.data) << c.key;
    }
    int32_t e[3];
    // Z is above all stored keys, so the miss leaves the cursor at the end and the next read gives
    // 9.
    EXPECT_EQ(m_k2fget(block.data(), "Z", 1, e), 11);
    EXPECT_EQ(m_k2fget(block.data(), nullptr, 0, e), 9);
    // The stored key is padded with blanks in the caller's entry.
    int32_t k[3] = {0, 0, 9};
    ASSERT_EQ(m_k2fput(block.data(), "Q", 1, k, "TO"), 0);
    EXPECT_EQ(0, std::memcmp(k, "Q       ", 8));
}

TEST_F(KeyIndex, NumericKeysArePaddedWithTheLowSentinels)
{
    block.assign(50, 0);
    // Two doubles take four words and the data one, which makes entries of five words.
    ASSERT_EQ(m_k2init(block.data(), 50, 0, 0, 0, "DIRECT", "OUTIN", 2, 3, 5, 10), 0);
    const double one = 1.5;
    int32_t e[5] = {0, 0, 0, 0, 7};
    ASSERT_EQ(m_k2fput(block.data(), &one, 1, e, "TO"), 0);
    double stored[2];
    // Copied out because an int32_t array need not be aligned for double.
    std::memcpy(stored, e, 16);
    EXPECT_EQ(stored[0], 1.5);
    EXPECT_EQ(stored[1], azdmin);
    // -1e300 is still above the padding value azdmin, so this key sorts behind the padded one
    // although it is very low.
    const double both[2] = {1.5, -1e300};
    int32_t f[5] = {0, 0, 0, 0, 8};
    ASSERT_EQ(m_k2fput(block.data(), both, 2, f, "TO"), 0);
    // Prefix 1.5 finds the first of the two, which is the padded one.
    int32_t g[5];
    ASSERT_EQ(m_k2fget(block.data(), &one, 1, g), 0);
    EXPECT_EQ(g[4], 7);

    block.assign(50, 0);
    ASSERT_EQ(m_k2init(block.data(), 50, 0, 0, 0, "DIRECT", "OUTIN", 3, 1, 4, 8), 0);
    const int32_t keys[][3] = {{4, azimin, azimin}, {4, 1, 2}, {5, 0, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        int32_t x[4] = {0, 0, 0, i};
        // The first key is passed with length 1, so only its 4 is given. The two azimin words in
        // the table are what the padding is expected to produce in x.
        ASSERT_EQ(m_k2fput(block.data(), keys[i], i == 0 ? 1 : 3, x, "TO"), 0);
        EXPECT_EQ(std::vector<int32_t>(x, x + 3), std::vector<int32_t>(keys[i], keys[i] + 3));
    }
}

TEST_F(KeyIndex, MissLeavesTheCursorAtTheNextGreaterKey)
{
    // Two entries a node and three keys make two leaves, so the cursor also has to be right across
    // a leaf boundary.
    makeInt(2);
    for (int32_t k : {10, 20, 30}) ASSERT_EQ(put(k, k), 0);
    // 15 lies between 10 and 20, so 20 is read next. 35 is above everything, where 0 stands for
    // the end status 9.
    const std::pair<int32_t, int32_t> cases[] = {{15, 20}, {5, 10}, {25, 30}, {35, 0}};
    for (auto [key, next] : cases) {
        int32_t e[2] = {0, 0};
        EXPECT_EQ(m_k2fget(block.data(), &key, 1, e), 11);
        EXPECT_EQ(m_k2fget(block.data(), nullptr, 0, e), next == 0 ? 9 : 0) << key;
        if (next != 0) {
            EXPECT_EQ(e[0], next);
        }
    }
}

TEST_F(KeyIndex, FullLeafSharesWithItsRightNeighbour)
{
    makeInt(3);
    // The order matters: 40 splits the full leaf into [10 20] [30 40], and 0 then fills the left
    // one.
    for (int32_t k : {10, 20, 30, 40, 0}) ASSERT_EQ(put(k, k), 0);
    // Leaves [0 10 20] [30 40]; 15 goes into the full left leaf.
    ASSERT_EQ(put(15, 15), 0);
    int32_t h = 0;
    // The left leaf passes 20 on to its neighbour, giving [0 10 15] [20 30 40], so no third leaf
    // is needed.
    EXPECT_EQ(keysInTree(&h), (std::vector<int32_t>{0, 10, 15, 20, 30, 40}));
    EXPECT_EQ(h, 2);
    int32_t rootWords[6], got = 0;
    m_a2getn(block[13], 1, 6, rootWords, &got);
    // The first word counts the words in use: two entries of two words make 4. The entries start
    // at rootWords[2], each a first key followed by one more word.
    EXPECT_EQ(rootWords[0], 4);    // still two leaves
    EXPECT_EQ(rootWords[2], 0);
    EXPECT_EQ(rootWords[4], 20);   // the neighbour's new first key

    // Deleting a first entry renews the key above; an emptied leaf goes and
    // the root with one child gives way to it.
    int32_t key = 20, e[2];
    ASSERT_EQ(m_k2fdel(block.data(), &key, 1, e), 0);
    m_a2getn(block[13], 1, 6, rootWords, &got);
    // With 20 gone, the right leaf starts at 30, and the root has to follow.
    EXPECT_EQ(rootWords[4], 30);
    for (int32_t k : {30, 40}) ASSERT_EQ(m_k2fdel(block.data(), &k, 1, e), 0);
    EXPECT_EQ(keysInTree(&h), (std::vector<int32_t>{0, 10, 15}));
    // Removing 30 and 40 empties the right leaf, and the remaining leaf becomes the root, so the
    // height falls from 2 to 1.
    EXPECT_EQ(h, 1);
    EXPECT_EQ(block[15], 3);
}

TEST_F(KeyIndex, HeightLimitRefusesWithoutLosingEntries)
{
    // 21 words allow a single level.
    makeInt(3, 21);
    for (int32_t k : {1, 2, 3}) ASSERT_EQ(put(k, k), 0);
    // Three entries fill the only node allowed. A fourth would need a split and a second level, so
    // it is refused with 7, and the count stays 3.
    EXPECT_EQ(put(4, 4), 7);
    int32_t h = 0;
    EXPECT_EQ(keysInTree(&h), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(h, 1);
    EXPECT_EQ(block[15], 3);

    // 50 words: a ninth level is refused, everything stored stays reachable.
    block.assign(50, 0);
    // Two entries a node make the tree grow tall quickly, so the limit is reached after few puts.
    ASSERT_EQ(m_k2init(block.data(), 50, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 2, 4), 0);
    int32_t stored = 0, status = 0;
    for (int32_t k = 1; k < 100000 && status == 0; ++k) {
        // Data is the negated key, so the get at the end can tell that the entry found belongs to
        // its key.
        status = put(k, -k);
        if (status == 0) ++stored;
    }
    ASSERT_EQ(status, 7);
    auto keys = keysInTree(&h);
    EXPECT_EQ(h, 8);
    ASSERT_EQ(int32_t(keys.size()), stored);
    // The keys went in as 1, 2, 3 and so on, so position i must hold i + 1; a gap would mean the
    // refused put had damaged a node on its way.
    for (int32_t i = 0; i < stored; ++i) ASSERT_EQ(keys[size_t(i)], i + 1);
    int32_t e[2], key = stored;
    ASSERT_EQ(m_k2fget(block.data(), &key, 1, e), 0);
    EXPECT_EQ(e[1], -stored);
}

TEST_F(KeyIndex, DeleteOfTheEntryLastReadAmongEqualKeys)
{
    makeInt(3);
    // INTO adds each entry behind its equals, so the run is ordered by data from 1 to 10 and
    // covers several leaves of three. The keys 4 and 6 border the run and must come through
    // untouched.
    for (int32_t d = 1; d <= 10; ++d) ASSERT_EQ(put(5, d, "INTO"), 0);
    ASSERT_EQ(put(4, 0), 0);
    ASSERT_EQ(put(6, 0), 0);
    // A target from inside the run, then its first and its last entry, then another from inside.
    for (int32_t target : {7, 1, 10, 4}) {
        int32_t key = 5, e[2];
        ASSERT_EQ(m_k2fget(block.data(), &key, 1, e), 0);
        while (e[1] != target) ASSERT_EQ(m_k2fget(block.data(), nullptr, 0, e), 0);
        // Length 0 deletes the entry last read. Deleting by key 5 could not single out one of the
        // equal entries.
        ASSERT_EQ(m_k2fdel(block.data(), nullptr, 0, e), 0);
        EXPECT_EQ(e[1], target);
    }
    std::vector<std::pair<int32_t, int32_t>> expected{{4, 0}, {5, 2}, {5, 3}, {5, 5}, {5, 6},
                                                      {5, 8}, {5, 9}, {6, 0}};
    EXPECT_EQ(readAll(), expected);
    EXPECT_EQ(keysInTree().size(), 8u);
}

TEST_F(KeyIndex, CursorMovesAndPositioning)
{
    makeInt(2);
    EXPECT_EQ(m_k2spos(block.data()), 1);
    EXPECT_EQ(azerr, 1);
    for (int32_t k = 1; k <= 9; ++k) ASSERT_EQ(put(k, k), 0);
    ASSERT_EQ(m_k2spos(block.data()), 0);
    struct Case { int32_t n, moved, next; };   // next: key read after the move, 0 = end
    // The rows build on each other, as each starts where the read before it left off. After 3
    // moves, 4 is read; after 0, 5 is read. From there -2 leads back to 4. With four entries
    // behind the cursor, -10 is cut to -4 and 1 is read; 20 is then cut to the remaining 8.
    const Case cases[] = {{3, 3, 4}, {0, 0, 5}, {-2, -2, 4}, {-10, -4, 1}, {20, 8, 0}};
    for (const Case& c : cases) {
        // 99 is no possible result, so a call that left moved unset would show.
        int32_t moved = 99, e[2];
        m_k2pos(block.data(), c.n, &moved);
        EXPECT_EQ(moved, c.moved) << c.n;
        const int32_t r = m_k2fget(block.data(), nullptr, 0, e);
        if (c.next == 0) {
            EXPECT_EQ(r, 9);
        } else {
            EXPECT_EQ(e[0], c.next) << c.n;
        }
    }
}

TEST_F(KeyIndex, SequentialLoadingAppendsWithoutSearching)
{
    makeInt(3, 50, "SEQUEN", "OUT");
    for (int32_t k = 1; k <= 40; ++k) ASSERT_EQ(put(k, k), 0);
    // The tree is walked because mode OUT refuses reads, as the last check shows.
    auto keys = keysInTree();
    ASSERT_EQ(keys.size(), 40u);
    for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(keys[size_t(i)], i + 1);
    int32_t key = 1, e[2];
    EXPECT_EQ(m_k2fget(block.data(), &key, 1, e), 2);
}

TEST_F(KeyIndex, RandomSequenceAgreesWithAMap)
{
    makeInt(4);
    std::map<int32_t, int32_t> model;
    // The seed is fixed, and the standard defines the sequence of mt19937, so a failure can be
    // repeated.
    std::mt19937 rng(4711);
    for (int32_t step = 0; step < 4000; ++step) {
        // 600 keys over 4000 steps make hits and misses both frequent.
        const int32_t key = int32_t(rng() % 600);
        const int32_t data = int32_t(rng() % 100000);
        int32_t e[2] = {0, data};
        switch (rng() % 4) {
        case 0: {
            const bool had = model.count(key) != 0;
            // An existing key keeps its old data under TO, so the model changes only when the key
            // was new.
            ASSERT_EQ(m_k2fput(block.data(), &key, 1, e, "TO"), had ? 8 : 0);
            if (!had) model[key] = data;
            break;
        }
        case 1:
            // OVER succeeds either way: it replaces the entry when the key exists and adds it when
            // not, just as the map's operator[] does.
            ASSERT_EQ(m_k2fput(block.data(), &key, 1, e, "OVER"), 0);
            model[key] = data;
            break;
        case 2: {
            const auto it = model.find(key);
            ASSERT_EQ(m_k2fdel(block.data(), &key, 1, e), it == model.end() ? 11 : 0);
            if (it != model.end()) {
                EXPECT_EQ(e[1], it->second);
                model.erase(it);
            }
            break;
        }
        default: {
            const auto it = model.find(key);
            ASSERT_EQ(m_k2fget(block.data(), &key, 1, e), it == model.end() ? 11 : 0);
            if (it != model.end()) {
                EXPECT_EQ(e[1], it->second);
            }
        }
        }
        // The whole tree is compared every 500 steps, the last time at step 3999, so the final
        // state is covered too.
        if (step % 500 == 499) {
            auto tree = walkTree(block.data(), kC);
            ASSERT_EQ(tree.size(), model.size());
            auto it = model.begin();
            for (auto& t : tree) {
                ASSERT_EQ(t[0], it->first);
                ASSERT_EQ(t[1], it->second);
                ++it;
            }
            ASSERT_EQ(block[15], int32_t(model.size()));
        }
    }
}

TEST_F(KeyIndex, RandomEqualKeysAgreeWithAMultimap)
{
    // Few distinct keys, so that runs of equal keys cross node boundaries.
    makeInt(6);
    std::multimap<int32_t, int32_t> model;
    std::mt19937 rng(1234);
    int32_t serial = 0;
    for (int32_t step = 0; step < 3000; ++step) {
        const int32_t key = int32_t(rng() % 12);
        // The serial number makes each data value unique, so equal keys can be told apart. Delete
        // steps use up numbers as well, which leaves harmless gaps.
        int32_t e[2] = {0, ++serial};
        // About two steps in three insert, so the runs keep growing. An empty model leaves nothing
        // to delete, so it inserts as well.
        if (rng() % 3 != 0 || model.empty()) {
            ASSERT_EQ(m_k2fput(block.data(), &key, 1, e, "INTO"), 0);
            // A multimap places an equal key at the end of its run, which is the order INTO must
            // keep.
            model.emplace(key, serial);   // after the existing equal keys
            continue;
        }
        // Delete the n-th entry of a run by reading up to it, or miss.
        const auto [first, last] = model.equal_range(key);
        const int32_t run = int32_t(std::distance(first, last));
        if (run == 0) {
            ASSERT_EQ(m_k2fdel(block.data(), &key, 1, e), 11);
            continue;
        }
        const int32_t nth = int32_t(rng() % uint32_t(run));
        // The keyed get returns the first entry of the run, so nth further reads arrive at the
        // entry that std::next gives in the model.
        ASSERT_EQ(m_k2fget(block.data(), &key, 1, e), 0);
        for (int32_t i = 0; i < nth; ++i) ASSERT_EQ(m_k2fget(block.data(), nullptr, 0, e), 0);
        auto it = std::next(first, nth);
        ASSERT_EQ(e[1], it->second);
        ASSERT_EQ(m_k2fdel(block.data(), nullptr, 0, e), 0);
        ASSERT_EQ(e[1], it->second);
        model.erase(it);
    }
    auto tree = walkTree(block.data(), kC);
    ASSERT_EQ(tree.size(), model.size());
    auto it = model.begin();
    for (auto& t : tree) {
        ASSERT_EQ(t[0], it->first);
        ASSERT_EQ(t[1], it->second);
        ++it;
    }
}

}  // namespace
}  // namespace keystest

namespace keystest {
namespace {

// A fill builds the index the puts would hold: every size from empty to
// several levels, then the same reads, gets, puts and deletes as an index
// of the same entries put one by one, checked against a map; a fill is
// refused, with nothing written, where the index is not empty, the keys
// are not strictly ascending, the mode is IN or the tree would be too tall.
TEST_F(KeyIndex, FillGivesTheIndexThePutsGiveAndTakesEditsAfter)
{
    std::mt19937 rng(20261218);
    // With four entries a node, 4, 16 and 64 fill one, two and three levels exactly, and 5, 17 and
    // 65 are one too many for them. 4097 is likewise one more than six full levels.
    for (const int32_t count : {0, 1, 4, 5, 16, 17, 64, 65, 1000, 4097}) {
        SCOPED_TRACE(count);
        std::vector<int32_t> entries;
        std::map<int32_t, int32_t> model;
        int32_t key = -50000;
        for (int32_t i = 0; i < count; ++i) {
            // Steps of 1 to 20 keep the keys strictly ascending, as a fill requires, and leave
            // gaps for later puts.
            key += 1 + int32_t(rng() % 20);
            entries.insert(entries.end(), {key, -key});
            model[key] = -key;
        }
        makeInt(4);
        ASSERT_EQ(m_k2fill(block.data(), entries.data(), count), 0);
        EXPECT_EQ(block[15], count);
        EXPECT_EQ(keysInTree().size(), size_t(count));
        const auto read = readAll();
        EXPECT_EQ(read, (std::vector<std::pair<int32_t, int32_t>>(model.begin(), model.end())));
        // A second fill is refused and changes nothing.
        if (count > 0) {
            const std::vector<int32_t> before = block;
            // One entry above the last key is in order by itself, so the 12 can only come from the
            // index not being empty.
            const int32_t more[2] = {key + 1, 0};
            EXPECT_EQ(m_k2fill(block.data(), more, 1), 12);
            EXPECT_EQ(keysInTree().size(), size_t(count));
            EXPECT_EQ(block[13], before[13]);
        }
        for (int32_t step = 0; step < 600; ++step) {
            // Picks an existing key or one of its direct neighbours, so the edits hit stored
            // entries as well as the gaps beside them. Without entries, small keys from 0 to 99
            // are used.
            const int32_t k = count == 0 ? int32_t(rng() % 100) : entries[2 * (rng() % count)] + int32_t(rng() % 3) - 1;
            int32_t e[2] = {0, step};
            if (rng() % 2 == 0) {
                const bool had = model.count(k) != 0;
                ASSERT_EQ(m_k2fput(block.data(), &k, 1, e, "TO"), had ? 8 : 0);
                if (!had) model[k] = step;
            } else {
                const auto it = model.find(k);
                ASSERT_EQ(m_k2fdel(block.data(), &k, 1, e), it == model.end() ? 11 : 0);
                if (it != model.end()) model.erase(it);
            }
        }
        const auto tree = walkTree(block.data(), kC);
        ASSERT_EQ(tree.size(), model.size());
        auto it = model.begin();
        for (const auto& t : tree) {
            ASSERT_EQ(t[0], it->first);
            ASSERT_EQ(t[1], it->second);
            ++it;
        }
        EXPECT_EQ(block[15], int32_t(model.size()));
        m_k2adel(block.data());
    }

    // Refusals, nothing written.
    const std::vector<int32_t> unordered{1, 0, 3, 0, 2, 0}, repeated{1, 0, 2, 0, 2, 0};
    makeInt(4);
    EXPECT_EQ(m_k2fill(block.data(), unordered.data(), 3), 12);
    EXPECT_EQ(m_k2fill(block.data(), repeated.data(), 3), 12);
    EXPECT_EQ(block[13], 0);
    EXPECT_EQ(block[15], 0);
    makeInt(4, 50, "DIRECT", "IN");
    // A single entry cannot be out of order, so the 1 comes from the mode.
    EXPECT_EQ(m_k2fill(block.data(), unordered.data(), 1), 1);
    // Two entries a node in a 50-word block: eight levels hold 256.
    std::vector<int32_t> many;
    for (int32_t k = 0; k < 257; ++k) many.insert(many.end(), {k, k});
    block.assign(50, 0);
    ASSERT_EQ(m_k2init(block.data(), 50, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, 2, 4), 0);
    // 2 to the power of 8 is 256, so the 257th entry would need a ninth level. The refusal leaves
    // the block usable, and the fill with 256 then succeeds on it.
    EXPECT_EQ(m_k2fill(block.data(), many.data(), 257), 7);
    EXPECT_EQ(block[13], 0);
    ASSERT_EQ(m_k2fill(block.data(), many.data(), 256), 0);
    int32_t h = 0;
    EXPECT_EQ(keysInTree(&h).size(), 256u);
    EXPECT_EQ(h, 8);
}

}  // namespace
}  // namespace keystest
