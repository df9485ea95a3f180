// The whole-element conversions on streams of the element-text notation:
// a curve to a polyline, to an arc or circle (worked by hand), to a Bezier
// curve (against the curve library's own converters), the decomposition
// into faces, and the least counts the editors ask of an element.
#include <gtest/gtest.h>

#include <cmath>

#include "editstate_fixture.h"
#include "figgen/params.h"
#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "kvtest/elementtext.h"
#include "transform/convert.h"
#include "transform/editors.h"
#include "view/movewin.h"
#include "view/table.h"
#include "db/attrstack.h"

namespace convert_cases {

using Words = std::vector<double>;
Words parse(const std::string& text) { return kvtest::ElementText::parse(text); }
using transformtest::highOf;
using transformtest::lowOf;

class WholeElement : public transformtest::EditState {
protected:
    void SetUp() override
    {
        EditState::SetUp();
        apParamValuesD[41] = 0.25;
        out.assign(20000, 0.0);
    }
    void TearDown() override
    {
        if (awCurWin == 1) awUnregisterWin(1);
        awCurWin = 0;
        EditState::TearDown();
    }
    // View window 1, whose work plane (never set) is the world's XY plane.
    void viewWindow()
    {
        ViewWinDesc desc;
        desc.width = 200;
        desc.height = 100;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        awCurWin = 1;
    }
    Words result() const { return Words(out.begin(), out.begin() + written); }

    Words out;
    int32_t written = -1;
};

void expectWords(const Words& got, int32_t code, const std::vector<double>& words, double tolerance = 1e-4)
{
    ASSERT_EQ(static_cast<size_t>(got.size()), words.size() + 1);
    EXPECT_EQ(lowOf(got.data()), code);
    EXPECT_EQ(highOf(got.data()), static_cast<int32_t>(words.size()));
    for (size_t i = 0; i < words.size(); ++i) EXPECT_NEAR(got[i + 1], words[i], tolerance) << "word " << i + 1;
}

// A closed 2D polyline: the circle through its first vertex about its
// centroid, with the parameter value of key 41 as its extra word.
TEST_F(WholeElement, AClosedOutlineBecomesTheCircleAboutItsCentroid)
{
    const Words square = parse("( 10008 0 0 10 0 10 10 0 10 )");
    ASSERT_EQ(bqc010(square.data(), 0, out.data(), 20000, &written), 0);
    expectWords(result(), 10010, {0, 0, 5, 5, std::sqrt(50.0), 0.25});
}

// A straight 3D segment: the arc through its ends and the point 500 off its
// middle along chord x Z of the work plane. Centre (5, y) with
// 25 + y^2 = (500 - y)^2: y = 249.975, radius 250.025; normal
// (third - start) x (end - start) = -Z.
TEST_F(WholeElement, AStraightSegmentBecomesTheArcThroughItsEndsOnTheWorkPlane)
{
    viewWindow();
    const Words segment = parse("( 5 0 0 0 10 0 0 )");
    ASSERT_EQ(bqc010(segment.data(), 1, out.data(), 20000, &written), 0);
    expectWords(result(), 11, {0, 0, 0, 10, 0, 0, 5, 249.975, 0, 250.025, 0, 0, -1, 0.25});
    // Without a view window a straight element has no plane to bend in.
    awUnregisterWin(1);
    awCurWin = 0;
    EXPECT_EQ(bqc010(segment.data(), 0, out.data(), 20000, &written), 2);
}

// A 3-point polyline whose middle point lies off its chord: the arc
// through the three points; 2D at 45 degrees, where the offset of the Part
// runs along the chord, the perpendicular one: mid (5, 5) + 0.1 (-10, 10).
TEST_F(WholeElement, OpenCurvesBecomeArcsThroughAThirdPoint)
{
    const Words bent = parse("( 6 0 0 0 5 5 0 10 0 0 )");
    ASSERT_EQ(bqc010(bent.data(), 0, out.data(), 20000, &written), 0);
    expectWords(result(), 11, {0, 0, 0, 10, 0, 0, 5, 0, 0, 5, 0, 0, -1, 0.25});

    const Words diagonal = parse("( 10005 0 0 10 10 )");
    ASSERT_EQ(bqc010(diagonal.data(), 0, out.data(), 20000, &written), 0);
    const Words arc = result();
    ASSERT_EQ(arc.size(), 9u);
    EXPECT_EQ(lowOf(arc.data()), 10011);
    // The centre is equidistant from both ends and the third point (4, 6).
    const double cx = arc[5], cy = arc[6], r = std::fabs(arc[7]);
    EXPECT_NEAR(std::hypot(cx, cy), r, 1e-6);
    EXPECT_NEAR(std::hypot(10 - cx, 10 - cy), r, 1e-6);
    EXPECT_NEAR(std::hypot(4 - cx, 6 - cy), r, 1e-6);
    EXPECT_DOUBLE_EQ(arc[8], 0.25);
}

TEST_F(WholeElement, RefusedKinds)
{
    struct Case {
        const char* text;
        int32_t arc, bezier;
    };
    const Case cases[] = {
        {"( 10 2 0 0 0 0 0 2 0 0 1 0.01 )", 1, 0},
        {"( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 0.01 )", 1, 0},
        {"( 16 0.01 i:1:0 0 0 0 1 1 0 2 1 0 3 0 0 )", 0, 1},
        {"( 17 0.01 i:1:0 0 0 0 1 1 0 2 1 0 0 0 0 )", 0, 1},
        {"( 2 1 2 0 3 4 0 )", 1, 1},
        {"( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 )", 1, 1},
    };
    for (const Case& c : cases) {
        const Words e = parse(c.text);
        if (c.arc == 1) {
            EXPECT_EQ(bqc010(e.data(), 0, out.data(), 20000, &written), 1) << c.text;
        }
        if (c.bezier == 1) {
            EXPECT_EQ(bqc017(e.data(), out.data(), 20000, &written), 1) << c.text;
        }
    }
}

// Circles and arcs go through the curve library's direct conversion; the
// extra word (the circle's last word, a 2D arc's key 41) goes first.
TEST_F(WholeElement, CirclesAndArcsBecomeBezierCurvesDirectly)
{
    for (const char* text : {"( 10 2 0 0 0 0 0 2 0 0 1 0.01 )", "( 10011 2 0 0 2 0 0 2 0.02 )"}) {
        const Words e = parse(text);
        ASSERT_EQ(bqc017(e.data(), out.data(), 20000, &written), 0) << text;
        Words direct(20000);
        int32_t n = 0;
        ASSERT_EQ(amsCurvesToBezier(e.data(), int32_t(e.size()), direct.data(), 20000, &n), 0);
        direct.resize(size_t(n));
        direct[1] = lowOf(e.data()) == 10 ? 0.01 : 0.25;
        EXPECT_EQ(result(), direct) << text;
    }
}

// Other curves through their coarse expansion: an open polyline gives the
// open spline through its points.
TEST_F(WholeElement, APolylineBecomesTheSplineThroughItsPoints)
{
    const Words e = parse("( 6 0 0 0 1 0 0 1 1 0 )");
    ASSERT_EQ(bqc017(e.data(), out.data(), 20000, &written), 0);
    const double points[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    Words spline(20000);
    int32_t n = 0;
    ASSERT_EQ(amcOpenSpline(3, points, 3, spline.data(), 20000, &n), 0);
    spline.resize(size_t(n));
    spline[1] = 0.25;
    EXPECT_EQ(result(), spline);
}

TEST(ExtraWord, ByKindAsStored)
{
    struct Case {
        const char* text;
        int32_t result;
        double extra;
    };
    const Case cases[] = {
        {"( 10 2 0 0 0 0 0 2 0 0 1 0.01 )", 0, 0.01},
        {"( 16 0.03 i:1:0 0 0 0 1 1 0 2 1 0 3 0 0 )", 0, 0.03},
        {"( 10011 2 0 0 2 0 0 2 0.02 )", 1, 0},
        {"( 5 1 1 0 2 3 0 )", 1, 0},
    };
    for (const Case& c : cases) {
        const Words e = parse(c.text);
        double extra = -1;
        EXPECT_EQ(bqcExtraWord(e.data(), highOf(e.data()), &extra), c.result) << c.text;
        EXPECT_EQ(extra, c.extra) << c.text;
    }
}

// 折れ線化 expands at 16 times the base chord tolerance and puts it back.
TEST_F(WholeElement, APolylineOfACurveAtTheCoarseTolerance)
{
    double base = 0;
    agGetRealOption(101, &base);
    const Words segment = parse("( 5 1 1 0 2 3 0 )");
    EXPECT_EQ(bqToPolyline(segment.data(), out.data(), 20000, &written), 1);

    const Words arc = parse("( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 1 )");
    ASSERT_EQ(bqToPolyline(arc.data(), out.data(), 20000, &written), 0);
    Words expected(20000);
    int32_t n = 0;
    ASSERT_EQ(agSetRealOption(101, base * 16), 0);
    ASSERT_EQ(agExpand(arc.data(), int32_t(arc.size()), expected.data(), 20000, &n), 0);
    agSetRealOption(101, base);
    expected.resize(size_t(n));
    EXPECT_EQ(result(), expected);
    EXPECT_EQ(lowOf(expected.data()), 6);

    // A failed expansion (no room) puts the tolerance back too.
    EXPECT_EQ(bqToPolyline(arc.data(), out.data(), 2, &written), 2);
    double after = 0;
    agGetRealOption(101, &after);
    EXPECT_EQ(after, base);
}

// An element decomposed into the primitives of its expansion, the bracket
// in force before it left out of the result; the attribute stack as it was.
TEST_F(WholeElement, DecompositionGivesThePrimitivesWithoutBrackets)
{
    load("( 137 i:2:0 ) ( 75 i:1:3 ) ( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) ) ( 138 i:0:0 )");
    const int32_t depth = a7AttrDepth();
    const int32_t at = bqClassTable.words[1];
    ASSERT_EQ(lowOf(bqEditState.stream + at), 22);
    ASSERT_EQ(bqagpg(bqEditState.stream, length(), at, out.data(), 20000, &written), 0);
    EXPECT_EQ(a7AttrDepth(), depth);
    Words expanded(20000);
    int32_t n = 0;
    ASSERT_EQ(agExpand(bqEditState.stream + at, highOf(bqEditState.stream + at) + 1, expanded.data(), 20000, &n), 0);
    expanded.resize(size_t(n));
    EXPECT_EQ(result(), expanded);
    for (int32_t p = 0; p < written; p += highOf(&out[size_t(p)]) + 1) {
        EXPECT_NE(lowOf(&out[size_t(p)]), 137);
        EXPECT_NE(lowOf(&out[size_t(p)]), 138);
    }
    // An index past the stream is refused.
    EXPECT_EQ(bqagpg(bqEditState.stream, length(), length(), out.data(), 20000, &written), 3);
}

TEST(LeastCount, TheWordsAnEditorReads)
{
    using kv::transform::bqHoldsLeastCount;
    static_assert(bqHoldsLeastCount(2, 3) && !bqHoldsLeastCount(2, 2));
    static_assert(bqHoldsLeastCount(10002, 2) && !bqHoldsLeastCount(10002, 1));
    static_assert(bqHoldsLeastCount(3, 6) && !bqHoldsLeastCount(3, 5) && !bqHoldsLeastCount(10003, 3));
    static_assert(bqHoldsLeastCount(148, 4) && !bqHoldsLeastCount(148, 3) && bqHoldsLeastCount(10148, 3));
    static_assert(!bqHoldsLeastCount(140, 0) && !bqHoldsLeastCount(2, -1) && !bqHoldsLeastCount(177, 9));
}

}  // namespace convert_cases
