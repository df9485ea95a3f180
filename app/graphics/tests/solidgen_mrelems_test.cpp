// Move-rotate copies 101, move-rotate surfaces 30 and vertex lists 214-217.
#include <cmath>

#include "graphics/expand.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_mrelems_test {
using namespace solidgentest;
using SB = kvtest::StreamBuilder;

// A divider standing in for the point input: k + 1 points along a segment
// (5), k points of a circle (10), none for anything else.
int32_t divide(const double* e, int32_t k, double* points, double* step, int32_t* count)
{
    *count = 0;
    // With k = 4 the segment from (0,0,0) to (4,0,0) gives x = 0, 1, 2, 3, 4, both ends included.
    if (codeAt(e) == 5) {
        for (int32_t i = 0; i <= k; ++i)
            for (int c = 0; c < 3; ++c) points[3 * i + c] = e[1 + c] + (e[4 + c] - e[1 + c]) * i / k;
        *count = k + 1;
    } else if (codeAt(e) == 10) {
        // The element's own centre and radius are not read: the points lie on the unit circle
        // about the origin, which is the circle copyElement builds. Point k would fall on point 0,
        // so the loop stops before it.
        for (int32_t i = 0; i < k; ++i) {
            points[3 * i] = std::cos(2 * M_PI * i / k);
            points[3 * i + 1] = std::sin(2 * M_PI * i / k);
            points[3 * i + 2] = 0;
        }
        *count = k;
    }
    *step = 0;
    return 0;
}

class MrElems : public Generators {
protected:
    void SetUp() override
    {
        Generators::SetUp();
        // The current table is copied, one entry changed and the whole put back, so the other
        // generators stay as the base fixture left them.
        AgGenerators g = agGenerators();
        g.aqgdvn = divide;
        agSetGenerators(&g);
    }
};

// The parent is a single point at (1,0,0), so each copy takes four words. The tail holds the z
// direction, the full angle and, packed as an integer word, the count k.
Words copyElement(bool circle, int32_t k, double angle)
{
    SB s;
    s.group(101, [&](SB& g) {
        g.record(2, {1, 0, 0});
        if (circle) g.circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1});
        else g.seg({0, 0, 0}, {4, 0, 0});
        g.raw({0, 0, 0, 0, 0, 1, angle, ints(k)});
    });
    return s.build();
}

TEST_F(MrElems, CopiesStandAtTheDivisionPointsTurnedByTheirShare)
{
    ASSERT_EQ(gen(agsmrc, copyElement(false, 4, M_PI / 2)), 0);
    EXPECT_EQ(codeAt(&out_[0]), 35);
    // Five copies of four words each. Copy i has its header at 1 + 4i, so its x is at out_[2 +
    // 4i]: out_[2] for copy 0, out_[18] for copy 4.
    EXPECT_EQ(countAt(&out_[0]), 20);
    EXPECT_EQ(topCodes(Words(out_.begin() + 1, out_.begin() + 21)), (std::vector<int32_t>{2, 2, 2, 2, 2}));
    EXPECT_DOUBLE_EQ(out_[2], 1);
    EXPECT_NEAR(out_[18], 0, 1e-12);
    // Copy 4 is moved before it is turned: (1,0,0) goes to (5,0,0), and a quarter turn about z
    // takes that to (0,5,0). Turning first would have given (4,1,0).
    EXPECT_NEAR(out_[19], 5, 1e-12);

    ASSERT_EQ(gen(agsmrc, copyElement(true, 4, 0)), 0);
    EXPECT_EQ(countAt(&out_[0]), 16);  // a closed path repeats no end point

    agOptions.ints[12] = 2;
    ASSERT_EQ(gen(agsmrc, copyElement(false, 4, 0)), 0);
    EXPECT_EQ(written_, 21);  // written in every box mode
    EXPECT_EQ(agOptions.ints[12], 2);
    agOptions.ints[12] = 0;

    ASSERT_EQ(gen(agsmrc, copyElement(false, 0, M_PI / 2)), 0);
    EXPECT_EQ(written_, 5);  // no count: the parent once
    EXPECT_EQ(gen(agsmrc, copyElement(false, 4, 0), 12), 1);
}

TEST_F(MrElems, WithoutDivisionTheCopiesStandAtTheParent)
{
    AgGenerators g = agGenerators();
    g.aqgdvn = nullptr;
    agSetGenerators(&g);  // the neutral divider: no points
    ASSERT_EQ(gen(agsmrc, copyElement(false, 4, M_PI / 2)), 0);
    // The number of copies comes from k and not from the divider, so five are still written.
    EXPECT_EQ(countAt(&out_[0]), 20);
    EXPECT_NEAR(out_[18], 0, 1e-12);  // copy 4 turned by a quarter about z at the parent's place
    EXPECT_NEAR(out_[19], 1, 1e-12);
    Words cut = copyElement(false, 4, 0);
    // Only the count in the header shrinks; the words stay in the buffer. The refusal therefore
    // rests on the count alone.
    cut[0] = hdr(101, countAt(&cut[0]) - 1);
    EXPECT_EQ(gen(agsmrc, cut), 5);
}

// A unit square carried 2 along z. The tail ends with the direction b, the angle and f.
Words surfaceElement(double angle, double f, SB::Point b = {0, 0, 1})
{
    SB s;
    s.group(30, [&](SB& g) {
        g.poly(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
        g.seg({0, 0, 0}, {0, 0, 2});
        g.raw({0, 0, 0, b[0], b[1], b[2], angle, f});
    });
    return s.build();
}

TEST_F(MrElems, SurfaceWithoutTurnIsAPlainSweep)
{
    ASSERT_EQ(gen(agsmr, surfaceElement(0, 1)), 0);
    EXPECT_EQ(codeAt(&out_[0]), 38);
    EXPECT_EQ(faces(), 4);
    // The group header and 17 words for each of the four side faces: 1 + 4 * 17.
    EXPECT_EQ(written_, 69);
    agOptions.ints[12] = 2;
    ASSERT_EQ(gen(agsmr, surfaceElement(0, 1)), 0);
    EXPECT_EQ(written_, 0);
    agOptions.ints[12] = 0;
    agOptions.reals[1] = 0.01;
    ASSERT_EQ(gen(agsmr, surfaceElement(M_PI / 2, 1)), 0);
    // A turning sweep is cut into steps along the path, so there must be more than two rows of
    // four faces.
    EXPECT_GT(faces(), 8);
    EXPECT_DOUBLE_EQ(agOptions.reals[0], 0.01);
    // A turn about a zero direction has no axis and gives error 9.
    EXPECT_EQ(gen(agsmr, surfaceElement(M_PI / 2, 1, {0, 0, 0})), 9);
}

TEST_F(MrElems, SurfaceThroughTheDispatcher)
{
    const Words e = surfaceElement(0, 1);
    ASSERT_EQ(run(e), 0);
    EXPECT_EQ(codeAt(&out_[0]), 38);
}

TEST_F(MrElems, VertexListsBecomePoints)
{
    const Words v215 = rec(215, {1, 2, 3, 0, 0, 1, 4, 5, 6, 0, 1, 0, 9});  // a stray value is dropped
    ASSERT_EQ(gen(agsVertexList, v215), 0);
    EXPECT_EQ(topCodes(Words(out_.begin() + 1, out_.begin() + written_)), (std::vector<int32_t>{2, 2}));
    // Six values per vertex make two vertices out of thirteen values. Each leaves a four-word
    // point: 1 + 2 * 4.
    EXPECT_EQ(written_, 9);
    agOptions.ints[6] = 1;
    ASSERT_EQ(gen(agsVertexList, v215), 0);
    // With ints[6] set the points keep their normals as seven-word records: 1 + 2 * 7. The second
    // record starts at out_[8], so out_[13] is the y of its normal (0,1,0).
    EXPECT_EQ(written_, 15);
    EXPECT_EQ(codeAt(&out_[1]), 3);
    EXPECT_EQ(out_[13], 1);
    const Words v217 = rec(217, {1, 2, 3, 0, 0, 1, 77});
    ASSERT_EQ(gen(agsVertexList, v217), 0);
    EXPECT_EQ(written_, 8);
    for (int32_t i = 0; i < written_; ++i) EXPECT_NE(out_[size_t(i)], 77);  // no colour
    EXPECT_EQ(gen(agsVertexList, v217, 7), 1);
    EXPECT_EQ(gen(agsVertexList, rec(213, {1, 2, 3})), 5);
    agOptions.ints[0] = 1;
    ASSERT_EQ(gen(agsVertexList, v217), 0);
    // With ints[0] set the element comes through unchanged, colour value included.
    EXPECT_EQ(result(), v217);
    agOptions.ints[0] = 0;
    agOptions.ints[12] = 2;
    ASSERT_EQ(gen(agsVertexList, rec(214, {1, 2, 3, -1, 5, 0})), 0);
    EXPECT_EQ(written_, 0);
    // The box holds the minima in 0 to 2 and the maxima in 3 to 5: -1 is the smallest x and 5 the
    // largest y of the two points.
    EXPECT_EQ(AgRunningBox[0], -1);
    EXPECT_EQ(AgRunningBox[4], 5);
}

}  // namespace solidgen_mrelems_test
