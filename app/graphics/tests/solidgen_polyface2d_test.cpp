// 2D vertex polyfaces and offset bands: faces, edges, the vertex list,
// refused lists, the pick filter; concentric copies, swept 3D bands and
// traced 2D bands with their closing laps.
#include <cmath>

#include "graphics/outline2d.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_polyface2d_test {
using namespace solidgentest;

class Polyface2d : public Generators {
protected:
    void SetUp() override
    {
        Generators::SetUp();
        agStartOutline2dGenerators();
        PickWindowFlag = 0;
    }
    void TearDown() override
    {
        PickWindowFlag = 0;
        Generators::TearDown();
    }
};

// A 2D vertex polyface: vertex list code, values, face-list counts, numbers.
Words polyface(int32_t list, const Words& values, int32_t n, int32_t size, std::vector<int32_t> numbers)
{
    if (numbers.size() % 2) numbers.push_back(0);
    Words e{hdr(10213, 0), hdr(list, static_cast<int32_t>(values.size()))};
    e.insert(e.end(), values.begin(), values.end());
    e.push_back(ints(n, size));
    for (size_t k = 0; k < numbers.size(); k += 2) e.push_back(ints(numbers[k], numbers[k + 1]));
    e[0] = hdr(10213, static_cast<int32_t>(e.size()) - 1);
    return e;
}
const Words kQuad = {0, 0, 4, 0, 4, 4, 0, 4};
const Words kQuad3 = {0, 0, 7, 4, 0, 7, 4, 4, 7, 0, 4, 7};

TEST_F(Polyface2d, FacesOfFixedAndVaryingSize)
{
    const Words triangles = join({Words{hdr(10038, 16)}, rec(10026, join({Words{hdr(10008, 6)}, Words{0, 0, 4, 0, 4, 4}})),
                                  rec(10026, join({Words{hdr(10008, 6)}, Words{0, 0, 4, 4, 0, 4}}))});
    for (const Words& list : {kQuad, kQuad3}) {
        const int32_t code = list.size() == 8 ? 10214 : 10216;
        ASSERT_EQ(run(polyface(code, list, 6, 3, {0, 1, 2, 0, 2, 3, 1}), 4096, true), 0);  // trailing 1: no face
        EXPECT_EQ(result(), triangles) << code;
    }
    // Varying size: n = -4 counts as 4.
    ASSERT_EQ(run(polyface(10214, kQuad, 5, 0, {-4, 0, 1, 2, 3}), 4096, true), 0);
    EXPECT_EQ(result(), join({Words{hdr(10038, 10)}, rec(10026, join({Words{hdr(10008, 8)}, kQuad}))}));
}

TEST_F(Polyface2d, OutlineModes)
{
    agOptions.ints[17] = 1;
    ASSERT_EQ(run(polyface(10214, kQuad, 4, 4, {0, 1, 2, 3}), 4096, true), 0);
    EXPECT_EQ(result(), join({Words{hdr(10035, 20)}, rec(10005, {0, 0, 4, 0}), rec(10005, {4, 0, 4, 4}),
                              rec(10005, {4, 4, 0, 4}), rec(10005, {0, 4, 0, 0})}));
    // A negative vertex number starts no line and ends none.
    ASSERT_EQ(run(polyface(10214, kQuad, 8, 4, {0, 1, -1, 3, 0, 1, 2, 3}), 4096, true), 0);
    EXPECT_EQ(result(), join({Words{hdr(10035, 30)}, rec(10005, {0, 0, 4, 0}), rec(10005, {0, 4, 0, 0}),
                              rec(10005, {0, 0, 4, 0}), rec(10005, {4, 0, 4, 4}), rec(10005, {4, 4, 0, 4}),
                              rec(10005, {0, 4, 0, 0})}));
    agOptions.ints[17] = 2;
    ASSERT_EQ(run(polyface(10216, kQuad3, 4, 4, {0, 1, 2, 3}), 4096, true), 0);
    EXPECT_EQ(result(), rec(10006, kQuad));  // x y pairs, the third words left out
    EXPECT_GE(PrimitiveClassMark, 1);
}

TEST_F(Polyface2d, DamagedListsAndThePickFilter)
{
    const Words e = polyface(10214, kQuad, 4, 4, {0, 1, 2, 7});
    out_.assign(64, -7);
    EXPECT_EQ(agfsgfsv(e.data(), out_.data(), 64, &written_), 5);
    EXPECT_EQ(written_, 0);
    const Words negative = polyface(10214, kQuad, 4, 4, {0, -1, 2, 3});
    EXPECT_EQ(agfsgfsv(negative.data(), out_.data(), 64, &written_), 5);
    Words wrongList = polyface(10214, kQuad, 4, 4, {0, 1, 2, 3});
    wrongList[1] = hdr(10215, 8);
    EXPECT_EQ(agfsgfsv(wrongList.data(), out_.data(), 64, &written_), 5);
    const Words good = polyface(10214, kQuad, 4, 4, {0, 1, 2, 3});
    EXPECT_EQ(agfsgfsv(good.data(), out_.data(), 5, &written_), 1);
    // The pick filter keeps faces near the pick square only.
    PickWindowFlag = 1;
    PickWindowCentre[0] = 100, PickWindowCentre[1] = 100;
    PickWindowHalfSize = 1;
    ASSERT_EQ(agfsgfsv(good.data(), out_.data(), 64, &written_), 0);
    EXPECT_EQ(written_, 0);
    PickWindowCentre[0] = 5, PickWindowCentre[1] = 2;  // the square overlaps the face's box
    ASSERT_EQ(agfsgfsv(good.data(), out_.data(), 64, &written_), 0);
    EXPECT_EQ(written_, 11);
    // Box mode 2: the box of x and y only, nothing written.
    PickWindowFlag = 0;
    for (int k = 0; k < 3; ++k) AgRunningBox[k] = 1e300, AgRunningBox[k + 3] = -1e300;
    agOptions.ints[12] = 2;
    ASSERT_EQ(agfsgfsv(good.data(), out_.data(), 64, &written_), 0);
    agOptions.ints[12] = 0;
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(AgRunningBox[0], 0);
    EXPECT_EQ(AgRunningBox[4], 4);
}

// ---- offset bands ----

class OffsetBands : public Polyface2d {};

TEST_F(OffsetBands, CirclesAndArcsAreConcentricCopies)
{
    const double N[3] = {0, 0, 1};
    const Words circle = rec(10, {10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 1});
    Words out(64, 0);
    int32_t w = 0;
    ASSERT_EQ(agblbv(1, 2, N, circle.data(), out.data(), 64, &w), 0);
    ASSERT_EQ(w, 24);
    EXPECT_EQ(Words(out.begin(), out.begin() + 12), rec(10, {9, 0, 0, 0, 0, 0, 9, 0, 0, 1, 1}));
    EXPECT_EQ(Words(out.begin() + 12, out.begin() + 24), rec(10, {12, 0, 0, 0, 0, 0, 12, 0, 0, 1, 1}));
    Words cw = circle;
    cw[7] = -10;
    ASSERT_EQ(agblbv(1, 2, N, cw.data(), out.data(), 64, &w), 0);
    EXPECT_EQ(out[1], 11);
    EXPECT_EQ(out[7], -11);
    EXPECT_EQ(out[13], 8);
    EXPECT_EQ(out[19], -8);
    EXPECT_EQ(agblbv(1, 2, N, circle.data(), out.data(), 23, &w), 1);
    // A 2D arc keeps its centre; both ends move radially.
    const Words arc = rec(10011, {10, 0, 0, 10, 0, 0, 10, 1});
    ASSERT_EQ(agblbv(1, 2, N, arc.data(), out.data(), 64, &w), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + 18),
              join({rec(10011, {9, 0, 0, 9, 0, 0, 9, 1}), rec(10011, {12, 0, 0, 12, 0, 0, 12, 1})}));
}

TEST_F(OffsetBands, OtherThreeDimensionalCurvesAreSweptInThePlane)
{
    const double N[3] = {0, 0, 1};
    Words out(4096, 0);
    int32_t w = 0;
    const Words segment = rec(5, {0, 0, 0, 10, 0, 0});
    ASSERT_EQ(agblbv(1, 2, N, segment.data(), out.data(), 4096, &w), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + w), join({rec(6, {0, 1, 0, 10, 1, 0}), rec(6, {0, -2, 0, 10, -2, 0})}));
    const double along[3] = {1, 0, 0};
    EXPECT_EQ(agblbv(1, 2, along, segment.data(), out.data(), 4096, &w), 9);
    // Several pieces: each side one element of the input's code around a
    // polyline a piece.
    const Words composite = join({Words{hdr(22, 14)}, rec(5, {0, 0, 0, 10, 0, 0}), rec(5, {10, 0, 0, 10, 10, 0})});
    ASSERT_EQ(agblbv(1, 2, N, composite.data(), out.data(), 4096, &w), 0);
    ASSERT_EQ(codeAt(out.data()), 22);
    EXPECT_EQ(topCodes(Words(out.begin(), out.begin() + w)), (std::vector<int32_t>{22, 22}));
    EXPECT_EQ(codeAt(&out[1]), 6);
    EXPECT_NEAR(out[2], 0, 1e-12);
    EXPECT_NEAR(out[3], 1, 1e-12);
    // A path leaving the plane: every height once.
    const Words rising = rec(6, {0, 0, 0, 10, 0, 5, 20, 0, 5});
    ASSERT_EQ(agblbv(1, 2, N, rising.data(), out.data(), 4096, &w), 0);
    ASSERT_EQ(codeAt(out.data()), 6);
    const Words aSide(out.begin() + 1, out.begin() + 1 + countAt(out.data()));
    ASSERT_EQ(aSide.size(), 9u);
    const Words expected = {0, 1, 0, 10, 1, 5, 20, 1, 5};
    for (size_t k = 0; k < 9; ++k) EXPECT_NEAR(aSide[k], expected[k], 1e-9) << k;
}

TEST_F(OffsetBands, TwoDimensionalCurvesAreTracedSideBySide)
{
    Words out(4096, 0);
    int32_t w = 0;
    // A closed square: two closed polylines whose first joints are made
    // against the last segment (the corner, not the side's midpoint).
    const Words square = rec(10008, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
    ASSERT_EQ(agfblbv(1, 2, square.data(), out.data(), 4096, &w), 0);
    ASSERT_EQ(codeAt(out.data()), 10008);
    const int32_t first = countAt(out.data());
    const double* a = out.data() + 1;
    EXPECT_NEAR(a[0], 1, 1e-12);
    EXPECT_NEAR(a[1], 1, 1e-12);
    EXPECT_NEAR(a[first - 2], 1, 1e-12);
    EXPECT_NEAR(a[first - 1], 1, 1e-12);
    const double* b = out.data() + 2 + first;
    ASSERT_EQ(codeAt(b - 1), 10008);
    EXPECT_NEAR(b[0], -2, 1e-12);
    EXPECT_NEAR(b[1], -2, 1e-12);
    EXPECT_EQ(w, 2 + first + countAt(b - 1));
    // A hexagon inside a composite path: six corners of radius 9 (a).
    const Words path = join({Words{hdr(10022, 7)}, rec(10124, {10, 0, 0, 0, 10, 6})});
    ASSERT_EQ(agfblbv(1, 2, path.data(), out.data(), 4096, &w), 0);
    ASSERT_EQ(codeAt(out.data()), 10008);
    const int32_t n = countAt(out.data()) / 2;
    ASSERT_EQ(n, 7);
    for (int32_t i = 0; i < n; ++i) {
        const double x = out[size_t(1 + 2 * i)], y = out[size_t(2 + 2 * i)];
        const double t = 3.141592653589793 / 3 * (i % 6);
        EXPECT_NEAR(x, 9 * std::cos(t), 1e-9) << i;
        EXPECT_NEAR(y, 9 * std::sin(t), 1e-9) << i;
    }
    // An open 2D segment: two open polylines; box mode 2 writes nothing.
    const Words segment = rec(10005, {0, 0, 10, 0});
    ASSERT_EQ(agblbv(1, 2, nullptr, segment.data(), out.data(), 4096, &w), 0);
    EXPECT_EQ(Words(out.begin(), out.begin() + w), join({rec(10006, {0, 1, 10, 1}), rec(10006, {0, -2, 10, -2})}));
    agOptions.ints[12] = 2;
    ASSERT_EQ(agfblbv(1, 2, segment.data(), out.data(), 4096, &w), 0);
    agOptions.ints[12] = 0;
    EXPECT_EQ(w, 0);
    EXPECT_EQ(agfblbv(1, 2, rec(10047, {0, 0, 0}).data(), out.data(), 4096, &w), 5);
}

}  // namespace solidgen_polyface2d_test
