// Division points of segments, polylines, circles, arcs and expanded curves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "hlwad/stacks.h"
#include "input/divide.h"
#include "input/snaprecord.h"

namespace {

using Words = std::vector<double>;

// The header word is built from the kind code and the number of data words, so a record that a
// test makes too short says so in its header.
Words element(int32_t code, const Words& data)
{
    Words w{snapWord(code, static_cast<int32_t>(data.size()))};
    w.insert(w.end(), data.begin(), data.end());
    return w;
}

struct Divided {
    int32_t status = 0, count = 0;
    double pitch = 0.0;
    Words points;
};

// The buffer holds the n + 1 points of an open curve and one spare, filled with -99 to show what
// stayed unwritten. For n = -2 the unsigned product wraps to -3 and the added 3 makes the size 0;
// a smaller n would wrap to a huge size and make assign throw.
Divided divide(const Words& e, int32_t n)
{
    Divided d;
    d.points.assign(3 * static_cast<size_t>(n + 1) + 3, -99.0);
    d.status = aqgdvn(e.data(), n, d.points.data(), &d.pitch, &d.count);
    return d;
}

class Divide : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        // The expansion compares codes through the shipped kind tables.
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        // The static is set in the first SetUp only, so the tables are read once per process and a
        // failed read fails every test of this fixture.
        ASSERT_TRUE(tables);
        agResetEngine();
    }
    void TearDown() override
    {
        agSetGenerators(nullptr);
        m_adterm();
    }
};

TEST_F(Divide, SimpleKinds)
{
    struct Case {
        const char* name;
        Words e;
        int32_t n, count;
        double pitch;
        Words first, last;  // the first and the last point written
    };
    const double r2 = 2.0;
    // An open curve in n parts gives n + 1 points, a closed one n, since its start is not
    // repeated: the square's perimeter 4 in 8 parts has pitch 0.5 and ends one pitch short of the
    // start. The arc's quarter of radius 2 is pi long, so two parts give pi / 2.
    const Case cases[] = {
        {"segment", element(5, {0, 0, 0, 10, 0, 0}), 4, 5, 2.5, {0, 0, 0}, {10, 0, 0}},
        {"line", element(4, {0, 0, 1, 0, 6, 1}), 3, 4, 2.0, {0, 0, 1}, {0, 6, 1}},
        {"open polyline", element(6, {0, 0, 0, 1, 0, 0, 1, 1, 0}), 4, 5, 0.5, {0, 0, 0}, {1, 1, 0}},
        {"closed square", element(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}), 8, 8, 0.5, {0, 0, 0}, {0, 0.5, 0}},
        {"circle", element(10, {2, 0, 0, 0, 0, 0, r2, 0, 0, 1}), 4, 4, M_PI, {2, 0, 0}, {0, -2, 0}},
        // Clockwise quarter from (0,2) to (2,0) about the origin.
        {"arc, negative radius", element(11, {0, 2, 0, 2, 0, 0, 0, 0, 0, -2, 0, 0, 1}), 2, 3, M_PI / 2,
         {0, 2, 0}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Divided d = divide(c.e, c.n);
        ASSERT_EQ(d.status, 0);
        ASSERT_EQ(d.count, c.count);
        EXPECT_NEAR(d.pitch, c.pitch, 1e-9);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(d.points[k], c.first[k], 1e-9);
            EXPECT_NEAR(d.points[3 * (c.count - 1) + k], c.last[k], 1e-9);
        }
        // Neighbours lie a pitch apart along straight pieces.
        if (c.e[0] == snapWord(5, 6)) {
            for (int32_t p = 1; p < d.count; ++p) EXPECT_NEAR(d.points[3 * p] - d.points[3 * p - 3], 2.5, 1e-12);
        }
    }
}

TEST_F(Divide, ClosedSquareWalksEverySide)
{
    const Divided d = divide(element(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}), 8);
    ASSERT_EQ(d.count, 8);
    const Words want = {0, 0, 0, 0.5, 0, 0, 1, 0, 0, 1, 0.5, 0, 1, 1, 0, 0.5, 1, 0, 0, 1, 0, 0, 0.5, 0};
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(d.points[k], want[k], 1e-12) << k;
    // Nothing is written past the n points.
    EXPECT_EQ(d.points[24], -99.0);
}

TEST_F(Divide, FailuresGiveCountZero)
{
    struct Case {
        const char* name;
        Words e;
        int32_t n;
    };
    // The equal vertices and the zero radius circle have enough words but no length to divide.
    const Case cases[] = {
        {"zero-length segment", element(5, {1, 1, 1, 1, 1, 1}), 3},
        {"no parts", element(5, {0, 0, 0, 10, 0, 0}), 0},
        {"negative parts", element(6, {0, 0, 0, 1, 0, 0}), -2},
        {"polyline of one vertex", element(6, {1, 2, 3}), 2},
        {"polyline of equal vertices", element(8, {1, 2, 3, 1, 2, 3}), 2},
        {"short segment record", element(5, {0, 0, 0, 1}), 2},
        {"polyline words not whole points", element(6, {0, 0, 0, 1, 0}), 2},
        {"zero radius circle", element(10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 4},
        {"expansion of a point", element(1, {1, 2, 3}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Divided d = divide(c.e, c.n);
        EXPECT_NE(d.status, 0);
        EXPECT_EQ(d.count, 0);
    }
}

TEST_F(Divide, ExpandedElementIsDividedAlongItsPolyline)
{
    // A polyline inside a local frame: the expansion gives the polyline
    // (sides 3 and 4), which is walked.
    Words inner = element(6, {2, 0, 0, 2, 3, 0, 6, 3, 0});
    // Twelve frame words follow the inner record. The first is 10, yet the expected points start
    // at (2, 0, 0), in the polyline's own coordinates. Length 3 + 4 in 7 parts gives pitch 1, with
    // the corner as the fourth point.
    for (double v : {10.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) inner.push_back(v);
    const Divided d = divide(element(102, inner), 7);
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(d.count, 8);
    EXPECT_NEAR(d.pitch, 1.0, 1e-12);
    const Words want = {2, 0, 0, 2, 1, 0, 2, 2, 0, 2, 3, 0, 3, 3, 0, 4, 3, 0, 5, 3, 0, 6, 3, 0};
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(d.points[k], want[k], 1e-12) << k;
    // A curve whose expansion does not start with a polyline: nothing.
    const Divided none = divide(element(102, [] {
        Words w = element(5, {0, 0, 0, 1, 0, 0});
        for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) w.push_back(v);
        return w;
    }()), 2);
    EXPECT_EQ(none.count, 0);
}

TEST_F(Divide, BoundAsTheExpansionGenerator)
{
    // Starting from a copy of the current table keeps its other generators in place.
    AgGenerators g = agGenerators();
    g.aqgdvn = aqgdvn;
    agSetGenerators(&g);
    // A line member's axis: its middle comes from the division.
    const Words axis = element(5, {0, 0, 0, 6, 2, 0});
    double mid[3] = {};
    ASSERT_EQ(aeMidPoint(axis.data(), mid), 0);
    EXPECT_NEAR(mid[0], 3.0, 1e-12);
    EXPECT_NEAR(mid[1], 1.0, 1e-12);
}

}  // namespace
