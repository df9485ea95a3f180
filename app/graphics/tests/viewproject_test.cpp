// Point projection, depth clipping of lines and faces, section faces.
#include <algorithm>
#include <random>
#include <string>

#include "eval_fixture.h"

namespace {

using namespace evaltest;

// Checks the step from element records in space to what a view shows, with small streams whose
// results can be worked out by hand. Points and directions go straight through the projection
// functions. Lines and faces are first cut at an upper and a lower depth, then divided by depth if
// the view is a perspective one. In the plan view used here x and y pass through unchanged and z
// is the depth, so cut positions follow from the input by proportion. View type, depth mode and
// culling reach ae3l and ae3m through useOptions, which therefore has to run before them, while
// ae3gmm takes its options as an argument.
class ViewProjection : public EvalTest {};

TEST_F(ViewProjection, PerspectiveFactorIsSymmetricInDepthAndLargeOnTheEyePlane)
{
    const double d = 10;
    const double pts[9] = {1, 1, -0.5, 1, 1, 0.5, 1, 1, 0};
    double xy[6], depth[3];
    ASSERT_EQ(aeProjectPoints(3, kViewPerspective, kPlan, d, pts, 3, xy, depth), 0);
    EXPECT_DOUBLE_EQ(xy[0], 2 * d);
    EXPECT_DOUBLE_EQ(xy[2], 2 * d);
    EXPECT_DOUBLE_EQ(xy[4], -d / 0.001);
    EXPECT_DOUBLE_EQ(depth[0], -0.5);  // the depth itself never changes
    double triples[9];
    // The triple form gives the same x and y but keeps the depth beside them: index 1 is the first
    // point's y, index 5 the second point's depth.
    ASSERT_EQ(aeProjectPoints3(3, kViewPerspective, kPlan, d, pts, 3, triples), 0);
    EXPECT_DOUBLE_EQ(triples[1], 2 * d);
    EXPECT_DOUBLE_EQ(triples[5], 0.5);
}

// With one point, type 7 fails with 3, yet the outputs already hold the parallel projection. With
// no points the same type succeeds and azerr stays 0, so an empty call never reports a bad type.
TEST_F(ViewProjection, RefusedTypesLeaveTheParallelResultAndEmptyInputsSucceed)
{
    const double p[3] = {3, 4, 5};
    double xy[2], depth[1];
    azerr = 0;
    EXPECT_EQ(aeProjectPoints(3, 7, kPlan, 10, p, 1, xy, depth), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(xy[0], 3);
    EXPECT_EQ(depth[0], 5);
    azerr = 0;
    EXPECT_EQ(aeProjectPoints(3, 7, kPlan, 10, p, 0, xy, depth), 0);
    EXPECT_EQ(aeProjectPoints3(3, 9, kPlan, 10, p, 0, xy), 0);
    EXPECT_EQ(aePerspective3(0, 10, p, 0, xy), 0);
    EXPECT_EQ(azerr, 0);
}

TEST_F(ViewProjection, DirectionsMustLieInTheScreenPlane)
{
    struct Case {
        double v[3];
        int32_t status;
        double x, y;
    };
    // The depth component is squared before it is compared: 2e-6 gives 4e-12 and is refused, 5e-7
    // gives 2.5e-13 and passes. A refused direction keeps its raw screen components instead of
    // being made unit.
    const Case cases[] = {
        {{1, 0, 2e-6}, 3, 1, 0},   // (D·v)² = 4e-12 above tol²·1e-6
        {{1, 0, 5e-7}, 0, 1, 0},   // 2.5e-13: accepted
        {{3, 4, 0}, 0, 0.6, 0.8},  // made unit
        {{5e-7, 0, 0}, 3, 5e-7, 0},  // perpendicular to the screen: raw components stay
    };
    for (const Case& c : cases) {
        double out[2];
        EXPECT_EQ(aeProjectDirections(kPlan, c.v, 1, out), c.status) << c.v[0] << " " << c.v[2];
        EXPECT_DOUBLE_EQ(out[0], c.x);
        EXPECT_DOUBLE_EQ(out[1], c.y);
    }
    // The ones before a refused direction are unit already.
    const double two[6] = {3, 4, 0, 2, 0, 1};
    // The first direction becomes (0.6, 0.8). The second has a depth component of 1, so the call
    // fails there and its x stays 2 instead of becoming 1.
    double out[4];
    EXPECT_EQ(aeProjectDirections(kPlan, two, 2, out), 3);
    EXPECT_DOUBLE_EQ(out[0], 0.6);
    EXPECT_DOUBLE_EQ(out[2], 2);
}

// Unlike aeProjectPoints this division is not symmetric in depth. Depth -2 gives the factor 10 / 2
// = 5, while depth 0 and depth 3 both get 10 × 1e12, which throws the point far out of the picture
// but keeps its direction. The third value stays the undivided depth.
TEST_F(ViewProjection, PerspectiveDivisionTakesNegativeDepthsAsVisible)
{
    const double in[9] = {1, 2, 0, 1, 2, -2, 1, 2, 3};
    double out[9];
    ASSERT_EQ(aePerspective3(kViewPerspective, 10, in, 3, out), 0);
    EXPECT_DOUBLE_EQ(out[0], 10 * 1e12);  // depth 0: d × 1e12
    EXPECT_DOUBLE_EQ(out[1], 20 * 1e12);
    EXPECT_DOUBLE_EQ(out[3], 5);  // −d / z
    EXPECT_DOUBLE_EQ(out[5], -2);
    EXPECT_DOUBLE_EQ(out[6], 10 * 1e12);  // behind the eye
    EXPECT_EQ(aePerspective3(kViewParallel, 10, in, 3, out), 0);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(aePerspective3(5, 10, in, 3, out), 3);
}

// ---- lines ----

class LineClipping : public EvalTest {
protected:
    // Runs one line element through ae3l in the plan view with eye distance 0 and returns just the
    // words it wrote. A failure also returns an empty stream, so a test has to look at status to
    // tell it from a line that was clipped away.
    Words clip(const std::string& element, double upper, double lower, int32_t mode, int32_t capacity = 64)
    {
        useOptions(kViewParallel, mode);
        const Words e = parse(element);
        const DepthRange r{upper, lower};
        Words out(capacity);
        int32_t len = -1;
        status = ae3l(kPlan, 0, &r, e.data(), out.data(), capacity, &len);
        out.resize(status == 0 ? len : 0);
        return out;
    }
    // The result of the last clip call.
    int32_t status = 0;
};

// The depth runs from -10 to 10 while x runs from 0 to 20. Depth -5 is reached after a quarter of
// the way, at x = 5, and depth 5 after three quarters, at x = 15.
TEST_F(LineClipping, KeepsWhatLiesBetweenTheBounds)
{
    const Words out = clip("( 5 0 0 -10 20 0 10 )", 5, -5, 1);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, parse("( 5 5 0 -5 15 0 5 )"));
}

// Mode 2 gives the point where the same line meets the upper bound, x = 15 at depth 5. The
// crossing of the lower bound at x = 5 leaves nothing.
TEST_F(LineClipping, SectionModeKeepsTheCrossingAsAWrappedPoint)
{
    const Words out = clip("( 5 0 0 -10 20 0 10 )", 5, -5, 2);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, parse("( 68 i:5:0 ( 2 15 0 5 ) )"));
}

// The edge from (10, 0, 0) to (10, 10, 10) is cut at (10, 5, 5) and the third edge lies wholly at
// depth 10. The implied edge back to the start enters the range at (0, 5, 5). It leaves as a
// record of its own and is not joined to the first piece, although both touch (0, 0, 0).
TEST_F(LineClipping, ClosedPolylineWithoutRepeatedStartKeepsItsClosingEdge)
{
    const Words out = clip("( 8 0 0 0 10 0 0 10 10 10 0 10 10 )", 5, -100, 1);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, parse("( 6 0 0 0 10 0 0 10 5 5 ) ( 5 0 5 5 0 0 0 )"));
}

// Code 7 carries a vector after each point, and a line kept whole leaves as code 6 with the points
// alone. In perspective the first point is multiplied by 10 / 2 = 5 and the second by 10 / 4 =
// 2.5, and their depths stay.
TEST_F(LineClipping, WholeLinesLoseTheirVectorsAndPerspectiveDividesThem)
{
    EXPECT_EQ(clip("( 7 1 2 3 0 0 1 4 5 6 0 0 1 )", 10, -10, 1), parse("( 6 1 2 3 4 5 6 )"));
    useOptions(kViewPerspective, 1);
    const Words e = parse("( 5 1 2 -2 4 6 -4 )");
    const DepthRange r{10, -10};
    Words out(16);
    int32_t len = 0;
    ASSERT_EQ(ae3l(kPlan, 10, &r, e.data(), out.data(), 16, &len), 0);
    out.resize(len);
    EXPECT_EQ(out, parse("( 5 5 10 -2 10 15 -4 )"));
}

TEST_F(LineClipping, OutsideTheRangeOrNoRoom)
{
    EXPECT_TRUE(clip("( 5 0 0 6 1 0 7 )", 5, -5, 1).empty());
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(clip("( 5 0 0 0 1 0 0 )", 5, -5, 4).empty());  // depth mode 4 shows nothing
    EXPECT_TRUE(clip("( 66 0 0 0 0 1 0 1 0 0 0 1 0 )", 5, -5, 1).empty());  // quad strips give nothing
    // A two-point line takes a header and six values, seven words in all, so a capacity of 6 is
    // one word short.
    clip("( 5 0 0 0 1 0 0 )", 5, -5, 1, 6);
    EXPECT_EQ(status, 1);
    clip("( 5 0 0 -10 20 0 10 )", 5, -5, 1, 6);  // the clipped piece does not fit either
    EXPECT_EQ(status, 1);
}

// A perspective line is the parallel one divided record by record, whether
// it is kept whole, cut or dropped, and whatever room the output has.
TEST_F(LineClipping, PerspectiveIsTheParallelResultDivided)
{
    // The fixed seed makes each run try the same lines. Depths reach from -20 to 20 against bounds
    // of 8 and -8, so lines are kept, cut and dropped, and depths on both sides of the eye plane
    // occur.
    std::mt19937 gen(12);
    std::uniform_real_distribution<double> c(-20, 20);
    const DepthRange r{8, -8};
    for (int i = 0; i < 400; ++i) {
        const int32_t code = i % 3 == 0 ? 5 : i % 3 == 1 ? 6 : 8;
        // Code 5 is a single segment and takes two points; the polylines get two to six.
        const int32_t points = code == 5 ? 2 : 2 + i % 5;
        std::string text = "( " + std::to_string(code);
        for (int k = 0; k < 3 * points; ++k) text += " " + std::to_string(c(gen));
        const Words e = parse(text + " )");
        // Capacities run from 1 to 40 words, while the longest input takes 19, so both the full
        // output and the fitting one come up.
        const int32_t capacity = 1 + i % 40;
        useOptions(kViewParallel, 1);
        Words flat(size_t(capacity) + 8, -1.0);
        int32_t flatLen = -1;
        const int32_t flatStatus = ae3l(kPlan, 10, &r, e.data(), flat.data(), capacity, &flatLen);
        useOptions(kViewPerspective, 1);
        Words seen(size_t(capacity) + 8, -1.0);
        int32_t seenLen = -1;
        const int32_t seenStatus = ae3l(kPlan, 10, &r, e.data(), seen.data(), capacity, &seenLen);
        SCOPED_TRACE(text + " in " + std::to_string(capacity));
        if (flatStatus != 0) {
            // No room for the whole parallel record; the view may still
            // have room for what is left of it.
            EXPECT_TRUE(seenStatus == 1 || seenStatus == 0) << seenStatus;
            EXPECT_LE(seenLen, capacity);
            continue;
        }
        ASSERT_EQ(seenStatus, 0);
        ASSERT_EQ(seenLen, flatLen);
        // Steps from record to record by the count in each parallel header. Header words must
        // agree exactly, since the division changes coordinates but neither codes nor counts. A
        // dropped line has length 0 and skips the loop.
        for (int32_t at = 0; at < flatLen;) {
            const int32_t n = kv::db::headerCount(&flat[size_t(at)]);
            ASSERT_EQ(seen[size_t(at)], flat[size_t(at)]);
            Words divided(static_cast<size_t>(n));
            // The pieces hold plain x, y, z triples, so a third of the value count is the number
            // of points.
            ASSERT_EQ(aePerspective3(kViewPerspective, 10, &flat[size_t(at) + 1], n / 3, divided.data()), 0);
            EXPECT_EQ(Words(seen.begin() + at + 1, seen.begin() + at + 1 + n), divided);
            at += n + 1;
        }
    }
}

TEST_F(LineClipping, IgnoringTheDepthRangeKeepsEverything)
{
    // With the flag set the line that is otherwise cut to x 5 to 15 comes back whole, although its
    // ends lie at depths -10 and 10.
    aeIgnoreDepthRange = 1;
    EXPECT_EQ(clip("( 5 0 0 -10 20 0 10 )", 5, -5, 1), parse("( 5 0 0 -10 20 0 10 )"));
}

// ---- faces ----

class FaceClipping : public EvalTest {
protected:
    // ae3m in a plan view; scratch collects section segments of polyhedra.
    Words clip(const std::string& face, double upper, double lower, int32_t mode, int32_t polyhedron = 0,
               int32_t cull = 0, int32_t projection = 1)
    {
        // ae3m takes no options argument, so the projection, depth mode and culling have to be set
        // before the call.
        useOptions(projection, mode, cull);
        const Words f = parse(face);
        const DepthRange r{upper, lower};
        Words out(256);
        scratch.assign(64, 0);
        int32_t len = 0, used = 0;
        status = ae3m(polyhedron, kPlan, 10, &r, f.data(), out.data(), 256, &len, scratch.data(), 64, &used, 0);
        // Shrinks scratch to the words ae3m reported, so its size tells a test how much section
        // data was collected, even if the returned stream is empty.
        scratch.resize(used);
        out.resize(status == 0 ? len : 0);
        return out;
    }
    // The y range of the points of every face piece of a stream.
    static void yRange(const Words& w, double* lo, double* hi)
    {
        *lo = 1e9, *hi = -1e9;
        // Walks the stream by record counts and skips records that are not faces. Without any face
        // the bounds stay at 1e9 and -1e9, so the low one is above the high one.
        for (size_t p = 0; p < w.size(); p += count(&w[p]) + 1) {
            if (code(&w[p]) != 25 && code(&w[p]) != 26) continue;
            // The word after the face header describes the first contour, with the number of
            // values in its high half. Coordinates start one word later, which puts the first y at
            // p + 3. The step of 3 fits vertices without texture values, and further contours are
            // not read.
            for (int32_t i = 0; i < high(&w[p + 1]) / 3; ++i) {
                *lo = std::min(*lo, w[p + 3 + 3 * i]);
                *hi = std::max(*hi, w[p + 3 + 3 * i]);
            }
        }
    }
    // Section segments collected by the last clip call, four values for each.
    Words scratch;
    int32_t status = 0;
};

// The face z = y − 10 over x in [0, 10], y in [0, 20].
const char* const kSlope = "( 26 ( 8 0 0 -10 10 0 -10 10 20 10 0 20 10 ) )";

TEST_F(FaceClipping, KeepsThePartBetweenTheBoundsForEveryUpperBound)
{
    struct Case {
        double upper, lower, yLow, yHigh;
    };
    // As z is y - 10, each bound maps to y by adding 10: bounds of 2 and -2 give y from 8 to 12.
    // The second range lies wholly below zero and the third wholly above it, so neither bound may
    // be taken relative to depth 0.
    for (const Case c : {Case{2, -2, 8, 12}, Case{-3, -7, 3, 7}, Case{9, 0.5, 10.5, 19}}) {
        const Words out = clip(kSlope, c.upper, c.lower, 1);
        ASSERT_EQ(status, 0);
        ASSERT_FALSE(out.empty()) << c.upper;
        EXPECT_EQ(code(out.data()), 26) << "a face without normal leaves as 26 pieces";
        double lo, hi;
        yRange(out, &lo, &hi);
        EXPECT_NEAR(lo, c.yLow, 1e-9) << "U = " << c.upper;
        EXPECT_NEAR(hi, c.yHigh, 1e-9) << "U = " << c.upper;
    }
}

TEST_F(FaceClipping, BitFourAlsoKeepsWhatLiesBeyondTheUpperBound)
{
    // Mode 5 is bit 1 plus bit 4. The part between the bounds covers y 8 to 12 and the part above
    // covers 12 to 20, and they leave as two faces, not one joined.
    const Words out = clip(kSlope, 2, -2, 5);
    double lo, hi;
    yRange(out, &lo, &hi);
    EXPECT_NEAR(lo, 8, 1e-9);
    EXPECT_NEAR(hi, 20, 1e-9);
    EXPECT_EQ(codes(out), (std::vector<int32_t>{26, 26}));
}

TEST_F(FaceClipping, SectionModeGivesTheSegmentOnTheUpperBound)
{
    const char* square = "( 26 ( 8 0 0 0 10 0 0 10 10 10 0 10 10 ) )";
    Words out = clip(square, 5, -5, 2);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(codes(out), std::vector<int32_t>{5});
    // The order of the two ends is left open, so the x values are compared as a minimum and a
    // maximum. On this face z equals y, so the cut at depth 5 lies at y = 5, and the depth itself
    // must be exactly the bound.
    const double a[3] = {out[1], out[2], out[3]}, b[3] = {out[4], out[5], out[6]};
    EXPECT_NEAR(std::min(a[0], b[0]), 0, 1e-9);
    EXPECT_NEAR(std::max(a[0], b[0]), 10, 1e-9);
    for (const double* p : {a, b}) {
        EXPECT_NEAR(p[1], 5, 1e-9);
        EXPECT_EQ(p[2], 5);
    }
    aePieceWrapFlag = 1;
    out = clip(square, 5, -5, 2);
    // The wrapper adds its header and one word to the seven words of the segment, which makes
    // nine. The size is checked first because the lines below index into the stream.
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(code(&out[0]), 68);
    EXPECT_EQ(count(&out[0]), 8);
    EXPECT_EQ(low(&out[1]), 25);
    EXPECT_EQ(code(&out[2]), 5);
}

TEST_F(FaceClipping, FacesParallelToTheDepthPlanesStayOrGoWhole)
{
    EXPECT_EQ(clip("( 25 ( 8 0 0 1 1 0 1 1 1 1 ) 0 0 1 )", 5, -5, 1),
              parse("( 25 ( 8 0 0 1 1 0 1 1 1 1 ) 0 0 1 )"));
    EXPECT_TRUE(clip("( 25 ( 8 0 0 9 1 0 9 1 1 9 ) 0 0 1 )", 5, -5, 1).empty());
}

TEST_F(FaceClipping, BackFacesOfPolyhedraAreCulledButStillCut)
{
    // Normal pointing down (away from the viewer): a back face.
    const char* below = "( 25 ( 8 0 0 0 0 10 0 10 10 0 ) 0 0 -1 )";
    EXPECT_TRUE(clip(below, 5, -5, 1, 1, 2).empty());
    EXPECT_FALSE(clip(below, 5, -5, 1, 0, 2).empty()) << "only polyhedron faces are culled";
    EXPECT_FALSE(clip(below, 5, -5, 1, 1, 0).empty()) << "only culling views cull";
    // A side face turned away that crosses U: its pieces go, its section stays.
    const char* side = "( 25 ( 8 0 0 0 0 0 10 10 0 10 10 0 0 ) 0 -1 -0.0000001 )";
    // The face stands on y = 0 and its normal leans very slightly away from the viewer. It yields
    // no piece, but its cut at depth 5 is still stored as one segment of four values, which the
    // section face of the polyhedron needs to close.
    const Words out = clip(side, 5, -5, 1, 1, 2);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(scratch.size(), 4u);
}

TEST_F(FaceClipping, PerspectivePiecesAreDividedAndFacesWithMoreValuesKeepTheirFormat)
{
    Words out = clip("( 25 ( 8 1 1 -2 2 1 -2 2 2 -2 ) 0 0 1 )", 5, -5, 1, 0, 0, kViewPerspective);
    ASSERT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(out[2], 5);  // 1 × 10 / 2
    // Texture coordinates ride along with the vertices of a whole face.
    out = clip("( 25 ( 14 0 0 0 0.5 0.5  1 0 0 1 0  1 1 0 1 1 ) 0 0 1 )", 5, -5, 1);
    ASSERT_EQ(status, 0);
    // Format 14 has five values a vertex, so the first texture value follows x, y and z at index
    // 5. Two header words, fifteen vertex values and the three of the normal make 20.
    EXPECT_EQ(low(&out[1]), 14);
    EXPECT_EQ(out[5], 0.5);
    EXPECT_EQ(out.size(), 20u);
}

TEST_F(FaceClipping, UnknownVertexFormatsAndDamagedFacesAreRefused)
{
    clip("( 25 ( 10 0 0 0 1 0 0 1 1 0 ) 0 0 1 )", 5, -5, 1);
    EXPECT_EQ(status, 5);
    clip("( 25 i:8:30 0 0 0 )", 5, -5, 1);  // values past the record
    EXPECT_EQ(status, 2);
}

TEST_F(ViewProjection, ImageAreaNeedsThreeUsablePoints)
{
    const double square[12] = {0, 0, -1, 1, 0, -1, 1, 1, -1, 0, 1, -1};
    double area = 0;
    EXPECT_EQ(aeImageArea(kViewParallel, 10, square, 4, &area), 0);
    EXPECT_DOUBLE_EQ(area, 2);  // twice the area, counter-clockwise
    // At depth -1 the factor is 10, so the unit square becomes 10 by 10 and twice its area is 200.
    // Points at depth 0 do not count as usable in perspective, which leaves the flat triangle with
    // none.
    EXPECT_EQ(aeImageArea(kViewPerspective, 10, square, 4, &area), 0);
    EXPECT_DOUBLE_EQ(area, 200);
    const double flat[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    EXPECT_EQ(aeImageArea(kViewPerspective, 10, flat, 3, &area), 9);
    EXPECT_EQ(aeImageArea(kViewParallel, 10, square, 2, &area), 9);
}

// ---- section faces ----

// A cube [0, 10]³ as a polyhedron of faces with outward normals.
const char* const kCube =
    "( 39 ( 25 ( 8 0 0 0 0 10 0 10 10 0 10 0 0 ) 0 0 -1 )"
    "     ( 25 ( 8 0 0 10 10 0 10 10 10 10 0 10 10 ) 0 0 1 )"
    "     ( 25 ( 8 0 0 0 10 0 0 10 0 10 0 0 10 ) 0 -1 0 )"
    "     ( 25 ( 8 0 10 0 0 10 10 10 10 10 10 10 0 ) 0 1 0 )"
    "     ( 25 ( 8 0 0 0 0 0 10 0 10 10 0 10 0 ) -1 0 0 )"
    "     ( 25 ( 8 10 0 0 10 10 0 10 10 10 10 0 10 ) 1 0 0 ) )";

TEST_F(ViewProjection, ACutCubeShowsOneSquareSectionFace)
{
    struct Case {
        int32_t mode;
        double depth;
    };
    // The lower bound of -100 lies below the cube, so just the upper one cuts it. Modes 1 and 3
    // leave the section at its true depth 5, modes 2 and 6 move it to depth 0.
    for (const Case c : {Case{1, 5}, Case{3, 5}, Case{2, 0}, Case{6, 0}}) {
        const Words in = parse(kCube);
        const DepthRange r{5, -100};
        const ViewOptions o = options(kViewParallel, c.mode);
        Words out(1000);
        int32_t len = 0;
        ASSERT_EQ(ae3gmm(kPlan, 0, &r, &o, 1, in.data(), static_cast<int32_t>(in.size()), out.data(), 1000, &len), 0);
        out.resize(len);
        // The section face comes last, at the close of the polyhedron.
        size_t last = 0;
        for (size_t p = 0; p < out.size(); p += count(&out[p]) + 1) last = p;
        ASSERT_EQ(code(&out[last]), 25) << "mode " << c.mode;
        ASSERT_EQ(high(&out[last + 1]), 12);
        double xs[2] = {1e9, -1e9}, ys[2] = {1e9, -1e9};
        for (int i = 0; i < 4; ++i) {
            const double* p = &out[last + 2 + 3 * i];
            xs[0] = std::min(xs[0], p[0]), xs[1] = std::max(xs[1], p[0]);
            ys[0] = std::min(ys[0], p[1]), ys[1] = std::max(ys[1], p[1]);
            EXPECT_EQ(p[2], c.depth) << "mode " << c.mode;
        }
        EXPECT_NEAR(xs[0], 0, 1e-9);
        EXPECT_NEAR(xs[1], 10, 1e-9);
        EXPECT_NEAR(ys[0], 0, 1e-9);
        EXPECT_NEAR(ys[1], 10, 1e-9);
        // Behind the header, the contour word and twelve coordinates comes the normal, at last +
        // 14 to last + 16. It points at the viewer.
        EXPECT_EQ(out[last + 14], 0);
        EXPECT_EQ(out[last + 16], 1);
    }
}

TEST_F(ViewProjection, SectionFacesRestoreTheKernelToleranceOnEveryExit)
{
    // Four segments as x, y pairs, laid end to end around a unit square. The face made from them
    // takes 17 words: two headers, twelve coordinates and a normal.
    const double segs[16] = {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0};
    const DepthRange r{5, -5};
    useOptions(kViewParallel, 1);
    // Sets a tolerance of its own so that a value left behind by ae3dan would show up in the reads
    // after the success, the full output and the failed tracing.
    m_a6z7es(0.002);
    double out[64], tol = 0;
    int32_t written = 0;
    EXPECT_EQ(ae3dan(kViewParallel, 0, &r, segs, 16, out, 64, &written), 0);
    EXPECT_EQ(written, 17);
    m_a6z7eg(&tol);
    EXPECT_EQ(tol, 0.002);
    EXPECT_EQ(ae3dan(kViewParallel, 0, &r, segs, 16, out, 10, &written), 1);  // no room for the face
    m_a6z7eg(&tol);
    EXPECT_EQ(tol, 0.002);
    // A loop tracing that fails: its failure comes back.
    kv::graphics::GraphicsEvalHooks failing = kv::graphics::graphicsEvalHooks();
    // The struct starts as a copy of the current hooks, so the loop tracing alone is replaced and
    // the rest keeps working.
    failing.a8lglp2 = [](const double*, int32_t, double*, int32_t, int32_t* traced) -> int32_t {
        *traced = 0;
        return kv::fail(9);
    };
    kv::graphics::setGraphicsEvalHooks(&failing);
    EXPECT_EQ(ae3dan(kViewParallel, 0, &r, segs, 16, out, 64, &written), 9);
    m_a6z7eg(&tol);
    EXPECT_EQ(tol, 0.002);
}

}  // namespace
