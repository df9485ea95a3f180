// Splitting a stream into single drawable elements with their attributes.
#include "db/attrstack.h"
#include "db/split.h"
#include "dbtest.h"

namespace splittest {

using dbtest::parse;
using dbtest::Words;

const char* const kLine = "(4 0 0 0 1 0 0)";
const char* const kPoint = "(2 1 1 1)";

class Split : public dbtest::ShippedTables {
protected:
    // The attribute stack is shared by all callers, and one test leaves a record pushed on it, so
    // it is emptied after each test.
    void TearDown() override { a7AttrReset(); }
    // Every piece of a stream, calling until the position comes back to 0.
    static std::vector<std::string> pieces(const Words& s, std::vector<int32_t>* positions = nullptr)
    {
        std::vector<std::string> out;
        // The splitter reads and updates this position: 0 starts at the front, and 0 coming back
        // means that nothing is left.
        int32_t resume = 0;
        do {
            Words piece(64);
            int32_t words = 0;
            EXPECT_EQ(a7SplitStream(s.data(), int32_t(s.size()), piece.data(), 64, &words, &resume), 0);
            piece.resize(static_cast<size_t>(words));
            out.push_back(dbtest::dump(piece));
            // The limit of 10 pieces ends the loop should the position never return to 0.
            if (positions) positions->push_back(resume);
        } while (resume != 0 && out.size() < 10);
        return out;
    }
};

TEST_F(Split, OnePieceADrawableWithTheAttributesInForce)
{
    const std::string s = std::string("(74 i:0:5 i:0:0) ") + kLine + " (35 " + kPoint + " (137 i:2:0) (76 i:0:3) " +
                          kLine + " (138 i:0:0)) " + kPoint;
    std::vector<int32_t> positions;
    const std::vector<std::string> got = pieces(parse(s), &positions);
    // The value in 137 is the number of attribute words that follow it: 3 for the 74 record alone,
    // 5 once the 76 record of 2 words joins it inside the set. The 138 in the set ends that 76, so
    // the last point is back at 3.
    const std::vector<std::string> want = {
        dbtest::dump(parse(std::string("(137 i:3:0) (74 i:0:5 i:0:0) ") + kLine + " (138 i:0:0)")),
        dbtest::dump(parse(std::string("(137 i:3:0) (74 i:0:5 i:0:0) ") + kPoint + " (138 i:0:0)")),
        dbtest::dump(parse(std::string("(137 i:5:0) (74 i:0:5 i:0:0) (76 i:0:3) ") + kLine + " (138 i:0:0)")),
        dbtest::dump(parse(std::string("(137 i:3:0) (74 i:0:5 i:0:0) ") + kPoint + " (138 i:0:0)")),
    };
    EXPECT_EQ(got, want);
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[0], 11);  // the set's header follows the line
    EXPECT_EQ(positions.back(), 0);
}

TEST_F(Split, BareElementsAndStreamsThatNeedNoSplit)
{
    const Words three = parse(std::string(kLine) + kPoint + kLine);
    std::vector<int32_t> positions;
    const std::vector<std::string> got = pieces(three, &positions);
    // With no attributes in force, the pieces come without a 137 and 138 pair around them.
    EXPECT_EQ(got, (std::vector<std::string>{dbtest::dump(parse(kLine)), dbtest::dump(parse(kPoint)),
                                             dbtest::dump(parse(kLine))}));
    EXPECT_EQ(positions, (std::vector<int32_t>{7, 11, 0}));

    const Words one = parse(std::string("(74 i:0:5 i:0:0) (137 i:2:0) (76 i:0:3) ") + kLine);
    // Filled with -1 so that the checks below can tell an untouched buffer from a written one.
    Words out(16, -1.0);
    int32_t words = -1, resume = 0;
    // A stream with a single drawable gives -1 and leaves both the buffer and the word count as
    // they were.
    EXPECT_EQ(a7SplitStream(one.data(), int32_t(one.size()), out.data(), 16, &words, &resume), -1);
    EXPECT_EQ(words, -1);
    EXPECT_EQ(out[0], -1.0);
}

TEST_F(Split, TheCallersStateIsKeptAndSmallOutputRefused)
{
    // The same record as (76 i:0:3) in a stream, written as 32-bit integers: two for the header,
    // two for the value. Lengths on the attribute stack count these integers, not doubles.
    const int32_t width[4] = {76, 1, 0, 3};
    ASSERT_EQ(a7AttrPush(width, 4), 0);
    const Words s = parse(std::string("(74 i:0:5 i:0:0) ") + kLine + kLine);
    Words out(4);
    int32_t words = 0, resume = 0;
    // The line alone needs 7 words, so 4 cannot hold even the first piece.
    EXPECT_EQ(a7SplitStream(s.data(), int32_t(s.size()), out.data(), 4, &words, &resume), 1);
    // The call has failed after attributes were met in the stream, yet the stack holds just the
    // caller's own record.
    EXPECT_EQ(a7AttrDepth(), 1);
    int32_t state[8], n = 0;
    ASSERT_EQ(a7AttrCurrent(state, 8, &n), 0);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(state[0], 76);
}

}  // namespace splittest
