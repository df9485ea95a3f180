// Cross-section outlines of the structural member kinds.
#include "engine_fixture.h"
#include "graphics/outlines.h"

namespace sectionstest {

using namespace enginetest;
using enginetest::code;
using enginetest::count;
using enginetest::hdr;
using enginetest::Words;

// A member element: the frame (origin, X, Y, Z) then the parameters.
Words member(int32_t code, std::vector<double> params, std::array<double, 3> origin = {0, 0, 0})
{
    // The default axes are the unit vectors, so the expected values can be read directly in
    // section coordinates. The header is filled in last, once the number of parameters is known.
    Words e{0, origin[0], origin[1], origin[2], 1, 0, 0, 0, 1, 0, 0, 0, 1};
    e.insert(e.end(), params.begin(), params.end());
    e[0] = hdr(code, static_cast<int32_t>(e.size() - 1));
    return e;
}

class Sections : public Engine {
protected:
    // agSectionOutline gets no length for the element, so the count in its header has to match the
    // words that are really there.
    int32_t section(const Words& e, int32_t capacity = 400)
    {
        // out_ is not trimmed afterwards; words past count_ are still the fill value. A count_ of
        // -1 after a call means that it was not written.
        out_.assign(static_cast<size_t>(capacity), -9.0);
        count_ = -1;
        const int32_t st = agSectionOutline(e.data(), out_.data(), capacity, &count_);
        return st;
    }
    // The index is a word index, not a point number: point(1) is the first point behind a header.
    std::array<double, 3> point(int32_t at) const { return {out_[at], out_[at + 1], out_[at + 2]}; }
    int32_t count_ = 0;
};

TEST_F(Sections, RectangularColumnsAndBeams)
{
    ASSERT_EQ(section(member(117, {100, 60, 0, 0})), 0);
    EXPECT_EQ(count_, 13);
    EXPECT_EQ(code(out_.data()), 8);
    EXPECT_EQ(count(out_.data()), 12);
    EXPECT_EQ(Words(out_.begin() + 1, out_.begin() + 13), (Words{-50, -30, 0, 50, -30, 0, 50, 30, 0, -50, 30, 0}));
    // The beam hangs below its reference line.
    ASSERT_EQ(section(member(118, {100, 60, 0, 0})), 0);
    // Word 2 is the y of the first corner and word 8 that of the third, so the section spans -60
    // to 0 instead of -30 to 30.
    EXPECT_EQ(out_[2], -60);
    EXPECT_EQ(out_[8], 0);
}

TEST_F(Sections, RoomIsCheckedAgainstEachKindsNeed)
{
    // need is the room demanded and writes the words produced. They differ for 117 and 122, where
    // 3 words more, one point, are asked for than written.
    struct Case {
        int32_t code;
        std::vector<double> params;
        int32_t need, writes;
    } cases[] = {
        {117, {100, 60, 0, 0}, 16, 13},
        {122, {100, 200, 6, 9, 0, 0}, 40, 37},
        {193, {100, 100, 5, 5, 0, 0}, 31, 31},
        {119, {50, 0, 0}, 12, 12},
        {194, {100, 5, 0, 0}, 24, 24},
        {211, {100, 80, 8, 0, 0}, 138, 138},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(section(member(c.code, c.params), c.need - 1), 1) << c.code;
        EXPECT_EQ(count_, -1) << c.code;
        ASSERT_EQ(section(member(c.code, c.params), c.need), 0) << c.code;
        EXPECT_EQ(count_, c.writes) << c.code;
    }
    // A double angle in 69-137 words gets its first angle before failing.
    EXPECT_EQ(section(member(211, {100, 80, 8, 0, 0}), 100), 1);
    // The first angle takes words 0 to 68, and its last arc begins at word 54.
    EXPECT_EQ(code(out_.data()), 6);
    EXPECT_EQ(code(out_.data() + 54), 11);
    EXPECT_EQ(section(member(150, {1, 2, 3})), 3);
    EXPECT_EQ(azerr, 3);
}

TEST_F(Sections, ACountThatEndsBeforeDxAndDyIsRefused)
{
    // The kind's count: the frame (12), its parameters, dx and dy.
    struct Case {
        int32_t code, count;
    } cases[] = {{117, 16}, {119, 15}, {121, 18}, {194, 16}, {195, 22}, {205, 24}, {210, 17}, {212, 18}};
    for (const auto& c : cases) {
        // The vector always holds the full set of parameters; only the header is shortened below.
        // The refusal thus comes from the count, not from the data.
        Words e = member(c.code, std::vector<double>(size_t(c.count - 12), 10.0));
        e[0] = hdr(c.code, c.count - 1);
        EXPECT_EQ(section(e), 5) << c.code;
        EXPECT_EQ(azerr, 5);
        EXPECT_EQ(count_, -1) << c.code;
        e[0] = hdr(c.code, c.count);
        EXPECT_EQ(section(e), 0) << c.code;
    }
}

TEST_F(Sections, CirclesArePlacedAtTheReferencePoint)
{
    ASSERT_EQ(section(member(119, {50, 7, 9}, {1, 2, 3})), 0);
    // The centre is the origin plus dx and dy, (1 + 7, 2 + 9, 3), and the start lies one radius of
    // 50 further along X.
    EXPECT_EQ(Words(out_.begin(), out_.begin() + 12), (Words{hdr(10, 11), 58, 11, 3, 8, 11, 3, 50, 0, 0, 1, 1.0}));
    ASSERT_EQ(section(member(194, {100, 5, 0, 0})), 0);
    // For this kind the first parameter is the diameter, 100, whereas for 119 it is the radius.
    EXPECT_EQ(out_[7], 50);
    EXPECT_EQ(point(13), (std::array<double, 3>{45, 0, 0}));
    // The inner circle has radius 50 - 5 = 45. The negative sign makes it run against the outer
    // one.
    EXPECT_EQ(out_[19], -45);
}

TEST_F(Sections, RepeatedPointsOfHollowAndDoubleChannelKinds)
{
    ASSERT_EQ(section(member(193, {100, 80, 5, 10, 0, 0})), 0);
    ASSERT_EQ(count(out_.data()), 30);
    // Points 0 to 4 are the closed outer rectangle and 5 to 9 the closed inner one, all in a
    // single list.
    EXPECT_EQ(point(1 + 4 * 3), point(1));
    EXPECT_EQ(point(1 + 9 * 3), point(1 + 5 * 3));
    // From the outer corner (-50, -40) the inner one is 10 inwards in x and 5 in y, so the two
    // thicknesses are not interchangeable.
    EXPECT_EQ(point(1 + 5 * 3), (std::array<double, 3>{-40, -35, 0}));
    ASSERT_EQ(section(member(212, {200, 80, 6, 9, 0, 0})), 0);
    ASSERT_EQ(count(out_.data()), 48);
    EXPECT_EQ(point(1 + 8 * 3), point(1));
    // After returning to its first point the list steps back to point 7, so the edge between them
    // is walked twice.
    EXPECT_EQ(point(1 + 9 * 3), point(1 + 7 * 3));
}

TEST_F(Sections, AnglesChainArcsAndSegments)
{
    ASSERT_EQ(section(member(210, {100, 80, 8, 0, 0})), 0);
    // The sum of the six elements with their headers: 10 + 15 + 7 + 15 + 7 + 15.
    EXPECT_EQ(count_, 69);
    EXPECT_EQ(elements(out_.data(), 69),
              (std::vector<std::pair<int32_t, int32_t>>{{6, 9}, {11, 14}, {5, 6}, {11, 14}, {5, 6}, {11, 14}}));
    // The root fillet turns clockwise: radius -t.
    EXPECT_EQ(out_[32 + 10], -8);
    // Each piece starts where the last one ended.
    EXPECT_EQ(point(7), point(11));
    EXPECT_EQ(point(14), point(26));
}

TEST_F(Sections, StretchedFramesScalePointsNotRadii)
{
    Words e = member(119, {10, 0, 0});
    e[4] = 2;  // X of length 2
    ASSERT_EQ(section(e), 0);
    // The start at 10 along X is doubled by the frame, while the radius in word 7 is copied as
    // given.
    EXPECT_EQ(out_[1], 20);
    EXPECT_EQ(out_[7], 10);
}

}  // namespace sectionstest
