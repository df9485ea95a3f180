// Screen-dependent unions in a display stream: a face kept at its screen
// size at the union's point, the stack's limit, brackets around nothing,
// damaged counts; the action-level copy's capacity rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/viewproject.h"
#include "parts/unions.h"
#include "parts_fixture.h"

namespace unions_test {

using Stream = std::vector<double>;

// Packs two 32-bit integers into the bytes of one stream word; memcpy keeps the bits, where a
// conversion would change them. The count is the number of words after the head: a triangle's 13
// are the inner head, its 9 coordinates and 3 more, so the face takes 14 words.
double head(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w = 0;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// A triangle face (25) given as offsets, normal up.
Stream triangle(double x, double y) { return {head(25, 13), head(8, 9), x, y, 0, x + 2, y, 0, x, y + 2, 0, 0, 0, 1}; }

// The count covers the three words after the head and all of inside: around a 14-word triangle it
// is 17, the union 18 words. Inside may itself hold unions.
Stream unionAt(double x, double y, const Stream& inside)
{
    Stream u = {head(49, 3 + int32_t(inside.size())), 0, x, y};
    u.insert(u.end(), inside.begin(), inside.end());
    return u;
}

class Unions : public partstest::Drawing {
protected:
    void SetUp() override
    {
        partstest::Drawing::SetUp();
        // The faces' coordinates are known to the transforms from the shipped kinds.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        abScreenUnionReset();
        // The flag is global, so its value is kept here and put back in TearDown, even after a
        // test that changes it.
        expand_ = aeExpandTextFlag;
        aeExpandTextFlag = 0;
    }
    void TearDown() override
    {
        aeExpandTextFlag = expand_;
        abScreenUnionReset();
        kv::db::clearKindTables();
        partstest::Drawing::TearDown();
    }
    // Returns the filter's status and trims out to the words reported. Because n starts at -1, a
    // call that reports no count also leaves out empty.
    static int32_t filter(const Stream& in, Stream& out, double scale = 2, int32_t capacity = 1000)
    {
        out.assign(size_t(capacity), -7);
        int32_t n = -1;
        const int32_t r = abScreenUnionFilter(0, scale, in.data(), int32_t(in.size()), out.data(), capacity, &n);
        out.resize(size_t(std::max(n, 0)));
        return r;
    }
    int32_t expand_ = 0;
};

TEST_F(Unions, AFaceInsideAUnionKeepsItsScreenSizeAtTheUnionsPoint)
{
    Stream in = triangle(500, 500);
    const Stream u = unionAt(100, 50, triangle(10, 0));
    in.insert(in.end(), u.begin(), u.end());
    Stream out;
    ASSERT_EQ(filter(in, out), 0);
    ASSERT_EQ(out.size(), in.size()) << "the union's head copied with the expand flag off";
    EXPECT_EQ(Stream(out.begin(), out.begin() + 14), triangle(500, 500)) << "outside: unchanged";
    // Skips the 14 words of the outside face and the union's 4 leading words, so f[0] and f[1] are
    // the inner face's heads and f[2] its first x.
    const double* f = out.data() + 14 + 4;
    // The union's point plus the offset divided by the scale: 100 + 10 / 2.
    EXPECT_DOUBLE_EQ(f[2], 105);
    EXPECT_DOUBLE_EQ(f[3], 50);
    EXPECT_DOUBLE_EQ(f[5], 106) << "offset 2 at scale 2";

    aeExpandTextFlag = 1;
    ASSERT_EQ(filter(u, out), 0);
    ASSERT_EQ(out.size(), 14u) << "the head dropped";
    EXPECT_DOUBLE_EQ(out[2], 105);
}

TEST_F(Unions, TheStackHoldsTwentyAndEveryFailureEmptiesIt)
{
    Stream nested = triangle(0, 0);
    // One union more than the stack holds. The 98 words fit the capacity of 1000, so the status
    // comes from the depth.
    for (int i = 0; i < 21; ++i) nested = unionAt(1, 1, nested);
    Stream out;
    EXPECT_EQ(filter(nested, out), 3);
    // The stack is empty again: twenty nest and a face outside is plain.
    Stream twenty = triangle(0, 0);
    for (int i = 0; i < 20; ++i) twenty = unionAt(1, 1, twenty);
    twenty.insert(twenty.end(), {head(25, 13), head(8, 9), 7, 7, 0, 9, 7, 0, 7, 9, 0, 0, 0, 1});
    ASSERT_EQ(filter(twenty, out), 0);
    // The last face takes 14 words, so 12 from the end is its first x.
    EXPECT_DOUBLE_EQ(out[out.size() - 12], 7) << "after the unions' end: not moved";

    const struct {
        const char* what;
        Stream in;
        int32_t capacity, status;
    } failures[] = {
        {"output full", triangle(0, 0), 10, 1},
        {"a count past the stream", {head(25, 40), 0, 0}, 1000, 2},
        {"a union past the stream", {head(49, 40), 0, 1, 1}, 1000, 2},
        {"a negative count", {head(5, -3), 0}, 1000, 2},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(filter(c.in, out, 2, c.capacity), c.status) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        ASSERT_EQ(filter(unionAt(0, 0, {}), out), 0) << c.what << ": a fresh stack after it";
    }
}

TEST_F(Unions, AttributesAloneLoseTheirEmptyBracketsAndCodeZeroIsDropped)
{
    const Stream in = {head(71, 1), 3, head(137, 0), head(0, 2), 1, 2, head(138, 0)};
    Stream out;
    ASSERT_EQ(filter(in, out), 0);
    // The code 0 record goes with its two data words, which leaves nothing between 137 and 138.
    EXPECT_EQ(out, (Stream{head(71, 1), 3})) << "the bracket around nothing removed";
    Stream drawn = triangle(0, 0);
    drawn.insert(drawn.end(), {head(0, 1), 5});
    ASSERT_EQ(filter(drawn, out), 0);
    EXPECT_EQ(out, triangle(0, 0));
}

TEST_F(Unions, TheBaseToleranceIsTheExpansionsOption101)
{
    double saved = 0, got = 0, option = 0;
    abBaseTolGet(&saved);
    abBaseTolSet(0.25);
    abBaseTolGet(&got);
    agGetRealOption(101, &option);
    // EXPECT lets the test run on after a mismatch, so the saved tolerance is still restored
    // below.
    EXPECT_EQ(got, 0.25);
    EXPECT_EQ(option, 0.25);
    abBaseTolSet(saved);
}

}  // namespace unions_test
