// The driver's stream filter on hand-built streams, and the perspective scale.
#include "drawgen/driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../src/driver_internal.h"
#include "drawgen_fixture.h"
#include "kvtest/elementtext.h"

namespace drawgentest {
namespace {

class DriverTest : public DrawGenTest {};

int32_t filter(const Words& in, Words* out, int32_t capacity)
{
    out->assign(capacity, 0.0);
    int32_t n = -1;
    const int32_t r =
        bzvchk(0, 0, 1, in.data(), static_cast<int32_t>(in.size()), nullptr, 0, out->data(), capacity, &n);
    out->resize(r == 0 ? n : 0);
    return r;
}

SB nested(int depth, const SB& inner)
{
    if (depth == 0) return inner;
    return SB().set([&](SB& b) { b.append(nested(depth - 1, inner)); });
}

TEST_F(DriverTest, BracketsAreCountedAndLimitedToTwenty)
{
    const SB facing = SB().circle({0, 0, 0}, {1, 0, 0}, 1, {0, 0, 1});
    Words out;
    // Twenty open sets are allowed and come out as they went in.
    const Words twenty = words(nested(20, facing));
    EXPECT_EQ(0, filter(twenty, &out, 1000));
    EXPECT_EQ(twenty, out);
    const Words twentyOne = words(nested(21, facing));
    EXPECT_EQ(2, filter(twentyOne, &out, 1000));
}

TEST_F(DriverTest, WhatFacesTheViewIsCopiedAndTheRestExpanded)
{
    const SB turned = SB().circle({0, 1, 0}, {0, 0, 0}, 1, {1, 0, 0});
    const Words facing = words(SB().colourNo(3).set([](SB& b) {
        b.circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).lineType(2);
    }));
    Words out;
    ASSERT_EQ(0, filter(facing, &out, 1000));
    EXPECT_EQ(facing, out);

    // The turned circle goes to the expansion engine; where it refuses the
    // element (no curve handling in this set-up) the element is left out and
    // counted, and the set's count follows what was written.
    const Words alone = words(turned);
    std::vector<double> expanded(1000);
    int32_t written = 0;
    const int32_t direct = agExpand(alone.data(), static_cast<int32_t>(alone.size()), expanded.data(), 1000, &written);
    const Words in = words(SB().set([&](SB& b) { b.append(turned); }));
    ASSERT_EQ(0, filter(in, &out, 1000));
    EXPECT_EQ(35, code(&out[0]));
    if (direct == 0) {
        ASSERT_EQ(static_cast<size_t>(written) + 1, out.size());
        EXPECT_EQ(written, count(&out[0]));
        EXPECT_EQ(Words(expanded.begin(), expanded.begin() + written), Words(out.begin() + 1, out.end()));
        EXPECT_EQ(0, bzSkippedFigures);
    } else {
        EXPECT_EQ(1u, out.size());
        EXPECT_EQ(0, count(&out[0]));
        EXPECT_EQ(1, bzSkippedFigures);
    }
}

TEST_F(DriverTest, ATurnedCurveBecomesPointsOnItWithTheCellColourInForce)
{
    // A circle of radius 1 about (0, 1, 0) in the y-z plane, seen edge-on.
    const SB dimColour = SB().element(88, {SB::ints(1, 5), SB::ints(0)});
    const Words in = words(SB().set([&](SB& b) { b.append(dimColour).circle({0, 2, 0}, {0, 1, 0}, 1, {1, 0, 0}); }));
    const Words cell = words(SB().colourRgb(0.25f, 0.5f, 0.75f));
    std::vector<int32_t> attrs(cell.size() * 2);
    std::memcpy(attrs.data(), cell.data(), cell.size() * sizeof(double));
    Words out(1000);
    int32_t n = -1;
    ASSERT_EQ(0, bzvchk(0, 0, 1, in.data(), static_cast<int32_t>(in.size()), attrs.data(),
                        static_cast<int32_t>(attrs.size()), out.data(), 1000, &n));
    ASSERT_GT(n, 4);
    out.resize(n);
    EXPECT_EQ(35, code(&out[0]));
    EXPECT_EQ(n - 1, count(&out[0]));
    // The dimension colour is copied as it came.
    const Words colour = words(dimColour);
    EXPECT_EQ(colour, Words(out.begin() + 1, out.begin() + 1 + colour.size()));
    // What follows holds only points of the circle (x = 0, (y - 1)^2 + z^2 = 1).
    size_t points = 0;
    for (size_t p = 1 + colour.size(); p < out.size(); p += count(&out[p]) + 1) {
        if (kv::db::isAttributeCode(code(&out[p]))) continue;
        ASSERT_EQ(8, code(&out[p]));
        const int32_t values = count(&out[p]);
        ASSERT_EQ(0, values % 3);
        for (int32_t k = 0; k < values; k += 3) {
            const double* v = &out[p + 1 + k];
            EXPECT_NEAR(0, v[0], 1e-9);
            EXPECT_NEAR(1, (v[1] - 1) * (v[1] - 1) + v[2] * v[2], 1e-9);
            ++points;
        }
    }
    EXPECT_GE(points, 4u);
    EXPECT_EQ(0, bzSkippedFigures);
    // The cell's colour became the dimension colour vector of the expansion.
    EXPECT_EQ(0, std::memcmp(agOptions.vector201, &cell[1], 2 * sizeof(double)));
}

TEST_F(DriverTest, ATextFacingTheViewIsCopied)
{
    // A boxed text whose frame (origin, x, y, z axes) has its z axis on +z.
    const Words text = {kv::db::makeHeader(kv::db::EC::Text, 15),
                        kv::db::makeHeader(kv::db::EC::TextAttribute, 0),
                        5,
                        5,
                        0,
                        1,
                        0,
                        0,
                        0,
                        1,
                        0,
                        0,
                        0,
                        1,
                        kv::db::intPair(0x41, 0),
                        0};
    Words out;
    ASSERT_EQ(0, filter(text, &out, 100));
    EXPECT_EQ(text, out);
}

TEST_F(DriverTest, AFullOutputIsReported)
{
    const Words in = words(SB().circle({0, 0, 0}, {1, 0, 0}, 1, {0, 0, 1}).lineType(2));
    Words out;
    EXPECT_EQ(1, filter(in, &out, static_cast<int32_t>(in.size()) - 1));
    EXPECT_EQ(0, filter(in, &out, static_cast<int32_t>(in.size())));
    EXPECT_EQ(in, out);
}

TEST_F(DriverTest, PerspectiveScaleFromTheViewFrame)
{
    const double origin[3] = {3, 4, 0};
    ASSERT_EQ(0, bzSetPerspScale(origin, -2));
    // About the view-space origin, not the frame's origin in the model.
    EXPECT_DOUBLE_EQ(0, bzPerspScale[0]);
    EXPECT_DOUBLE_EQ(0, bzPerspScale[1]);
    EXPECT_DOUBLE_EQ(0, bzPerspScale[2]);
    EXPECT_DOUBLE_EQ(2.5, bzPerspScale[3]);  // |O| = 5 over 2
    // A zero angle would divide by zero: refused, the scale kept.
    EXPECT_EQ(1, bzSetPerspScale(origin, 0));
    EXPECT_DOUBLE_EQ(2.5, bzPerspScale[3]);
}

}  // namespace
// A 2D set written one figure an element: each element with the levels and
// attribute records in force where it stands, and a pull for each level.
TEST(SetPieces, EachElementKeepsTheAttributesInForceWhereItStands)
{
    using kvtest::ElementText;
    const Words set =
        ElementText::parse("( 137 i:4:0 ) ( 74 i:1:3 ) ( 75 i:2:0 ) ( 10026 0 0 1 0 1 1 ) ( 138 i:0:0 ) "
                           "( 72 i:5:0 ) ( 10005 0 0 1 1 ) ( 137 i:2:0 ) ( 74 i:1:4 ) ( 10005 2 2 3 3 ) ( 138 i:0:0 )");
    std::vector<Words> pieces;
    EXPECT_EQ(kv::drawgen::setElementPieces(set.data(), int32_t(set.size()),
                                            [&](double* w, int32_t n) {
                                                pieces.emplace_back(w, w + n);
                                                return 0;
                                            }),
              0);
    const std::vector<Words> wanted = {
        ElementText::parse("( 137 i:4:0 ) ( 74 i:1:3 ) ( 75 i:2:0 ) ( 10026 0 0 1 0 1 1 ) ( 138 i:0:0 )"),
        ElementText::parse("( 72 i:5:0 ) ( 10005 0 0 1 1 )"),
        ElementText::parse("( 72 i:5:0 ) ( 137 i:2:0 ) ( 74 i:1:4 ) ( 10005 2 2 3 3 ) ( 138 i:0:0 )"),
    };
    ASSERT_EQ(pieces.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) EXPECT_EQ(pieces[i], wanted[i]) << i;
    // A writer's failure ends the walk with its status; an element running
    // past the content ends it quietly.
    int32_t calls = 0;
    EXPECT_EQ(kv::drawgen::setElementPieces(set.data(), int32_t(set.size()),
                                            [&](double*, int32_t) { return ++calls == 2 ? 7 : 0; }),
              7);
    EXPECT_EQ(calls, 2);
    Words cut = set;
    cut.resize(cut.size() - 4);
    calls = 0;
    EXPECT_EQ(
        kv::drawgen::setElementPieces(cut.data(), int32_t(cut.size()), [&](double*, int32_t) { return ++calls, 0; }),
        0);
    EXPECT_EQ(calls, 2);
}

}  // namespace drawgentest
