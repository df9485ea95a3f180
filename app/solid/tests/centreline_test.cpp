// Centre lines of parallel figures and bisectors of two lines.
#include "solid/construct.h"

#include "solidtest.h"

namespace soltest {
namespace centreline_tests {

// Checks two ways of finding a line midway between figures. a8CentreLine2 takes two records, which
// must be of the same kind, and gives their distance and a record halfway between them, or a
// status that tells why there is none. a8Bisectors takes two lines as bare coordinates and reports
// by the number of words written alone: 14 for a crossing pair, 7 for a parallel pair, 0 for lines
// without length.
class CentreLine : public SolidTest {};

Words seg(double x1, double y1, double x2, double y2) { return StreamBuilder().seg({x1, y1, 0}, {x2, y2, 0}).build(); }

TEST_F(CentreLine, ParallelLines)
{
    struct Case {
        const char* what;
        Words a, b;
        int32_t status;
        std::vector<double> line;
        double distance;
    };
    // The line takes the extent of the first segment, not of the overlap: in the second case the
    // segments share x = 5 to 10, but the result runs from 0 to 10.
    const Case cases[] = {
        {"facing", seg(0, 0, 10, 0), seg(10, 0.2, 0, 0.2), 0, {0, 0.1, 0, 10, 0.1, 0}, 0.2},
        {"overlapping in part", seg(0, 0, 10, 0), seg(5, 1, 15, 1), 0, {0, 0.5, 0, 10, 0.5, 0}, 1},
        {"not facing", seg(0, 0, 10, 0), seg(20, 1, 30, 1), 4, {}, 0},
        {"not parallel", seg(0, 0, 10, 0), seg(0, 1, 10, 2), 2, {}, 0},
        {"coincident", seg(0, 0, 10, 0), seg(2, 0, 8, 0), 3, {}, 0},
    };
    for (const Case& c : cases) {
        Words out(7);
        double d = -1;
        int32_t w = 0;
        ASSERT_EQ(a8CentreLine2(c.a.data(), c.b.data(), &d, out.data(), 7, &w), c.status) << c.what;
        if (c.status != 0) continue;
        EXPECT_EQ(w, 7);
        EXPECT_EQ(codeOf(out.data()), 5);
        expectNear({out.begin() + 1, out.end()}, c.line, c.what);
        EXPECT_NEAR(d, c.distance, 1e-9) << c.what;
    }
    Words small(6);
    double d = 0;
    int32_t w = 0;
    // A segment record takes 7 words, a header and six coordinates, so 6 are too few.
    EXPECT_EQ(a8CentreLine2(seg(0, 0, 1, 0).data(), seg(0, 1, 1, 1).data(), &d, small.data(), 6, &w), 1);
}

TEST_F(CentreLine, ConcentricArcsAndCircles)
{
    const StreamBuilder::Point up{0, 0, 1}, down{0, 0, -1};
    // Quarter arcs of radius 5 and 3 about the origin; the second given
    // clockwise about the downward normal, so its ends pair crosswise.
    const Words a = StreamBuilder().arc({5, 0, 0}, {0, 5, 0}, {0, 0, 0}, 5, up).build();
    const Words b = StreamBuilder().arc({0, 3, 0}, {3, 0, 0}, {0, 0, 0}, 3, down).build();
    Words out(15);
    double d = 0;
    int32_t w = 0;
    // The radius is the mean (5 + 3) / 2 = 4 and the distance 5 - 3 = 2. The ends follow the first
    // arc, from +x to +y.
    ASSERT_EQ(a8CentreLine2(a.data(), b.data(), &d, out.data(), 15, &w), 0);
    EXPECT_EQ(w, 15);
    EXPECT_NEAR(d, 2, 1e-9);
    expectNear({out.begin() + 1, out.begin() + 14}, {4, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 0, 1}, "centre arc");
    // The opposite quarter does not overlap.
    const Words far = StreamBuilder().arc({-3, 0, 0}, {0, -3, 0}, {0, 0, 0}, 3, up).build();
    EXPECT_EQ(a8CentreLine2(a.data(), far.data(), &d, out.data(), 15, &w), 4);
    const Words c1 = StreamBuilder().circle({5, 1, 0}, {1, 1, 0}, -4, down).build();
    const Words c2 = StreamBuilder().circle({1, 3, 0}, {1, 1, 0}, 2, up).build();
    // Radius -4 about the downward normal turns the same way as 2 about the upward one. The result
    // has the positive mean radius 3 about the upward normal, and its point lies on the side of
    // the first circle's point.
    ASSERT_EQ(a8CentreLine2(c1.data(), c2.data(), &d, out.data(), 12, &w), 0);
    EXPECT_EQ(w, 12);
    EXPECT_NEAR(d, 2, 1e-9);
    expectNear({out.begin() + 1, out.begin() + 11}, {4, 1, 0, 1, 1, 0, 3, 0, 0, 1}, "centre circle");
    const Words moved = StreamBuilder().circle({1, 3, 0}, {1, 1.5, 0}, 2, up).build();
    EXPECT_EQ(a8CentreLine2(c1.data(), moved.data(), &d, out.data(), 12, &w), 2);
    EXPECT_EQ(a8CentreLine2(c1.data(), seg(0, 0, 1, 0).data(), &d, out.data(), 12, &w), 2);
}

TEST_F(CentreLine, Bisectors)
{
    double out[14];
    int32_t w = -1;
    const double x[6] = {0, 0, 0, 10, 0, 0}, y[6] = {5, -5, 0, 5, 5, 0};
    a8Bisectors(x, y, out, &w);
    ASSERT_EQ(w, 14);
    const double k = 100000;
    // The lines cross at right angles in (5, 0), so each bisector runs k along x and k along y to
    // both sides of that point.
    expectNear({out + 1, out + 7}, {5 - k, -k, 0, 5 + k, k, 0}, "first bisector");
    expectNear({out + 8, out + 14}, {5 - k, k, 0, 5 + k, -k, 0}, "second bisector");
    EXPECT_NEAR(std::hypot(out[4] - out[1], out[5] - out[2]), 200000 * std::sqrt(2.0), 1e-6);
    // Parallel lines: one centre line; zero-length lines: nothing.
    const double p[6] = {0, 2, 0, 10, 2, 0};
    a8Bisectors(x, p, out, &w);
    ASSERT_EQ(w, 7);
    // The line reaches 1000 to each side of the starts at x = 0, not of the middles at x = 5.
    expectNear({out + 1, out + 7}, {-1000, 1, 0, 1000, 1, 0}, "centre line");
    const double z[6] = {1, 1, 0, 1, 1, 0};
    a8Bisectors(z, z, out, &w);
    EXPECT_EQ(w, 0);
}

}  // namespace centreline_tests
}  // namespace soltest
