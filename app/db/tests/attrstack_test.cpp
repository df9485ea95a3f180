// The attribute stack: levels, the state in force, restore records, saved
// blocks and the merge of a stream's brackets.
#include <gtest/gtest.h>

#include <vector>

#include "db/attrstack.h"
#include "db/stream.h"
#include "dbtest.h"
#include "hlwaz/status.h"

namespace kvdb_attrstack_test {

using Ints = std::vector<int32_t>;
using dbtest::Words;

// Drives the attribute stack through push, pop, save, restore, truncate and merge, and reads the
// state in force after the steps. A push opens a level that overrides kinds of the levels below; a
// pop closes it and returns the records that bring the outer state back. Lists are int32 words
// joined with this operator, so expected states can be written as sums of records. The stack is
// global, so the fixture empties it before and after a test. The merge tests run on top of that
// state and compare streams of doubles.
Ints operator+(Ints a, const Ints& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Records as int32 words: code, count, payload.
const Ints kColourA = {74, 1, 0, 7};
const Ints kColourB = {74, 1, 0, 9};
// A count of 1 means one 8-byte word, so the payload is two int32 words, here -1 and 2.
const Ints kLineType = {73, 1, -1, 2};
const Ints kWidth = {76, 1, 5, 0};
// Kind 70 may be pushed but has no slot in the state, so it never shows up in current().
const Ints kDisplay = {70, 1, 3, 0};

class AttrStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        a7AttrReset();
        // The error value outlives a call, so it is cleared for the tests that read it.
        azerr = 0;
    }
    void TearDown() override { a7AttrReset(); }
    static int32_t push(const Ints& list) { return a7AttrPush(list.data(), static_cast<int32_t>(list.size())); }
    static Ints pop(int32_t capacity = 200, int32_t* status = nullptr)
    {
        Ints out(static_cast<size_t>(capacity) + 1, 12345);
        int32_t n = -1;
        const int32_t r = a7AttrPop(out.data(), capacity, &n);
        if (status) *status = r;
        // The count of a failed pop is not used, and callers get an empty list together with the
        // status.
        if (r != 0) n = 0;
        out.resize(static_cast<size_t>(n));
        return out;
    }
    static Ints current()
    {
        Ints out(400);
        int32_t n = 0;
        EXPECT_EQ(a7AttrCurrent(out.data(), 400, &n), 0);
        out.resize(static_cast<size_t>(n));
        return out;
    }
};

TEST_F(AttrStack, PopGivesTheOuterLevelsRecordsBack)
{
    ASSERT_EQ(push(kColourA), 0);
    // Depth 2 changes the colour and adds a line type that depth 1 lacks, so the pop below has to
    // return both sorts of restore record.
    ASSERT_EQ(push(kColourB + kLineType), 0);
    EXPECT_EQ(current(), kLineType + kColourB);  // kinds ascending
    // "Back to no line type" and the colour of depth 1.
    EXPECT_EQ(pop(), Ints({73, 0}) + kColourA);
    EXPECT_EQ(a7AttrDepth(), 1);
    EXPECT_EQ(current(), kColourA);
    // Below depth 1 no colour was set, so the restore record is a bare header with count 0.
    EXPECT_EQ(pop(), (Ints{74, 0}));
    int32_t status = 0;
    pop(200, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(AttrStack, LaterRecordOfAKindWinsAndUnslottedKindsAreNeverState)
{
    ASSERT_EQ(push(kColourA + kDisplay + kColourB + Ints{95, 0}), 0);
    EXPECT_EQ(current(), kColourB);
    Ints out(20);
    int32_t n = -1;
    // Kind 70 was pushed and the others were not, yet the answer is the same: success with no
    // words. Code 100 lies outside the range 70 to 99 and is an error.
    for (int32_t code : {70, 94, 99}) {
        EXPECT_EQ(a7AttrCurrentKind(code, out.data(), 20, &n), 0);
        EXPECT_EQ(n, 0) << code;
    }
    EXPECT_EQ(a7AttrCurrentKind(74, out.data(), 20, &n), 0);
    EXPECT_EQ(Ints(out.begin(), out.begin() + n), kColourB);
    EXPECT_EQ(a7AttrCurrentKind(100, out.data(), 20, &n), 1);
    // An empty level sets nothing: popping it writes nothing.
    ASSERT_EQ(push({}), 0);
    EXPECT_TRUE(pop().empty());
}

TEST_F(AttrStack, PushRefusesWhatIsNoAttributeList)
{
    struct Case {
        const char* what;
        Ints list;
        int32_t status;
    };
    // The record with count 2 needs four payload words and has two. The 3000 zeros would also fail
    // for their code, so status 1 shows that the size is tested first.
    const Case cases[] = {
        {"a code outside 70-99", kColourA + Ints{4, 0}, 2},
        {"a negative count", Ints{74, -1, 0, 0}, 2},
        {"a record running past the list", Ints{74, 2, 0, 0}, 2},
        {"half a header", kColourA + Ints{74}, 2},
        {"more than the store holds", Ints(3000, 0), 1},
    };
    ASSERT_EQ(push(kWidth), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(push(c.list), c.status) << c.what;
        // Depth and state are both checked, because a list may turn out bad only after good
        // records, as in the first case.
        EXPECT_EQ(a7AttrDepth(), 1) << c.what;
        EXPECT_EQ(current(), kWidth) << c.what;
    }
    // A leading bracket (header and its word) is passed over.
    ASSERT_EQ(push(Ints{137, 1, 4, 0} + kLineType), 0);
    EXPECT_EQ(current(), kLineType + kWidth);
}

TEST_F(AttrStack, TwentiethPushFailsWithNineteenLevelsIntact)
{
    // The payload holds the loop counter, so the level on top can be told by its value: 18 at
    // depth 19.
    for (int i = 0; i < 19; ++i) ASSERT_EQ(push({74, 1, 0, i}), 0) << i;
    EXPECT_EQ(push(kLineType), 1);
    EXPECT_EQ(a7AttrDepth(), 19);
    EXPECT_EQ(current(), (Ints{74, 1, 0, 18}));
    // Returning 17, the value of depth 18, shows that the refused push did not disturb the levels
    // below.
    EXPECT_EQ(pop(), (Ints{74, 1, 0, 17}));
}

TEST_F(AttrStack, PopIntoASmallBufferClosesTheLevelAndLosesTheRest)
{
    ASSERT_EQ(push(kColourA + kLineType), 0);
    ASSERT_EQ(push(kColourB + kLineType + kWidth), 0);
    int32_t status = 0;
    // The colour of depth 1 takes 4 words and the header that clears the width 2, so 5 words
    // cannot hold the restore records. The level is closed all the same, so the pop cannot be
    // repeated with a larger buffer.
    EXPECT_TRUE(pop(5, &status).empty());
    EXPECT_EQ(status, 2);
    EXPECT_EQ(a7AttrDepth(), 1);
    EXPECT_EQ(current(), kLineType + kColourA);
}

TEST_F(AttrStack, SavedBlockRestoresAndDamagedBlocksAreRefused)
{
    Ints empty(10);
    int32_t n = -1;
    ASSERT_EQ(a7AttrSave(empty.data(), 10, &n), 0);
    // An empty stack is saved as no words, and a restore of 0 words at the end of this test
    // empties the stack again.
    EXPECT_EQ(n, 0);
    ASSERT_EQ(push(kColourA), 0);
    ASSERT_EQ(push(kLineType + kWidth), 0);
    Ints block(kA7AttrSavedWords);
    ASSERT_EQ(a7AttrSave(block.data(), kA7AttrSavedWords, &n), 0);
    block.resize(static_cast<size_t>(n));
    // The block holds the depth, the number of level words, 24 words for each of the two levels,
    // the number of store words, and the store. There each level has a marker word before its
    // records: 1 + 4 and 1 + 8. The total is 65.
    EXPECT_EQ(n, 3 + 48 + 1 + 4 + 1 + 8);
    Ints tooSmall(20);
    // The count is used again below as the length of the good block, so the test depends on this
    // failed save leaving it at 65.
    EXPECT_EQ(a7AttrSave(tooSmall.data(), 20, &n), 1);

    a7AttrReset();
    ASSERT_EQ(push(kColourB), 0);
    struct Damage {
        const char* what;
        size_t word;
        int32_t value;
    };
    // Word 50 is the store size and the store starts at word 51. Marker and colour take 51 to 55,
    // the second marker 56, so the line type's code is at 57 and its count at 58, the word of the
    // last case.
    const Damage damages[] = {
        {"depth beyond 19", 0, 20},
        {"level words not 24 a level", 1, 47},
        {"store words beyond the block", 2 + 48, 500},
        {"marker position outside the store", 2, 60},
        {"slot naming a word that is no record of its kind", 2 + 24 + 4, 3},
        {"record count running past the store", 2 + 48 + 1 + 6 + 1, 40},
    };
    for (const Damage& d : damages) {
        Ints bad = block;
        bad[d.word] = d.value;
        EXPECT_EQ(a7AttrRestore(bad.data(), n), 1) << d.what;
        // The blocks are checked before the stack is replaced: the colour pushed after the reset
        // is still in force after each refusal.
        EXPECT_EQ(current(), kColourB) << d.what;
    }
    EXPECT_EQ(a7AttrRestore(block.data(), n - 1), 1);
    EXPECT_EQ(a7AttrRestore(block.data(), -1), 1);
    ASSERT_EQ(a7AttrRestore(block.data(), n), 0);
    EXPECT_EQ(current(), kLineType + kColourA + kWidth);
    // The pop after the restore shows that the levels came back and not only the state. Depth 1
    // had neither kind, so both return as empty headers.
    EXPECT_EQ(pop(), (Ints{73, 0, 76, 0}));
    EXPECT_EQ(a7AttrRestore(block.data(), 0), 0);
    EXPECT_EQ(a7AttrDepth(), 0);
}

TEST_F(AttrStack, TruncateCutsBackToADepth)
{
    for (int i = 0; i < 3; ++i) ASSERT_EQ(push({74, 1, 0, i}), 0);
    // Truncating can only shorten: 4 is above the depth of 3 and refused, while the depth itself
    // is accepted and changes nothing.
    EXPECT_EQ(a7AttrTruncate(4), 1);
    EXPECT_EQ(a7AttrTruncate(-1), 1);
    EXPECT_EQ(a7AttrTruncate(3), 0);
    EXPECT_EQ(a7AttrDepth(), 3);
    EXPECT_EQ(a7AttrTruncate(1), 0);
    EXPECT_EQ(current(), (Ints{74, 1, 0, 0}));
    ASSERT_EQ(push(kLineType), 0);  // the store was cut back too
    EXPECT_EQ(current(), kLineType + Ints({74, 1, 0, 0}));
    EXPECT_EQ(a7AttrTruncate(0), 0);
    EXPECT_EQ(a7AttrDepth(), 0);
}

class AttrMerge : public AttrStack {
protected:
    static Words merge(const Words& src, int32_t cap)
    {
        Words out(static_cast<size_t>(cap) + 4, 0);
        int32_t n = -1;
        const int32_t r = a7AttrMerge(src.data(), static_cast<int32_t>(src.size()), out.data(), cap, &n);
        // The call returns the number of words it wrote and also stores it through the pointer,
        // and the two must agree.
        EXPECT_EQ(r, n);
        out.resize(static_cast<size_t>(n));
        return out;
    }
};

TEST_F(AttrMerge, BracketlessStreamOnAnEmptyStackIsWrapped)
{
    const Words line = dbtest::parse("( 4 0 0 0 1 1 0 )");
    EXPECT_EQ(merge(line, 100), dbtest::parse("( 137 i:0:0 ) ( 4 0 0 0 1 1 0 ) ( 138 i:0:0 )"));
    EXPECT_EQ(a7AttrDepth(), 0);
}

TEST_F(AttrMerge, EveryBracketCarriesTheWholeState)
{
    ASSERT_EQ(push(kColourA), 0);
    const Words src = dbtest::parse(
        "( 4 0 0 0 1 1 0 ) ( 137 i:2:0 ) ( 73 i:-1:2 ) ( 2 1 1 1 ) ( 138 i:2:0 ) ( 73 i:0:0 )");
    // The outer bracket carries the stack's colour, 2 words. The inner one has the line type and
    // repeats the colour, 2 + 2 = 4 words, so a reader needs no outer level. The restore record
    // after the pull is dropped and the pull's count becomes 0.
    const Words expected = dbtest::parse(
        "( 137 i:2:0 ) ( 74 i:0:7 ) ( 4 0 0 0 1 1 0 )"
        " ( 137 i:4:0 ) ( 73 i:-1:2 ) ( 74 i:0:7 ) ( 2 1 1 1 ) ( 138 i:0:0 ) ( 138 i:0:0 )");
    EXPECT_EQ(merge(src, 100), expected);
    EXPECT_EQ(a7AttrDepth(), 1);
}

TEST_F(AttrMerge, FailuresPassTheInputThrough)
{
    ASSERT_EQ(push(kColourA), 0);
    const Words unmatched = dbtest::parse("( 4 0 0 0 1 1 0 ) ( 138 i:0:0 )");
    EXPECT_EQ(merge(unmatched, 100), unmatched);
    // The input has 9 words, so with room for 3 it cannot be passed through either, and nothing is
    // written.
    EXPECT_EQ(merge(unmatched, 3).size(), 0u);
    const Words runsPast = dbtest::parse("( 4 0 0 0 1 1 0 ) h:4:9");
    EXPECT_EQ(merge(runsPast, 100), runsPast);
    // Output full: the input passes when it fits.
    const Words line = dbtest::parse("( 4 0 0 0 1 1 0 )");
    // Wrapped, the line would need 2 + 2 + 7 + 2 = 13 words. Bare it needs 7, which fits into 8.
    EXPECT_EQ(merge(line, 8), line);
    EXPECT_EQ(a7AttrDepth(), 1);
    EXPECT_EQ(current(), kColourA);
}

}  // namespace kvdb_attrstack_test
