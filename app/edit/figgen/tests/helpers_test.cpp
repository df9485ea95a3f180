// The generators' geometry helpers: plane normals, end points, rectangles,
// tangent circles, dimensions by kind and the snap flag.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "figgen/generators.h"
#include "figgen/helpers.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "input/snapsearch.h"
#include "kvtest/streambuilder.h"
#include "genharness.h"

namespace {

using figgentest::GenHarness;
using figgentest::rec;
using kv::db::makeHeader;
using kvtest::StreamBuilder;
using Words = std::vector<double>;

// Gives each test the harness's scripted state plus loaded kind tables. The fatal assertion in
// SetUp keeps a test body from running when the tables could not be read.
class Helpers : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    }
};

// Compares as many coordinates as the list holds, so got must point to at least that many values.
// The tolerance is absolute.
void expectPoint(const double* got, std::initializer_list<double> want, const char* what, double tol = 1e-9)
{
    int i = 0;
    // i has already moved on when the message is built, hence i - 1 for the coordinate just
    // compared.
    for (const double w : want) EXPECT_NEAR(got[i++], w, tol) << what << " coordinate " << i - 1;
}

TEST_F(Helpers, ThePlaneOfAFigure)
{
    // Holds one stream with the status and output expected of appnr. A 3D figure yields a
    // three-value normal and a 2D outline a single sign. The failing cases leave out empty, so
    // only their status is checked.
    struct Case {
        const char* what;
        Words stream;
        int32_t status;
        std::vector<double> out;
    };
    // The first face's outline runs counter-clockwise in the XY plane and would give 0, 0, 1, so
    // the expected 0, 1, 0 shows that the stored normal wins. The second face stores none: its
    // points go 0,0 to 0,1 to 1,1, clockwise seen from +z, which gives 0, 0, -1. Status 2 marks
    // outlines that span no plane, status 1 figures that are not accepted at all.
    const Case cases[] = {
        {"a face keeps its stored normal",
         StreamBuilder().record(25, {makeHeader(8, 12), 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0}).build(), 0,
         {0, 1, 0}},
        {"a circle", StreamBuilder().circle({1, 0, 0}, {0, 0, 0}, 1, {0.6, 0, 0.8}).build(), 0, {0.6, 0, 0.8}},
        {"a polygon", StreamBuilder().record(124, {1, 0, 0, 0, 0, 0, 1, 0, 0.6, 0.8, 5}).build(), 0, {0, 0.6, 0.8}},
        {"an ellipse",
         StreamBuilder().record(12, {1, 0, 0, 0, 0, 0, 1, 0.5, 1, 0, 0, 0, 0, -1, 0.1}).build(), 0, {0, 0, -1}},
        {"a closed polyline", StreamBuilder().record(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}).build(), 0, {0, 0, 1}},
        {"a face without normal around its outline",
         StreamBuilder().record(26, {makeHeader(8, 12), 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0}).build(), 0, {0, 0, -1}},
        {"collinear points", StreamBuilder().record(8, {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0}).build(), 2, {}},
        {"an arc is open", StreamBuilder().arc({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, {0, 0, 1}).build(), 1, {}},
        {"a leading attribute is not skipped", StreamBuilder().colourNo(2).record(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0}).build(), 1, {}},
        {"2D clockwise unit square", StreamBuilder().poly(10008, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0}).build(), 0, {-1}},
        {"2D counter-clockwise", StreamBuilder().poly(10008, {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}).build(), 0, {1}},
        {"a 2D outline of two points", StreamBuilder().poly(10008, {0, 0, 1, 0}).build(), 2, {}},
    };
    for (const Case& c : cases) {
        // The -7 filler is no component of an expected normal, so a value left unwritten fails the
        // comparison.
        double out[3] = {-7, -7, -7};
        EXPECT_EQ(appnr(c.stream.data(), int32_t(c.stream.size()), out), c.status) << c.what;
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 1e-12) << c.what;
    }
}

TEST_F(Helpers, EndPointsOfFigures)
{
    // Pairs a figure with its two ends. A 2D figure is expected to give z = 0, and a composite to
    // give the start of its first element and the end of its last.
    struct Case {
        const char* what;
        Words figure;
        std::vector<double> first, last;
    };
    const Case cases[] = {
        {"open polyline", StreamBuilder().poly(6, {1, 2, 3, 4, 5, 6, 7, 8, 9}).build(), {1, 2, 3}, {7, 8, 9}},
        {"closed polyline: its last stored point", StreamBuilder().poly(8, {1, 2, 3, 4, 5, 6, 1, 2, 3.5}).build(),
         {1, 2, 3}, {1, 2, 3.5}},
        {"a circle ends where it starts", StreamBuilder().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build(), {1, 0, 0},
         {1, 0, 0}},
        {"2D arc", StreamBuilder().arc(1, 0, 0, 1, 0, 0, 1).build(), {1, 0, 0}, {0, 1, 0}},
        {"composite: the first and the last element",
         StreamBuilder().raw({makeHeader(23, 16)}).seg({0, 0, 0}, {1, 0, 0}).arc({1, 0, 0}, {0, 0, 0}, {0.5, 0, 0}, 0.5, {0, 0, 1}).build(),
         {0, 0, 0}, {0, 0, 0}},
        {"code 18 ends at word k", StreamBuilder().record(18, {0, kv::db::intPair(0, 6), 1, 2, 3, 4, 5, 6}).build(),
         {1, 2, 3}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        double p[3] = {-7, -7, -7};
        ASSERT_EQ(apFirstPoint(c.figure.data(), int32_t(c.figure.size()), p), 0) << c.what;
        // Exact comparison works here because the expected ends are the very coordinates put into
        // the stream.
        EXPECT_EQ(std::vector<double>(p, p + 3), c.first) << c.what;
        ASSERT_EQ(apLastPoint(c.figure.data(), int32_t(c.figure.size()), p), 0) << c.what;
        EXPECT_EQ(std::vector<double>(p, p + 3), c.last) << c.what;
    }
    // Index 5 is the code 18 entry, so the order of the table matters here. A copy is taken
    // because the setter writes in place and the table is const.
    Words eighteen = cases[5].figure;
    const double to[3] = {9, 9, 9};
    // azerr keeps its value between calls, so it is cleared to show that the refused write sets
    // it.
    azerr = 0;
    EXPECT_EQ(apSetFirstPoint(eighteen.data(), int32_t(eighteen.size()), to), 1);
    EXPECT_EQ(azerr, 1) << "code 18 is read, never written";
    Words s2 = StreamBuilder().seg(1, 2, 3, 4).build();
    ASSERT_EQ(apSetFirstPoint(s2.data(), int32_t(s2.size()), to), 0);
    // A 2D segment takes only x and y from the three-value point: 1, 2 becomes 9, 9, the third 9
    // is dropped and the end 3, 4 stays.
    EXPECT_EQ(s2, StreamBuilder().seg(9, 9, 3, 4).build());
    const Words point = StreamBuilder().record(2, {1, 2, 3}).build();
    double p[3];
    // A lone point record has no ends. The lookup reports 2 both as its result and in azerr.
    EXPECT_EQ(apFirstPoint(point.data(), int32_t(point.size()), p), 2);
    EXPECT_EQ(azerr, 2);
    // The header announces nine words but only three follow, so the length passed in has to stop
    // the read before the last point is fetched.
    const Words cut = {makeHeader(6, 9), 1, 2, 3};
    EXPECT_EQ(apLastPoint(cut.data(), int32_t(cut.size()), p), 2) << "a count past the figure";
}

TEST_F(Helpers, RectanglesOnTheWorkPlane)
{
    double c[12];
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, third[3] = {4, 5, 0};
    // a and b give only the direction of the base, and third is the opposite corner. Its foot on
    // the base is 4, 0, 0, so the rectangle is 4 by 5 and b's distance of 10 plays no part.
    ASSERT_EQ(apRectFrom3(a, b, third, c), 0);
    EXPECT_EQ(std::vector<double>(c, c + 12), (std::vector<double>{0, 0, 0, 4, 0, 0, 4, 5, 0, 0, 5, 0}));

    const double p[3] = {0, 0, 1}, q[3] = {10, 5, 7};
    // p and q are diagonal corners. q's height of 7 is dropped, and the corners run from p along
    // X, to q's side, then back along Y.
    ASSERT_EQ(apWpRectangle(1, p, q, c), 0);
    EXPECT_EQ(std::vector<double>(c, c + 12), (std::vector<double>{0, 0, 1, 10, 0, 1, 10, 5, 1, 0, 5, 1}))
        << "flat at p's height";

    // A vertical plane: its Y is world z, its normal -y.
    const double wall[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    // The twelve values are the origin, X axis, Y axis and normal, three each. They must be in
    // slot 2 before the call that names plane 2.
    std::copy(wall, wall + 12, rec().planes[2]);
    const double p2[3] = {0, 2, 0}, q2[3] = {10, -3, 5};
    // From p2 to q2 is 10, -5, 5. The plane's X takes the 10 and its Y the final 5, while the -5
    // along the normal is dropped, so each corner keeps y = 2.
    ASSERT_EQ(apRectCorners(2, p2, q2, c), 0);
    const double want[12] = {0, 2, 0, 10, 2, 0, 10, 2, 5, 0, 2, 5};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(c[i], want[i], 1e-12) << i;
}

TEST_F(Helpers, TangentCircles)
{
    double t[3], c[3], n[3], r = 0;
    const double line[6] = {0, 0, 0, 10, 0, 0}, q[3] = {3, 4, 0};
    // The centre is the given point itself: its foot on the line is 3, 0 and the distance 4
    // becomes the radius.
    ASSERT_EQ(apCircleLineTangent(1, 1, line, q, t, c, &r, n), 0);
    expectPoint(t, {3, 0, 0}, "tangent");
    expectPoint(c, {3, 4, 0}, "centre at the point");
    EXPECT_NEAR(r, 4, 1e-12);
    expectPoint(n, {0, 0, 1}, "normal");
    // State 3 makes the value in slot 1 count as a fixed radius, here 2. The centre then lies 2
    // from the foot 3, 0 towards 3, 4, which is 3, 2.
    apParamKeyStates[1] = 3;
    apParamValuesD[1] = 2;
    ASSERT_EQ(apCircleTouchLine(1, line, q, t, c, &r, n), 0);
    expectPoint(c, {3, 2, 0}, "the fixed radius from the foot towards the point");
    EXPECT_EQ(r, 2);
    // State 2 releases the fixed radius, so the calls below derive theirs from the geometry.
    apParamKeyStates[1] = 2;
    const double on[3] = {5, 0, 0};
    // A point on the line is at distance zero and leaves no circle to build.
    EXPECT_EQ(apCircleLineTangent(1, 1, line, on, t, c, &r, n), 2);

    // A point on the bisector of two crossing lines.
    const double x[6] = {0, 0, 0, 10, 0, 0}, y[6] = {0, 0, 0, 0, 10, 0}, p[3] = {5, 5, 0};
    ASSERT_EQ(apCircle2LineTangent(1, 1, x, y, p, t, c, &r, n), 0);
    // A centre k, k has radius k, and its distance to 5, 5 must also be k. That gives 10 - 5√2,
    // about 2.93, or 10 + 5√2, about 17.07. The smaller one is expected, between the crossing and
    // the point.
    const double k = 10 - 5 * std::sqrt(2.0);
    expectPoint(c, {k, k, 0}, "centre between the crossing and the point");
    EXPECT_NEAR(r, k, 1e-9);
    expectPoint(t, {k, 0, 0}, "tangent on line 1");

    // Parallel lines 100 apart: a circle of diameter 100 through the point.
    const double low[6] = {0, 0, 0, 10, 0, 0}, high[6] = {0, 100, 0, 10, 100, 0}, mid[3] = {30, 50, 0};
    ASSERT_EQ(apCircleTouchTwoLines(1, low, high, mid, t, c, &r, n), 0);
    EXPECT_NEAR(r, 50, 1e-9);
    // Centres at x = -20 and x = 80 both satisfy the conditions, so the distance to the point is
    // checked instead of one particular x.
    EXPECT_NEAR(std::hypot(c[0] - 30, c[1] - 50), 50, 1e-9);
    EXPECT_NEAR(c[1], 50, 1e-9);
    EXPECT_EQ(apCircle2LineTangent(1, 1, x, x, p, t, c, &r, n), 2) << "coincident lines";
}

// Keeps the arguments of the latest dimBuild call. direction0 is the first direction component, or
// 0 when the direction pointer is null.
struct DimCall {
    int32_t kind = 0, second = -1, window = 0, n = 0;
    double direction0 = 0;
};
DimCall gDim;
// The stream that the builder double hands back. It is at file scope because the double is a
// lambda without captures.
Words gDimOut;
// The element passed to the latest finishing call. It stays null as long as no such call was made.
double* gSegLengths = nullptr;

TEST_F(Helpers, DimensionsByKind)
{
    // The doubles' notes start empty on every run of the test.
    gDim = {};
    gSegLengths = nullptr;
    kv::figgen::Hooks h = figgentest::scriptedHooks();
    // Notes its arguments before the capacity check, so a call that returns 1 for lack of room is
    // still recorded. In that case neither out nor words is written.
    h.dimBuild = [](int32_t kind, int32_t second, int32_t window, const double*, int32_t n, const double*,
                    const double* direction, double* out, int32_t capacity, int32_t* words) {
        gDim = {kind, second, window, n, direction ? direction[0] : 0};
        if (int32_t(gDimOut.size()) > capacity) return int32_t{1};
        std::copy(gDimOut.begin(), gDimOut.end(), out);
        *words = int32_t(gDimOut.size());
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    FigGenServices f = apFigGenServices();
    f.agDimSegLengths2d = [](double* element) {
        gSegLengths = element;
        return int32_t{0};
    };
    apSetFigGenServices(&f);

    // A 2D dimension behind its one-word extension: k = 2, two point records
    // from word 20.
    Words dim(1 + 1 + 20 + 14, 0);
    // Word 0 is the extension with a count of 0. The element starts at word 1, which is why the
    // indices below carry a leading 1.
    dim[0] = makeHeader(10149, 0);
    dim[1] = makeHeader(10140, 34);
    dim[2] = kv::db::intPair(0, 2);
    // The point records are seven words long and start at element words 20 and 27. Word 4 of each
    // gets a distinct value, 3 and 5, so a mixed-up record would show.
    dim[1 + 20 + 4] = 3;
    dim[1 + 27 + 4] = 5;
    gDimOut = dim;
    const double pts[6] = {0, 0, 0, 10, 0, 0}, pos[3] = {5, 5, 0}, dir[3] = {0.6, 0.8, 0};
    Words out(64);
    int32_t words = 0;
    ASSERT_EQ(apDimFigure(1, 0, 3, pts, 2, pos, dir, out.data(), 64, &words), 0);
    EXPECT_EQ(gDim.kind, 1);
    EXPECT_EQ(gDim.second, 0);
    EXPECT_EQ(gDim.window, 3);
    EXPECT_EQ(gDim.n, 2);
    EXPECT_EQ(gSegLengths, nullptr) << "3D: no finishing";
    // The linear entry takes 7 and the builder receives 4, whereas apDimFigure above passed its 1
    // on unchanged.
    ASSERT_EQ(apDimLinearFig(7, 1, 3, pts, 2, pos, dir, out.data(), 64, &words), 0);
    EXPECT_EQ(gDim.kind, 4);
    EXPECT_EQ(gDim.second, 1);
    EXPECT_EQ(gDim.direction0, 0.6);

    FigDimMode = 2;
    // With the 2D form and a drawing scale of 2, word 4 of both records is doubled after the
    // build: 3 becomes 6 and 5 becomes 10.
    rec().drawScale = 2;
    ASSERT_EQ(apDimFigure(2, 0, 3, pts, 2, pos, dir, out.data(), 64, &words), 0);
    EXPECT_EQ(gSegLengths, out.data() + 1) << "the element behind the extension";
    EXPECT_EQ(out[1 + 20 + 4], 6);
    EXPECT_EQ(out[1 + 27 + 4], 10);
    EXPECT_EQ(out[1 + 20 + 3], 0) << "only word 4 of a record";
    // The services table is shared beyond this test, so the double is taken out again.
    apSetFigGenServices(nullptr);
}

// Runs without the harness and therefore saves and restores the global setting itself.
TEST(SnapFlag, SecondFlagKeepsOnlyTheFirst)
{
    const int32_t saved = SnapSettings[6];
    // 13 is 8 + 4 + 1, so the second flag, bit value 2, reads as off. Setting it keeps only bit 1
    // and adds 2, giving 3. Clearing it leaves 1, and the 8 and 4 do not return.
    SnapSettings[6] = 13;
    EXPECT_EQ(aqSnapFlag2Get(), 0);
    aqSnapFlag2Set(1);
    EXPECT_EQ(SnapSettings[6], 3);
    EXPECT_EQ(aqSnapFlag2Get(), 1);
    aqSnapFlag2Set(0);
    EXPECT_EQ(SnapSettings[6], 1);
    SnapSettings[6] = saved;
}

}  // namespace
