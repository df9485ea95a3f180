// The 2.5D builders of the JWC and JWW imports: arc records, heights of line
// figures and walls, pipes, columns and helices, spheres, filled polygons
// and filled arcs, and the raise plane. eps 0.001.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/stream.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"
#include "importfig_fixture.h"
#include "kvtest/solidcheck.h"

namespace importfig_heights {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;
using Words = std::vector<double>;

// A table of 2.5D points: key, x, y and the values of each.
struct Table {
    // The values of the points stand in one list without offsets: those of point i begin after the
    // sum of the counts before it. A test that replaces values must keep counts in step.
    std::vector<int32_t> keys, counts;
    std::vector<double> pos, values;
    Table& add(int32_t key, double x, double y, std::vector<double> v)
    {
        keys.push_back(key);
        pos.push_back(x);
        pos.push_back(y);
        counts.push_back(int32_t(v.size()));
        values.insert(values.end(), v.begin(), v.end());
        return *this;
    }
    int32_t n() const { return int32_t(keys.size()); }
};

class Heights : public importfig_test::Builders {
protected:
    // The wall face switch is set through a free function and outlives a test. It is turned off
    // before each test, whatever ran earlier, and again afterwards, so that a test that turns it
    // on does not affect others.
    void SetUp() override
    {
        Builders::SetUp();
        a8j2SetWallFaces(0);
    }
    void TearDown() override
    {
        a8j2SetWallFaces(0);
        Builders::TearDown();
    }
};

// Asks for layer 1, the key of the points that are meant to match. On failure out keeps its 4000
// words, because written may not have been set.
int32_t arcHeights(const ArcParams& a, const Table& t, Words* out, int32_t* matched, double base = 0)
{
    out->assign(4000, 0.0);
    int32_t written = -1;
    const int32_t st = ArcHeights(1, base, &a, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), t.n(),
                                  matched, out->data(), 4000, &written);
    if (st == 0) out->resize(size_t(written));
    return st;
}

// ---- arc records ------------------------------------------------------------------

TEST_F(Heights, ArcRecordsHaveTheirSizesAndPoints)
{
    ArcParams half{2, 3, 7, 5, 1, 0, 0, M_PI};
    Words out(20, -9.0);
    int32_t written = 0;
    ASSERT_EQ(ArcRecord(&half, out.data(), 15, &written), 0);
    EXPECT_EQ(written, 15);
    EXPECT_EQ(headerCode16(out.data()), 11);
    EXPECT_EQ(headerCount(out.data()), 14);
    // Behind the header come the start (2 + 5, 3, 7), the end (2 - 5, 3, 7), the centre, the
    // radius, the normal and a closing 1. The room of 15 words given above is exactly enough.
    const double expect[15] = {0, 7, 3, 7, -3, 3, 7, 2, 3, 7, 5, 0, 0, 1, 1};
    for (int i = 1; i < 15; ++i) EXPECT_NEAR(out[size_t(i)], expect[i], 1e-9) << i;
    EXPECT_EQ(out[15], -9.0);

    Words small(20, -9.0);
    written = -1;
    // One word less than the record needs. The refusal comes before anything is stored: both the
    // buffer and written keep their old contents, and azerr repeats the status.
    EXPECT_EQ(ArcRecord(&half, small.data(), 14, &written), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(written, -1);
    for (double v : small) EXPECT_EQ(v, -9.0);

    // A full ellipse of half the first radius, and a negative radius kept.
    ArcParams oval{0, 0, 0, -4, 0.5, 0, 1, 1};
    // Equal start and end angles stand for a full turn, which gives 16 words and code 12 in place
    // of 11. The first radius keeps its sign, while the second is 4 * 0.5 = 2 without one.
    ASSERT_EQ(ArcRecord(&oval, out.data(), 20, &written), 0);
    EXPECT_EQ(written, 16);
    EXPECT_EQ(headerCode16(out.data()), 12);
    EXPECT_EQ(out[7], -4);
    EXPECT_NEAR(out[8], 2, 1e-9);
    // Dividing y by the ratio turns the ellipse into a circle of radius 4, so the check holds
    // whichever side the negative radius puts the start on.
    EXPECT_NEAR(std::hypot(out[1], out[2] / 0.5), 4, 1e-9) << "start on the ellipse at t = start";

    // End points a hair apart close the arc.
    ArcParams nearly{0, 0, 0, 1, 1, 0, 0, 2 * M_PI - 1e-5};
    // At radius 1 the ends lie about 1e-5 apart, well below eps, so the end is set to the start
    // exactly and can be compared without a tolerance.
    ASSERT_EQ(ArcRecord(&nearly, out.data(), 20, &written), 0);
    EXPECT_EQ(out[4], out[1]);
    EXPECT_EQ(out[5], out[2]);
}

// ---- the raise plane --------------------------------------------------------------

TEST_F(Heights, SlantMovesLinePointsOntoThePlaneAndLeavesCircles)
{
    Words s = {kv::db::makeHeader(kv::db::EC::Set, 19),
               kv::db::makeHeader(kv::db::EC::Segment, 6),
               1,
               2,
               3,
               4,
               5,
               6,
               kv::db::makeHeader(kv::db::EC::Circle, 11),
               9,
               9,
               9,
               0,
               0,
               0,
               1,
               0,
               0,
               1,
               1,
               0};
    const Words before = s;
    // A plane is given as a point and a normal. With a horizontal normal the plane is vertical and
    // gives no height for a point, so the figure stays as it is.
    const double vertical[6] = {0, 0, 0, 1, 0, 0};
    EXPECT_EQ(a8j2slant(vertical, s.data(), int32_t(s.size())), 0);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(s[i], before[i], 1e-12) << i;

    const double flat[6] = {0, 0, 10, 0, 0, 1};
    EXPECT_EQ(a8j2slant(flat, s.data(), int32_t(s.size())), 0);
    const double moved[6] = {1, 2, 10, 4, 5, 10};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(s[size_t(2 + i)], moved[i], 1e-12);
    for (size_t i = 8; i < s.size(); ++i) EXPECT_EQ(s[i], before[i]) << "the circle stays";

    // An inclined plane z = x: the foot of the perpendicular, moved by the
    // signed distance along the plane's horizontal (-1, 0, 0).
    const double r = 1 / std::sqrt(2.0);
    const double tilted[6] = {0, 0, 0, -r, 0, r};
    Words seg = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 2, 3, 0, 0};
    EXPECT_EQ(a8j2slant(tilted, seg.data(), 7), 0);
    // For (0, 0, 2) the signed distance is 2r = sqrt(2) and the foot (1, 0, 1), so the shift leads
    // to x = 1 - sqrt(2). (3, 0, 0) lies on the other side: distance -3r, foot (1.5, 0, 1.5), and
    // the shift adds 3r.
    const double slanted[6] = {1 - std::sqrt(2.0), 0, 1, 1.5 + 3 * r, 0, 1.5};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(seg[size_t(1 + i)], slanted[i], 1e-12) << i;

    Words broken = {kv::db::makeHeader(kv::db::EC::Segment, 9), 1, 2, 3};
    const Words kept = broken;
    // The count of 9 does not fit the 4 words given, so the record is refused before a point is
    // moved.
    EXPECT_EQ(a8j2slant(flat, broken.data(), 4), 3);
    EXPECT_EQ(broken, kept);
}

// ---- heights of line figures ------------------------------------------------------

int32_t lineHeights(const Words& in, const Table& t, double base, Words* out, int32_t* matched)
{
    out->assign(400, 0.0);
    int32_t written = -1;
    const int32_t st = a8j2ah(1, base, in.data(), int32_t(in.size()), t.keys.data(), t.pos.data(), t.values.data(),
                              t.counts.data(), t.n(), matched, out->data(), 400, &written);
    if (st == 0) out->resize(size_t(written));
    return st;
}

TEST_F(Heights, LinePointsTakeTheLastMatchingHeight)
{
    Table t;
    // Two points of layer 1 lie on (0, 0) and the later one counts: 500 + 1000. At (10, 0) the
    // point with key 2 is passed over and the last one gives 500 + 2000. matched is the index of
    // the last point used, here 3.
    t.add(1, 0, 0, {7}).add(1, 0, 0, {1000}).add(2, 10, 0, {5}).add(1, 10, 0, {2000});
    const Words seg = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 10, 0, 0};
    Words out;
    int32_t matched = -5;
    ASSERT_EQ(lineHeights(seg, t, 500, &out, &matched), 0);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[3], 1500);
    EXPECT_EQ(out[6], 2500);
    EXPECT_EQ(matched, 3);

    // Squared distance exactly 0.1 does not match; a non-line record is copied.
    Table edge;
    edge.add(1, 0.1, 0.3, {1000});  // 0.01 + 0.09 = 0.1
    const Words two = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 10, 0, 0,
                       kv::db::makeHeader(kv::db::EC::Point, 3),   4, 5, 6};
    ASSERT_EQ(lineHeights(two, edge, 0, &out, &matched), 0);
    EXPECT_EQ(matched, -1);
    EXPECT_EQ(out, two);
}

TEST_F(Heights, WallsBecomeRuledSolidsOrPieces)
{
    Table t;
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}}) t.add(1, x, y, {0, 2400});
    const Words square = {kv::db::makeHeader(kv::db::EC::ClosedPolyline, 12), 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    Words out;
    int32_t matched = -1;
    ASSERT_EQ(lineHeights(square, t, 0, &out, &matched), 0);
    // A header and two faces of 17 words: header, int pair, four points and normal. The second
    // face starts at word 18, so its first z is word 18 + 1 + 1 + 2 = 22, and a face's normal
    // fills f + 14 to f + 16.
    ASSERT_EQ(out.size(), 35u);
    EXPECT_EQ(headerCode16(out.data()), 31);
    EXPECT_EQ(headerCount(out.data()), 34);
    EXPECT_EQ(headerCode16(&out[1]), 25);
    EXPECT_EQ(headerCount(&out[1]), 16);
    EXPECT_EQ(out[18 + 1 + 1 + 2], 2400) << "the top face at the top height";
    for (size_t f : {size_t(1), size_t(18)}) {
        EXPECT_EQ(headerCode16(&out[f]), 25);
        EXPECT_NEAR(out[f + 14], 0, 1e-12);
        EXPECT_NEAR(out[f + 16], 1, 1e-12) << "both faces keep the polyline's order";
    }

    // A wall point then a one-value point: the bottom segment and the vertical one.
    Table half;
    half.add(1, 0, 0, {0, 2400}).add(1, 10, 0, {100});
    const Words seg = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 10, 0, 0};
    ASSERT_EQ(lineHeights(seg, half, 0, &out, &matched), 0);
    // The end at x = 10 has a single height, so no wall can span the segment. What remains is the
    // bottom line, rising from 0 to 100, and the upright at the wall point from 0 to 2400.
    const Words pieces = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 10, 0, 100,
                          kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 0,  0, 2400};
    EXPECT_EQ(out, pieces);
    EXPECT_EQ(matched, 1);

    // An open polyline whose middle run is a wall: a face only with the switch on.
    Table run;
    // Only the last two points have both a bottom and a top, so the side from x = 10 to x = 20 is
    // the one that can become a face.
    run.add(1, 0, 0, {5}).add(1, 10, 0, {0, 300}).add(1, 20, 0, {0, 300});
    const Words line = {kv::db::makeHeader(kv::db::EC::OpenPolyline, 9), 0, 0, 0, 10, 0, 0, 20, 0, 0};
    ASSERT_EQ(lineHeights(line, run, 0, &out, &matched), 0);
    for (size_t p = 0; p < out.size(); p += size_t(headerCount(&out[p])) + 1) EXPECT_NE(headerCode16(&out[p]), 25);
    a8j2SetWallFaces(1);
    ASSERT_EQ(lineHeights(line, run, 0, &out, &matched), 0);
    int faces = 0;
    for (size_t p = 0; p < out.size(); p += size_t(headerCount(&out[p])) + 1) faces += headerCode16(&out[p]) == 25;
    EXPECT_EQ(faces, 1);
}

TEST_F(Heights, DamagedTablesAndFiguresAreRefused)
{
    Table t;
    t.add(1, 0, 0, {1});
    // A negative count leaves no way to sum up where a point's values begin, so the whole table is
    // refused.
    t.counts[0] = -1;
    const Words seg = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 10, 0, 0};
    Words out;
    int32_t matched = 0;
    EXPECT_EQ(lineHeights(seg, t, 0, &out, &matched), 3);
    Table good;
    good.add(1, 0, 0, {1});
    // This segment claims 7 words and has 3. The polyline after it does fit its array, but 4
    // values are not whole 3D points.
    EXPECT_EQ(lineHeights({kv::db::makeHeader(kv::db::EC::Segment, 7), 0, 0, 0}, good, 0, &out, &matched), 3);
    EXPECT_EQ(lineHeights({kv::db::makeHeader(kv::db::EC::OpenPolyline, 4), 0, 0, 0, 1}, good, 0, &out, &matched), 3);
}

// ---- pipes ------------------------------------------------------------------------

int32_t pipe(int32_t mode, const double* line, const Table& t, Words* out)
{
    // Mode 1 gives surfaces and mode 0 the wire form; line holds x and y of the start, then of the
    // end.
    out->assign(2000, 0.0);
    int32_t written = -1;
    const int32_t st = a8j2pipe(mode, 1, 0, line, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), t.n(),
                                out->data(), 2000, &written);
    if (st == 0) out->resize(size_t(written));
    return st;
}

TEST_F(Heights, PipeFromAPointToARoundEnd)
{
    Table t;
    // Only the end at x = 10 has a point, a circle of radius 1 with 12 sides, so the start shrinks
    // to one point repeated along its row. The 81 words are a header, two words of int pairs and
    // two rows of 13 points.
    t.add(1, 10, 0, {0, 1, 1, 12, 0, 0});
    const double line[4] = {0, 0, 10, 0};
    Words out;
    ASSERT_EQ(pipe(1, line, t, &out), 0);
    ASSERT_EQ(out.size(), 81u);
    EXPECT_EQ(headerCode16(out.data()), 53);
    EXPECT_EQ(headerCount(out.data()), 80);
    EXPECT_EQ(lowInt(&out[1]), 2);
    // 12 sides take 13 columns because the first point is repeated to close the ring. In the next
    // word a 1 marks a round end: the low int for the start of the line, the high int for its end.
    EXPECT_EQ(highInt(&out[1]), 13);
    EXPECT_EQ(lowInt(&out[2]), 0);
    EXPECT_EQ(highInt(&out[2]), 1);
    for (int j = 0; j < 13; ++j) {
        EXPECT_EQ(out[size_t(3 + 3 * j)], 0);
        EXPECT_EQ(out[size_t(5 + 3 * j)], 0);
    }
    for (int j = 0; j < 13; ++j) {
        const double* p = &out[size_t(3 + 39 + 3 * j)];
        EXPECT_NEAR(p[0], 10, 1e-9);
        EXPECT_NEAR(std::hypot(p[1], p[2]), 1, 1e-9) << "on the section's circle";
    }

    ASSERT_EQ(pipe(0, line, t, &out), 0);
    // Twelve segments of 7 words, the two words of record 73 at 84, and the centre line at 86,
    // whose end x is therefore word 90.
    ASSERT_EQ(out.size(), 12u * 7 + 2 + 7);
    for (int s = 0; s < 12; ++s) EXPECT_EQ(headerCode16(&out[size_t(7 * s)]), 5);
    EXPECT_EQ(headerCode16(&out[84]), 73);
    EXPECT_EQ(headerCount(&out[84]), 1);
    EXPECT_EQ(lowInt(&out[85]), 2);
    EXPECT_EQ(highInt(&out[85]), 0);
    EXPECT_EQ(headerCode16(&out[86]), 5);
    EXPECT_EQ(out[90], 10);
}

TEST_F(Heights, CappedDuctIsAClosedSolid)
{
    Table t;
    t.add(1, 0, 0, {0, 2, 1, 0, 1}).add(1, 10, 0, {0, 2, 1, 0, 1});
    const double line[4] = {0, 0, 10, 0};
    Words out;
    ASSERT_EQ(pipe(1, line, t, &out), 0);
    EXPECT_EQ(headerCode16(out.data()), 39);
    EXPECT_EQ(headerCount(out.data()), int32_t(out.size()) - 1);
    EXPECT_EQ(headerCode16(&out[1]), 53);
    EXPECT_EQ(highInt(&out[2]), 5);
    // The solid's header is followed by a mesh of 33 words: header, two words of int pairs and two
    // rows of 5 points. Each cap then takes 14 words: header, int pair and four points.
    const size_t cap = 1 + 33;
    EXPECT_EQ(headerCode16(&out[cap]), 26);
    EXPECT_EQ(highInt(&out[cap + 1]), 12);
    EXPECT_EQ(headerCode16(&out[cap + 14]), 26);
    const kvtest::SolidReport r = kvtest::checkSolid(out.data(), int32_t(out.size()));
    EXPECT_TRUE(r.closed);
    // 2 wide, 1 high and 10 long gives 20.
    EXPECT_NEAR(r.volume, 20, 1e-9);

    // Wire form: four segments, two outlines, the line type and the centre line.
    ASSERT_EQ(pipe(0, line, t, &out), 0);
    ASSERT_EQ(out.size(), 4u * 7 + 2 * 13 + 2 + 7);
    EXPECT_EQ(headerCode16(&out[28]), 8);
    EXPECT_EQ(headerCount(&out[28]), 12);
}

TEST_F(Heights, FourCornersToTwelveSidesRepeatEachCorner)
{
    Table t;
    t.add(1, 0, 0, {0, 2, 2, 0, 0}).add(1, 10, 0, {0, 1, 1, 12, 0, 0});
    const double line[4] = {0, 0, 10, 0};
    Words out;
    ASSERT_EQ(pipe(1, line, t, &out), 0);
    EXPECT_EQ(highInt(&out[1]), 13);
    // Both rows need the 13 columns of the round end, so each of the duct's corners stands 12 / 4
    // = 3 times in a row and the first once more.
    const double* row = &out[3];
    for (int c = 0; c < 4; ++c)
        for (int r = 1; r < 3; ++r)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(row[3 * (3 * c + r) + j], row[3 * (3 * c) + j]);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(row[36 + j], row[j]) << "the closing corner once";
}

// A round end of radius 2 and 12 sides to a duct 6 wide (across, y) and 3
// high (z): row 1 the circle from 285 degrees on, row 2 the corners
// (3, -1.5), (3, 1.5), (-3, 1.5), (-3, -1.5) three times each and the first
// once more. A width and height exchanged keeps the duct's volume, not these.
TEST_F(Heights, RoundEndToARectangularEndRows)
{
    Table t;
    t.add(1, 0, 0, {0, 2, 2, 12, 0, 0}).add(1, 20, 0, {0, 6, 3, 0, 0});
    const double line[4] = {0, 0, 20, 0};
    Words out;
    ASSERT_EQ(pipe(1, line, t, &out), 0);
    ASSERT_EQ(out.size(), 81u);
    EXPECT_EQ(highInt(&out[1]), 13);
    EXPECT_EQ(lowInt(&out[2]), 1);
    EXPECT_EQ(highInt(&out[2]), 0);
    const double corners[5][2] = {{3, -1.5}, {3, 1.5}, {-3, 1.5}, {-3, -1.5}, {3, -1.5}};
    for (int j = 0; j < 13; ++j) {
        const double* p = &out[size_t(3 + 3 * j)];
        // Each corner faces the three circle points of its own quadrant: 285, 315 and 345 degrees
        // go to (3, -1.5), then 15, 45 and 75 to (3, 1.5). A different starting angle would twist
        // the sides. At j = 12 both rows are back at their first point.
        const double a = (285.0 + 30 * j) * M_PI / 180;
        EXPECT_NEAR(p[0], 0, 1e-9) << j;
        EXPECT_NEAR(p[1], 2 * std::cos(a), 1e-9) << j;
        EXPECT_NEAR(p[2], 2 * std::sin(a), 1e-9) << j;
        const double* q = &out[size_t(42 + 3 * j)];
        EXPECT_NEAR(q[0], 20, 1e-9) << j;
        EXPECT_NEAR(q[1], corners[j / 3][0], 1e-9) << j;
        EXPECT_NEAR(q[2], corners[j / 3][1], 1e-9) << j;
    }
}

TEST_F(Heights, PipePointsThatMakeNoProfileAreRefused)
{
    const double line[4] = {0, 0, 10, 0};
    Words out;
    // 2.9 shows that the number of sides is not rounded up to 3, and 1e12 that a number too large
    // for an int32_t is refused as well.
    const std::vector<std::vector<double>> bad = {
        {0, 1, 1, 0, 0, 0},                      // no sides
        {0, 1, 1, 2.9, 0, 0},  {0, 0, 1, 0, 0},  // no width
        {0, -1, 1, 12, 0, 0},  {0, 1, 1, 0},     // four values
        {0, 1, 1, 1e12, 0, 0},
    };
    for (const auto& v : bad) {
        Table t;
        t.add(1, 10, 0, v);
        EXPECT_EQ(pipe(1, line, t, &out), 3) << v.size();
        EXPECT_EQ(azerr, 3);
    }
    Table other;
    other.add(2, 10, 0, {0, 1, 1, 12, 0, 0});
    // Ends without a matching point are no error: even in mode 1 the line comes out as a plain
    // segment.
    ASSERT_EQ(pipe(1, line, other, &out), 0) << "another layer never matches";
    EXPECT_EQ(headerCode16(out.data()), 5);
}

// ---- arcs on height points --------------------------------------------------------

TEST_F(Heights, HelixRisesOverTwoTurns)
{
    Table t;
    // Value 1 is the rise, value 2 the step in degrees and value 7 the whole turn. 720 / 30 = 24
    // steps give 25 points, or 76 words with the header, and each step rises 3600 / 24 = 150.
    t.add(1, 0, 0, {0, 3600, 30, 0, 0, 1000, 0, 720});
    const ArcParams circle{0, 0, 0, 1000, 1, 0, 0, 0};
    Words out;
    int32_t matched = -1;
    ASSERT_EQ(arcHeights(circle, t, &out, &matched), 0);
    EXPECT_EQ(matched, 0);
    ASSERT_EQ(out.size(), 76u);
    EXPECT_EQ(headerCode16(out.data()), 6);
    for (int j = 0; j < 25; ++j) {
        const double* p = &out[size_t(1 + 3 * j)];
        EXPECT_NEAR(p[2], 150.0 * j, 1e-9);
        EXPECT_NEAR(p[0], 1000 * std::cos(j * M_PI / 6), 1e-6);
        EXPECT_NEAR(p[1], 1000 * std::sin(j * M_PI / 6), 1e-6);
    }
    // A step of 5 degrees is held to 33 points a turn; value 7 below the step is one step.
    t.values = {0, 3600, 5, 0, 0, 1000, 0, 720};
    ASSERT_EQ(arcHeights(circle, t, &out, &matched), 0);
    EXPECT_NEAR(out[1 + 3 * 33], out[1], 1e-6) << "a turn of 33 points";
    // Just the values are replaced and the count stays 8, so the list must keep eight entries. A
    // turn of 10 degrees at a step of 30 leaves two points, the second at the full rise.
    t.values = {0, 100, 30, 0, 0, 1000, 0, 10};
    ASSERT_EQ(arcHeights(circle, t, &out, &matched), 0);
    EXPECT_EQ(headerCount(out.data()), 6);
    EXPECT_NEAR(out[6], 100, 1e-9);
    t.values = {0, 100, 30, 0, 0, 1000, 0, 1e9};
    // 1e9 degrees at 30 a step would be over 33 million points. The answer is 3, as for bad
    // values, and not 1, as for want of room.
    EXPECT_EQ(arcHeights(circle, t, &out, &matched), 3);
    const ArcParams none{0, 0, 0, 0, 1, 0, 0, 0};
    t.values = {0, 100, 30, 0, 0, 1000, 0, 720};
    EXPECT_EQ(arcHeights(none, t, &out, &matched), 3);
}

TEST_F(Heights, ColumnsAndCones)
{
    const ArcParams circle{5, 5, 0, 1000, 1, 0, 0, 0};
    Table t;
    t.add(1, 5, 5, {0, 3000});
    Words out;
    int32_t matched = -1;
    ASSERT_EQ(arcHeights(circle, t, &out, &matched, 10), 0);
    EXPECT_EQ(headerCode16(out.data()), 27);
    // Two circles of 12 words, headers included, follow the first header. Word 4 is the z of the
    // lower circle's start, 10 + 0, and word 16 that of the upper one, 10 + 3000.
    EXPECT_EQ(headerCount(out.data()), 24);
    EXPECT_EQ(out[4], 10);
    EXPECT_EQ(out[13 + 3], 3010);

    // values and counts have to change together. The negative third value gives upright segments
    // alone, one every 30 degrees: 360 / 30 = 12.
    t.values = {0, 3000, -30};
    t.counts = {3};
    ASSERT_EQ(arcHeights(circle, t, &out, &matched), 0);
    ASSERT_EQ(out.size(), 12u * 7);
    for (int s = 0; s < 12; ++s) {
        const double* p = &out[size_t(7 * s)];
        EXPECT_EQ(headerCode16(p), 5);
        EXPECT_NEAR(p[1], p[4], 1e-9);
        EXPECT_NEAR(p[2], p[5], 1e-9);
        EXPECT_NEAR(p[6] - p[3], 3000, 1e-9);
    }

    t.values = {0, 3000, 0, 0, 0, 0};
    t.counts = {6};
    ASSERT_EQ(arcHeights(circle, t, &out, &matched), 0);
    // A cone: one header, the base circle of 12 words and the apex as a point record of 4,
    // straight above the centre.
    ASSERT_EQ(out.size(), 1u + 12 + 4);
    EXPECT_EQ(headerCode16(&out[13]), 2);
    EXPECT_EQ(out[14], 5);
    EXPECT_EQ(out[16], 3000);

    // No point: the arc at the base height.
    Table empty;
    ASSERT_EQ(arcHeights(circle, empty, &out, &matched, 7), 0);
    EXPECT_EQ(matched, -1);
    EXPECT_EQ(out[3], 7);
}

TEST_F(Heights, LyingCylinderOfAnArc)
{
    const ArcParams circle{0, 0, 0, 100, 0.1, 0, 0, 0};
    Table t;
    t.add(1, 0, 0, {2000000, 50});
    Words out;
    int32_t matched = -1;
    ASSERT_EQ(arcHeights(circle, t, &out, &matched), 0);
    // A header and two records of 16 words, so out[16 + 7] is in the second record what out[7] is
    // in the first.
    ASSERT_EQ(out.size(), 33u);
    EXPECT_EQ(headerCount(out.data()), 32);
    EXPECT_EQ(out[13], 3) << "the circle closes with 3";
    EXPECT_NEAR(out[16 + 7], -50, 1e-9) << "the second centre 50 along (0, -1, 0)";
}

TEST_F(Heights, SpheresAndSpheroids)
{
    Table t;
    t.add(1, 3, 4, {1, 2, 3, 4}).add(1, 3, 4, {1200});
    ArcParams a{3, 4, 0, 500, 1, 0, 0, 0};
    Words out(40, 0.0);
    int32_t written = 0;
    // Both points lie on the sphere's centre. The height comes from the second, 1200, and the base
    // of 99 is not added to it.
    ASSERT_EQ(a8j2sphere(1, 99, &a, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), t.n(), out.data(),
                         40, &written),
              0);
    EXPECT_EQ(written, 12);
    EXPECT_EQ(headerCode16(out.data()), 128);
    EXPECT_EQ(headerCount(out.data()), 11);
    EXPECT_NEAR(out[4], 3, 1e-9);
    EXPECT_NEAR(out[5], 4, 1e-9);
    EXPECT_NEAR(out[6], 1200, 1e-9);
    EXPECT_NEAR(std::hypot(out[1] - 3, out[2] - 4, out[3] - 1200), 500, 1e-9);

    a.ratio = 0.5;
    EXPECT_EQ(a8j2sphere(1, 0, &a, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), t.n(), out.data(), 31,
                         &written),
              1);
    ASSERT_EQ(a8j2sphere(1, 0, &a, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), t.n(), out.data(), 40,
                         &written),
              0);
    EXPECT_EQ(written, 32);
    EXPECT_EQ(headerCode16(out.data()), 33);
    EXPECT_EQ(headerCount(out.data()), 31);
    // The elliptic arc starts at word 2 and has its radii in its words 10 and 11, so they are
    // found at 12 and 13: 500 and 500 * 0.5.
    EXPECT_EQ(headerCode16(&out[2]), 13);
    EXPECT_EQ(out[12], 500);
    EXPECT_NEAR(out[13], 250, 1e-9);

    Table none;
    none.add(2, 3, 4, {1200});
    ASSERT_EQ(a8j2sphere(1, 0, &a, none.keys.data(), none.pos.data(), none.values.data(), none.counts.data(), 1,
                         out.data(), 40, &written),
              0);
    // Without a matching point no sphere is made, not even at the base height, and the call still
    // succeeds.
    EXPECT_EQ(written, 0);
}

// ---- filled polygons --------------------------------------------------------------

Words square()
{
    // Kind 8 with 12 values: four corners, counterclockwise from the origin, and then the normal.
    return {kv::db::makeHeader(kv::db::EC::Face, 16),
            kv::db::intPair(8, 12),
            0,
            0,
            0,
            10,
            0,
            0,
            10,
            10,
            0,
            0,
            10,
            0,
            0,
            0,
            1};
}

TEST_F(Heights, FaceCornersTakeTheirHeights)
{
    struct Case {
        std::vector<double> z;
        int32_t written;
    };
    // Heights 0, 100, 0, 100 do not lie in one plane, so the square becomes two triangles of 14
    // words. 0, 0, 100, 100 is the plane z = 10y: one face of 17 words remains, its normal (0,
    // -100, 10) brought to length 1.
    const Case cases[] = {{{0, 100, 0, 100}, 28}, {{0, 0, 100, 100}, 17}};
    for (const Case& c : cases) {
        Table t;
        const double xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int j = 0; j < 4; ++j) t.add(1, xy[j][0], xy[j][1], {c.z[size_t(j)]});
        Words out(40, 0.0);
        const Words face = square();
        int32_t written = 0;
        ASSERT_EQ(SolidFaceHeights(1, 0, face.data(), 17, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(),
                                   4, out.data(), 40, &written),
                  0);
        EXPECT_EQ(written, c.written);
        if (written == 17) {
            EXPECT_NEAR(out[14], 0, 1e-9);
            EXPECT_NEAR(out[15], -100 / std::hypot(10.0, 100.0), 1e-9);
            EXPECT_NEAR(out[16], 10 / std::hypot(10.0, 100.0), 1e-9);
        } else {
            // Cut clear of the lowest corner p0: (p0, p1, p3) and (p1, p2, p3).
            EXPECT_EQ(headerCount(&out[0]), 13);
            // The first triangle ends in p3 and the second begins with p1, so the cut runs between
            // the two corners at height 100.
            EXPECT_EQ(out[2 + 6], 0);
            EXPECT_EQ(out[2 + 7], 10);
            EXPECT_EQ(out[14 + 2], 10);
        }
    }
    Words notFace = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 1, 1, 1};
    Words out(40, 0.0);
    int32_t written = 0;
    Table t;
    EXPECT_EQ(SolidFaceHeights(1, 0, notFace.data(), 7, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(),
                               0, out.data(), 40, &written),
              2);
}

TEST_F(Heights, TriangleOnTwoValuePointsGetsATopFace)
{
    Table t;
    t.add(1, 0, 0, {0, 50}).add(1, 10, 0, {0, 50}).add(1, 0, 10, {0, 50});
    Words face = {
        kv::db::makeHeader(kv::db::EC::Face, 13), kv::db::intPair(8, 9), 0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 1};
    // The array is input and output at once, so it gets room for both faces before the call, while
    // the length passed stays 14. The bottom then lies at 5 + 0 and the top at 5 + 50.
    face.resize(40, 0.0);
    int32_t written = 0;
    ASSERT_EQ(SolidFaceHeights(1, 5, face.data(), 14, t.keys.data(), t.pos.data(), t.values.data(), t.counts.data(), 3,
                               face.data(), 40, &written),
              0);
    EXPECT_EQ(written, 28);
    EXPECT_EQ(face[4], 5);
    EXPECT_EQ(face[14 + 4], 55);
    EXPECT_NEAR(face[14 + 13], 1, 1e-12);
}

// ---- filled arcs ------------------------------------------------------------------

int32_t filled(int32_t kind, std::vector<double> arc, const Table& t, Words* out)
{
    out->assign(200, 0.0);
    int32_t written = -1;
    const int32_t st = FilledArcHeights(kind, 1, 0, arc.data(), t.keys.data(), t.pos.data(), t.values.data(),
                                        t.counts.data(), t.n(), out->data(), 200, &written);
    if (st == 0) out->resize(size_t(written));
    return st;
}

TEST_F(Heights, FilledArcsBecomeFaces)
{
    Table five;
    five.add(1, 0, 0, {5});
    Words out;
    ASSERT_EQ(filled(0, {0, 0, 0, 100, 1, 0, 0, 2 * M_PI, 0}, five, &out), 0);
    EXPECT_EQ(headerCode16(out.data()), 25);
    EXPECT_EQ(headerCount(out.data()), int32_t(out.size()) - 1);
    EXPECT_EQ(headerCode16(&out[1]), 10);
    EXPECT_EQ(out[4], 5);
    EXPECT_EQ(out[out.size() - 1], 1);

    Table none;
    ASSERT_EQ(filled(0, {0, 0, 0, 100, 1, 0, 0, M_PI / 2, 0}, none, &out), 0);
    EXPECT_EQ(headerCode16(&out[1]), 23);
    // The face's header, the composite's header and three words of normal are outside the count,
    // hence size - 5. The arc takes words 2 to 16, and the polyline at 17 leads from the arc's end
    // (0, 100) over the centre back to its start (100, 0).
    EXPECT_EQ(headerCount(&out[1]), int32_t(out.size()) - 5);
    EXPECT_EQ(headerCode16(&out[2]), 11);
    EXPECT_EQ(headerCode16(&out[17]), 6);
    EXPECT_EQ(headerCount(&out[17]), 9);
    EXPECT_NEAR(out[18], 0, 1e-9);
    EXPECT_NEAR(out[19], 100, 1e-9);
    EXPECT_EQ(out[21], 0);
    EXPECT_NEAR(out[24], 100, 1e-9);

    // A ring of constant band: inner radii 80 and 30.
    ASSERT_EQ(filled(3, {0, 0, 0, 100, 0.5, 0, 0, 2 * M_PI, 80}, none, &out), 0);
    // The band is 100 - 80 = 20 wide all round, so the second inner radius is 50 - 20 = 30, not
    // the 40 that the ratio would give. The inner ellipse follows the 16 words of the outer one.
    const size_t innerAt = 2 + 16;
    EXPECT_EQ(headerCode16(&out[innerAt]), 12);
    EXPECT_EQ(out[innerAt + 7], -80);
    EXPECT_NEAR(out[innerAt + 8], 30, 1e-9);

    // Corner piece of a quarter arc: the corner at (100, 100).
    ASSERT_EQ(filled(4, {0, 0, 0, 100, 1, 0, 0, M_PI / 2, 0}, none, &out), 0);
    EXPECT_NEAR(out[17 + 1 + 3], 100, 1e-9);
    EXPECT_NEAR(out[17 + 1 + 4], 100, 1e-9);
    EXPECT_EQ(filled(4, {0, 0, 0, 100, 1, 0, 0, M_PI, 0}, none, &out), 3) << "parallel end tangents";

    Table lying;
    lying.add(1, 0, 0, {2000000, 40});
    // Two records of 16 words stand behind the header, so the second starts at 17, and its word 6
    // shows the length of 40 laid along -y. An arc of half a turn is refused for this form.
    ASSERT_EQ(filled(0, {0, 0, 0, 100, 0.1, 0, 0, 2 * M_PI, 0}, lying, &out), 0);
    EXPECT_EQ(headerCode16(out.data()), 31);
    EXPECT_EQ(headerCount(out.data()), 32);
    EXPECT_NEAR(out[17 + 6], -40, 1e-9);
    EXPECT_EQ(filled(0, {0, 0, 0, 100, 0.1, 0, 0, M_PI, 0}, lying, &out), 3);

    Table cone;
    cone.add(1, 0, 0, {0, 3000, 0, 0, 0, 0});
    // The apex is the last record, four words from 16 on, so out[19] is its z.
    ASSERT_EQ(filled(0, {0, 0, 0, 100, 1, 0, 0, 2 * M_PI, 0}, cone, &out), 0);
    EXPECT_EQ(out.size(), 16u + 4);
    EXPECT_EQ(headerCode16(&out[16]), 2);
    EXPECT_EQ(out[19], 3000);
}

}  // namespace importfig_heights
