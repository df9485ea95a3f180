// The hatch element entries by the engine's state (box, keep, hatch and
// face modes), surface regions hatched face by face with the frame folded
// round the bends, 2D surface regions through agpln2, line members, and
// the hatching command's region check with agsssp.
#include <algorithm>
#include <cmath>

#include "solidgen_hatch_fixture.h"

namespace solidgen_hatchentries_test {
using namespace solidgentest;

// Makes the seven words of one line family: angle, a point of the first line, the step (a, b) to
// the next line, the width and a last word that announces no pattern words, so the lines are
// unbroken. The step is measured in the line's own axes, a along it and b across to its left. So
// angle 0 with (0, 1) steps up by 1, while angle 90 degrees with (0, -1) steps to the right,
// towards larger x.
Words family(double angle, double x0, double y0, double a, double b, float width)
{
    return {angle, x0, y0, a, b, fl(width), iv(0, 0)};
}
// A hatching (code) with a region, a frame and families.
Words hatching(int32_t code, const Words& region, const Words& frame, const std::vector<Words>& families = {})
{
    // Word 1 of the record. The region's own header therefore lies at word 2 and its outline's
    // header at word 3, which the keep test relies on when it indexes its result.
    Words w{iv(7, 0)};
    w.insert(w.end(), region.begin(), region.end());
    w.insert(w.end(), frame.begin(), frame.end());
    w.push_back(fpair(1, 1));
    for (const Words& f : families) w.insert(w.end(), f.begin(), f.end());
    // The header comes last because its word count depends on the region, the frame and all
    // families together.
    return rec(code, w);
}
// A point followed by the direction of the frame's x axis; the 2D frame below has the same form
// with two words each.
const Words kFrame3 = {0, 0, 0, 1, 0, 0};
const Words kFrame2 = {0, 0, 1, 0};
// Closed outlines repeat their first point, so four corners take five points: 15 words here and 10
// in the 2D square.
const Words kSquare3 = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 0, 0, 0};
const Words kSquare2 = {0, 0, 4, 0, 4, 4, 0, 4, 0, 0};

// The 4 by 4 square with horizontal lines at y = 0.5, 1.5, 2.5 and 3.5, which is why the tests
// expect four segments from it. The half-step start keeps the lines off the square's edges. As an
// element it takes 33 words: header 1, first word 1, face 17, frame 6, scale pair 1, family 7.
Words square3(int32_t code = 130) { return hatching(code, face(26, rec(8, kSquare3)), kFrame3, {family(0, 0, 0.5, 0, 1, 1)}); }

// Runs one entry into the fixture's buffer and reads the records back. The readers depend on out_
// and written_ of the latest run, so results must be examined before the next call.
class Entries : public HatchFixture {
protected:
    // Returns the entry's status. The buffer is refilled with -7 and written_ with -1 first, so
    // that values left by an earlier run can't pass for output of this one.
    int32_t run(AgGen g, const Words& e, int32_t capacity = 8192)
    {
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return g(e.data(), out_.data(), capacity, &written_);
    }
    std::vector<std::array<double, 6>> segments3() const
    {
        std::vector<std::array<double, 6>> s;
        // A header's count leaves out the header itself, hence the + 1: a 3D segment has 6 data
        // words, so the record after one at 0 starts at 7. With written_ at -1 the loop does not
        // run.
        for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1)
            if (codeAt(&out_[size_t(p)]) == 5) {
                const double* r = &out_[size_t(p) + 1];
                s.push_back({r[0], r[1], r[2], r[3], r[4], r[5]});
            }
        return s;
    }
    // Counts top-level records only. A record nested inside another, such as the outline in a
    // face, is stepped over with its parent's data.
    int count(int32_t code) const
    {
        int n = 0;
        for (int32_t p = 0; p < written_; p += countAt(&out_[size_t(p)]) + 1) n += codeAt(&out_[size_t(p)]) == code;
        return n;
    }
};

TEST_F(Entries, BoxModeTwoOnlyWidensTheBox)
{
    agOptions.ints[12] = 2;
    // The entry widens the box it finds, so the box has to be emptied first or earlier bounds
    // would show in the result.
    kv::engine::setEmptyBox(AgRunningBox);
    ASSERT_EQ(run(agshat, square3()), 0);
    EXPECT_EQ(written_, 0);
    EXPECT_EQ(AgRunningBox[0], 0);
    // The box holds the three minima and then the three maxima, so index 4 is the largest y.
    EXPECT_EQ(AgRunningBox[4], 4);
}

TEST_F(Entries, KeepModeTurnsACircleIntoAClosedPolyline)
{
    agHatchMode = 2;
    const Words circle = rec(10, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    const Words e = hatching(130, face(25, circle, {0, 0, 1}), kFrame3, {family(0.5, 0, 0, 0, 1, 1)});
    ASSERT_EQ(run(agshat, e), 0);
    const Words r = result();
    EXPECT_EQ(codeAt(&r[0]), 130);
    EXPECT_EQ(countAt(&r[0]), written_ - 1);
    EXPECT_EQ(r[1], e[1]);
    EXPECT_EQ(codeAt(&r[2]), 25);
    EXPECT_EQ(codeAt(&r[3]), 8);
    // Length of the new polyline with its header. It depends on how finely the circle is divided,
    // so the positions behind it are computed from pw instead of being fixed numbers.
    const int32_t pw = countAt(&r[3]) + 1;
    // The face holds the polyline and the three words of its normal.
    EXPECT_EQ(countAt(&r[2]), pw + 3);
    // The polyline fills r[3] to r[3 + pw - 1], so its last point begins three words before the
    // end. Only x is compared.
    EXPECT_EQ(r[size_t(3 + pw - 3)], r[4]);  // closed: last point = first
    // Normal, frame and families unchanged.
    const size_t after = 3 + circle.size();
    // In e the circle starts at word 3 and takes 12 words, so the unchanged tail begins at 15. In
    // the result the same tail begins behind the longer polyline, at 3 + pw.
    EXPECT_TRUE(std::equal(e.begin() + long(after), e.end(), r.begin() + 3 + pw));
    // Option 0 = 1 keeps too, in 3D only for the value 1.
    agHatchMode = 1;
    agOptions.ints[0] = 1;
    ASSERT_EQ(run(agshat, square3()), 0);
    EXPECT_EQ(codeAt(&out_[0]), 130);
    agOptions.ints[0] = 2;
    ASSERT_EQ(run(agshat, square3()), 0);
    // Output that opens with 137, an attribute record, shows that the lines were drawn and the
    // hatching element was not kept.
    EXPECT_EQ(codeAt(&out_[0]), 137);
}

TEST_F(Entries, HatchAndFaceModes)
{
    // A value of 0 makes the entry put in its fallback, and it writes that back into the option.
    // The option must therefore be zeroed again before the 2D run below, or the 1.0 left by the 3D
    // run would hide the 2D fallback.
    agOptions.reals[11] = 0;
    ASSERT_EQ(run(agshat, square3()), 0);
    EXPECT_EQ(count(5), 4);
    EXPECT_EQ(agOptions.reals[11], 1.0);  // the fallback stays
    // A pattern hatching in hatch mode shows its region as a face.
    ASSERT_EQ(run(agshat, square3(136)), 0);
    EXPECT_EQ(codeAt(&out_[0]), 26);
    // The count reaching to the end of the output proves that the face is the only record.
    EXPECT_EQ(countAt(&out_[0]), written_ - 1);
    EXPECT_EQ(codeAt(&out_[1]), 8);
    agHatchMode = 0;
    agOptions.ints[17] = 1;
    ASSERT_EQ(run(agshat, square3()), 0);
    EXPECT_EQ(codeAt(&out_[0]), 8);
    // The bare outline: one header and five points of three words.
    EXPECT_EQ(written_, 16);
    // In 2D the fallback is 0.01.
    agHatchMode = 1;
    agOptions.ints[17] = 0;
    agOptions.reals[11] = 0;
    ASSERT_EQ(run(agshatTwin, hatching(10130, face(10026, rec(10008, kSquare2)), kFrame2, {family(0, 0, 0.5, 0, 1, 1)})), 0);
    EXPECT_EQ(agOptions.reals[11], 0.01);
    // The element needs 33 words, as counted at square3, and gets 10.
    EXPECT_EQ(count(10005), 4);
    // Too little room for the rebuilt element: 1.
    EXPECT_EQ(run(agshat, square3(), 10), 1);
}

TEST_F(Entries, LineMembersAreCopiedWhenTheyFit)
{
    // Four data words and the header make five, so a room of 4 is one word short. The copy then
    // returns 1 and sets azerr to 1 as well.
    const Words e = rec(159, {1, 2, 3, 4});
    int32_t w = -1;
    Words out(5);
    EXPECT_EQ(agCopyElement(e.data(), 5, out.data(), 4, &w), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(agCopyElement(e.data(), 5, out.data(), 5, &w), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(out, e);
}

// A surface given a height over an L-shaped polyline: two faces at a 90
// degree corner. Vertical hatch lines spaced 1 from x = 0.5 run on round it.
TEST_F(Entries, FrameFoldsRoundTheBendsOfAHeightSurface)
{
    agStartBandGenerators();
    const Words curve = rec(6, {0, 0, 0, 4, 0, 0, 4, 4, 0});
    // The polyline is followed by the direction (0, 0, 1) and the height 3.
    Words region = rec(104, join({curve, Words{0, 0, 1, 3}}));
    // The frame's x axis follows the polyline and its y axis the height, so a line at 90 degrees
    // in the frame is vertical in space. Distances run on past the corner: the fifth line is at
    // 4.5 along the polyline, which is the point (4, 0.5).
    const Words e = hatching(130, region, kFrame3, {family(M_PI / 2, 0.5, 0, 0, -1, 1)});
    ASSERT_EQ(run(agshat, e, 20000), 0);
    const auto s = segments3();
    std::vector<double> alongFirst, alongSecond;
    for (const auto& g : s) {
        EXPECT_NEAR(g[0], g[3], 1e-9);  // vertical
        EXPECT_NEAR(g[1], g[4], 1e-9);
        // Sorts the lines by face: the first lies in y = 0, the second in x = 4. No line stands on
        // the shared corner (4, 0), as it would be counted in both lists.
        if (std::fabs(g[1]) < 1e-9) alongFirst.push_back(g[0]);
        if (std::fabs(g[0] - 4) < 1e-9) alongSecond.push_back(g[1]);
    }
    // Sorted so that the test does not depend on the order in which the entry writes the lines.
    std::sort(alongFirst.begin(), alongFirst.end());
    std::sort(alongSecond.begin(), alongSecond.end());
    // Must be an ASSERT, because the loop below indexes four values in each list.
    ASSERT_EQ(alongFirst.size(), 4u);
    ASSERT_EQ(alongSecond.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(alongFirst[size_t(i)], 0.5 + i, 1e-9);
        EXPECT_NEAR(alongSecond[size_t(i)], 0.5 + i, 1e-9);
    }
}

// A ruled surface (27) is hatched when its second curve is the first one shifted, and a
// translation surface (28) when its path is straight. Both then equal a curve with a height, here
// 4 long and 3 high with four vertical lines. Other shapes give status 2.
TEST_F(Entries, RuledAndTranslationRegionsBecomeHeightSurfaces)
{
    agStartBandGenerators();
    const Words c1 = rec(6, {0, 0, 0, 4, 0, 0});
    const Words c2 = rec(6, {0, 0, 3, 4, 0, 3});
    const Words f = family(M_PI / 2, 0.5, 0, 0, -1, 1);
    ASSERT_EQ(run(agshat, hatching(130, rec(27, join({c1, c2})), kFrame3, {f}), 20000), 0);
    EXPECT_EQ(segments3().size(), 4u);
    // Only the second point is moved by 0.5 in y, so the two curves no longer differ by one
    // constant shift.
    const Words off = rec(6, {0, 0, 3, 4, 0.5, 3});
    EXPECT_EQ(run(agshat, hatching(130, rec(27, join({c1, off})), kFrame3, {f})), 2);
    const Words path = rec(5, {0, 0, 0, 0, 0, 3});
    ASSERT_EQ(run(agshat, hatching(130, rec(28, join({c1, path})), kFrame3, {f}), 20000), 0);
    EXPECT_EQ(segments3().size(), 4u);
    // A path of three points with a bend has no single direction to serve as the height.
    const Words bent = rec(6, {0, 0, 0, 0, 0, 3, 0, 1, 3});
    EXPECT_EQ(run(agshat, hatching(130, rec(28, join({c1, bent})), kFrame3, {f})), 2);
    EXPECT_EQ(run(agshat, hatching(130, rec(29, join({c1, bent})), kFrame3, {f})), 2);
}

TEST_F(Entries, TwoDimensionalSurfaceRegionsAreHatchedFaceByFace)
{
    // Two separate 4 by 4 faces with a gap from x = 4 to 6. Four lines cross each, so eight
    // segments are expected in total.
    const Words left = face(10026, rec(10008, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0}));
    const Words right = face(10026, rec(10008, {6, 0, 10, 0, 10, 4, 6, 4, 6, 0}));
    const Words f = family(0, 0, 0.5, 0, 1, 1);
    ASSERT_EQ(run(agshatTwin, hatching(10130, rec(10038, join({left, right})), kFrame2, {f})), 0);
    EXPECT_EQ(count(10005), 8);
    // A region the 2D outline forms turn into faces: here a test outline.
    ShapeGenerators shapes = agShapeGenerators();
    // Stands in for the real sweep generator: it ignores the curves and hands back the same two
    // faces as above, 24 words. It follows the status convention seen in the other generators, 1
    // for too little room and 0 with the word count set.
    shapes.agfSweepSurface = [](const double*, double* out, int32_t room, int32_t* w) -> int32_t {
        const Words faces = join({face(10026, rec(10008, {0, 0, 4, 0, 4, 4, 0, 4, 0, 0})),
                                  face(10026, rec(10008, {6, 0, 10, 0, 10, 4, 6, 4, 6, 0}))});
        if (int32_t(faces.size()) > room) return 1;
        std::copy(faces.begin(), faces.end(), out);
        *w = static_cast<int32_t>(faces.size());
        return 0;
    };
    agSetShapeGenerators(&shapes);
    const Words sweep = rec(10028, join({rec(10005, {0, 0, 4, 0}), rec(10005, {0, 0, 0, 4})}));
    ASSERT_EQ(run(agshatTwin, hatching(10130, sweep, kFrame2, {f})), 0);
    EXPECT_EQ(count(10005), 8);
    // A region of code 10030 gets status 2, even with the test outline in place.
    EXPECT_EQ(run(agshatTwin, hatching(10130, rec(10030, {0}), kFrame2, {f})), 2);
}

// A user hatching repeats a tile, here one diagonal in a 2 by 2 cell, over the square from 1 to 9.
// Five by five cells reach into that square, and two corner cells touch it with their diagonal in
// a single point, which leaves 23 pieces. The test only asks for more than 20.
TEST_F(Entries, UserHatchEntries)
{
    const Words tile = rec(10005, {0, 0, 2, 2});
    Words e{iv(42, 0)};
    const Words region = face(10026, rec(10008, {1, 1, 9, 1, 9, 9, 1, 9, 1, 1}));
    e.insert(e.end(), region.begin(), region.end());
    e.insert(e.end(), {0, 0, 1, 0, 1, 2, 2});
    e.insert(e.end(), tile.begin(), tile.end());
    const Words user = rec(10134, e);
    ASSERT_EQ(run(agshatUser2d, user), 0);
    EXPECT_GT(count(10005), 20);
    // A user hatching that does not fit: 1, so that the engine grows its buffer.
    EXPECT_EQ(run(agshatUser2d, user, 40), 1);
    // In this mode the region comes out as a face instead of tiles.
    agHatchMode = 3;
    ASSERT_EQ(run(agshatUser2d, user), 0);
    EXPECT_EQ(codeAt(&out_[0]), 10026);
    // The engine hands 159 to the line member entry and 10134 to the user entry.
    agStartHatchGenerators();
    EXPECT_EQ(agGenerators().agLineMember, &agCopyElement);
    EXPECT_EQ(agGenerators().agUserHatch2, &agshatUser2d);
    EXPECT_EQ(agGenerators().agHatchRegion2, &agshatUser2s2d);
}

// ---- region check and start points ----

class RegionCheck : public HatchFixture {};

// agshatTwin2 only judges whether a region can be hatched: 0 accepts, 1 refuses. Codes 27 and 28
// follow the shape rules tested above. The bent path is refused under code 36 but accepted under
// code 29.
TEST_F(RegionCheck, RegionsTheEntriesAccept)
{
    const Words c1 = rec(8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0});
    Words c2 = rec(8, {0, 0, 3, 1, 0, 3, 1, 1, 3, 0, 0, 3});
    EXPECT_EQ(agshatTwin2(hatching(130, face(25, c1, {0, 0, 1}), kFrame3).data()), 0);
    EXPECT_EQ(agshatTwin2(hatching(130, rec(27, join({c1, c2})), kFrame3).data()), 0);
    // Word 0 is the header, so word 5 is the y of the second point. A shift of 0.01 in that one
    // value is enough for a refusal.
    c2[5] += 0.01;
    EXPECT_EQ(agshatTwin2(hatching(130, rec(27, join({c1, c2})), kFrame3).data()), 1);
    // The second curve has three points against four, so the curves can't be matched point by
    // point.
    EXPECT_EQ(agshatTwin2(hatching(130, rec(27, join({c1, rec(8, {0, 0, 3, 1, 0, 3, 0, 0, 3})})), kFrame3).data()), 1);
    const Words seg = rec(5, {0, 0, 0, 0, 0, 3});
    EXPECT_EQ(agshatTwin2(hatching(130, rec(28, join({c1, seg})), kFrame3).data()), 0);
    const Words poly = rec(6, {0, 0, 0, 0, 0, 3, 0, 1, 3});
    EXPECT_EQ(agshatTwin2(hatching(130, rec(36, join({c1, poly})), kFrame3).data()), 1);
    EXPECT_EQ(agshatTwin2(hatching(130, rec(29, join({c1, poly})), kFrame3).data()), 0);
}

TEST_F(RegionCheck, StartPointsByClass)
{
    // Status 0 comes with a start point, 3 means that the path holds attributes only and 5 that
    // the element has none to give. The unbounded line starts 2000000 along its direction, but at
    // its own point when both its points coincide. A composite takes the start of its first
    // member. Code 200 lies beyond the 180 entries of the class table, codes 0 to 179.
    struct Case {
        const char* what;
        Words path;
        int32_t status;
        std::array<double, 3> start;
    } cases[] = {
        {"line", rec(4, {0, 0, 0, 1, 0, 0}), 0, {2000000, 0, 0}},
        {"line without direction", rec(4, {1, 2, 3, 1, 2, 3}), 0, {1, 2, 3}},
        {"segment after attributes", join({rec(74, {0}), rec(137, {0}), rec(5, {7, 8, 9, 0, 0, 0})}), 0, {7, 8, 9}},
        {"composite", rec(22, rec(6, {4, 5, 6, 0, 0, 0})), 0, {4, 5, 6}},
        {"bezier", rec(16, {iv(4, 0), 0, 1, 2, 3}), 0, {1, 2, 3}},
        {"attributes only", rec(74, {0}), 3, {}},
        {"no start point", rec(30, {0}), 5, {}},
        {"code past 179", rec(200, {0}), 5, {}},
    };
    for (const Case& c : cases) {
        double s[3] = {-1, -1, -1};
        EXPECT_EQ(agsssp(c.path.data(), int32_t(c.path.size()), s), c.status) << c.what;
        if (c.status == 0) {
            EXPECT_EQ((std::array<double, 3>{s[0], s[1], s[2]}), c.start) << c.what;
        }
    }
    // Column kind 1: O + (w15 - w13 / 2) U + (w16 - w14 / 2) V.
    Words column(18, 0.0);
    // Indices here are one below the word numbers, because rec puts the header in front as word 0.
    column[3] = 1;   // U = x
    column[7] = 1;   // V = y
    column[12] = 2;  // word 13
    column[13] = 4;  // word 14
    column[14] = 5;  // word 15
    column[15] = 6;  // word 16
    double s[3];
    ASSERT_EQ(agsssp(rec(117, column).data(), 19, s), 0);
    // With O at zero, x = 5 - 2 / 2 = 4 and y = 6 - 4 / 2 = 4.
    EXPECT_EQ((std::array<double, 3>{s[0], s[1], s[2]}), (std::array<double, 3>{4, 4, 0}));
    ASSERT_EQ(agsssp(rec(118, column).data(), 19, s), 0);
    // Code 118 sets off the whole of word 14, not half of it: y = 6 - 4 = 2.
    EXPECT_EQ(s[1], 2);
    EXPECT_EQ(agssspClassTable.size(), 180u);
}

// ---- work-plane grid ----

class WorkPlane : public HatchFixture {
protected:
    // Origin, x axis, y axis, three zeros, then the rectangle's lower and upper corners and the
    // spacing in both directions. The default corners lie off the grid on purpose, so that
    // snapping outwards from 0.5 to 0 and from 9.5 to 10 shows.
    Words plane(double lo = 0.5, double hi = 9.5, double d = 1)
    {
        return rec(45, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, lo, lo, hi, hi, d, d});
    }
};

TEST_F(WorkPlane, LinesAndPointsAsRecords)
{
    // From 0 to 10 there are 11 lines each way, 22 records of 7 words = 154, or 121 points of 4
    // words = 484. Dividing by G = 4 gives 41 positions each way. Lines that fall on the coarse
    // grid are left out except the last, so 31 remain and 62 * 7 = 434 words are written. The room
    // is still checked against all 82 lines, so 574 words pass and 573 fail.
    struct Case {
        int32_t style, G;
        double lo, hi;
        int32_t capacity, status, words;
    } cases[] = {
        {1, 0, 0.5, 9.5, 1000, 0, 154}, {1, 0, 0.5, 9.5, 153, 1, -1}, {2, 0, 0.5, 9.5, 1000, 0, 484},
        {1, 0, 0, 10, 1000, 0, 154},    {1, 4, 0.5, 9.5, 1000, 0, 434}, {1, 4, 0.5, 9.5, 573, 1, -1},
        {1, 4, 0.5, 9.5, 574, 0, 434},  {3, 0, 0.5, 9.5, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        agOptions.ints[21] = c.style;
        agOptions.ints[23] = c.G;
        out_.assign(size_t(c.capacity), -7.0);
        written_ = -1;
        EXPECT_EQ(agWorkPlaneGrid(plane(c.lo, c.hi).data(), out_.data(), c.capacity, &written_), c.status)
            << c.style << " " << c.G << " " << c.capacity;
        if (c.status == 0) {
            EXPECT_EQ(written_, c.words) << c.style << " " << c.G;
        } else {
            // A refused grid leaves the buffer untouched; there is no partial output.
            EXPECT_EQ(out_[0], -7.0);
        }
    }
    // Lines from 0 to 10, the last one drawn under the division too.
    agOptions.ints[21] = 1;
    agOptions.ints[23] = 0;
    out_.assign(1000, 0);
    ASSERT_EQ(agWorkPlaneGrid(plane().data(), out_.data(), 1000, &written_), 0);
    EXPECT_EQ(out_[1], 0);
    EXPECT_EQ(out_[4], 10);
    // Record 10 starts at word 70, and its word 2 is the y of its first point: the eleventh line
    // lies at y = 10.
    EXPECT_EQ(out_[size_t(7 * 10 + 2)], 10);
    agOptions.ints[23] = 4;
    ASSERT_EQ(agWorkPlaneGrid(plane().data(), out_.data(), 1000, &written_), 0);
    EXPECT_EQ(out_[2], 0.25);            // line 0 left to the coarse grid
    EXPECT_EQ(out_[size_t(7 * 30 + 2)], 10);  // the last line kept
    // 2D and a spacing of 0.
    const Words p2 = rec(10045, {0, 0, 1, 0, 0, 1, 0.5, 0.5, 9.5, 9.5, 1, 1});
    agOptions.ints[23] = 0;
    ASSERT_EQ(agWorkPlaneGrid2d(p2.data(), out_.data(), 1000, &written_), 0);
    // A 2D segment takes 5 words, the header and two points of two.
    EXPECT_EQ(written_, 22 * 5);
    // Spacing 0 yields an empty grid with status 0, whereas a tiny positive spacing, with far more
    // lines than an int can count, is reported as not fitting.
    ASSERT_EQ(agWorkPlaneGrid(plane(0.5, 9.5, 0).data(), out_.data(), 1000, &written_), 0);
    EXPECT_EQ(written_, 0);
    ASSERT_EQ(agWorkPlaneGrid(plane(0.5, 9.5, 1e-300).data(), out_.data(), 1000, &written_), 1);
}

TEST_F(WorkPlane, AnInvertedRectangleHoldsNoGrid)
{
    // x from 20.5 down to 0.5 (or y from 9.5 down to 0.5, or both): no grid,
    // and nothing written past the capacity.
    struct Case {
        double x0, y0, x1, y1;
    } cases[] = {{20.5, 0.5, 0.5, 9.5}, {0.5, 9.5, 20.5, 0.5}, {20.5, 9.5, 0.5, 0.5}, {1e300, 0.5, -1e300, 9.5}};
    for (int32_t style : {1, 2})
        for (const Case& c : cases) {
            agOptions.ints[21] = style;
            agOptions.ints[23] = 0;
            // The buffer is larger than the capacity of 20 passed below, so a write beyond the
            // capacity lands in the other 80 words and is found by the check for -7.
            out_.assign(100, -7.0);
            written_ = -1;
            const Words e = rec(45, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, c.x0, c.y0, c.x1, c.y1, 1, 1});
            EXPECT_EQ(agWorkPlaneGrid(e.data(), out_.data(), 20, &written_), 0) << style << " " << c.x0;
            EXPECT_EQ(written_, 0) << style << " " << c.x0;
            EXPECT_TRUE(std::all_of(out_.begin(), out_.end(), [](double v) { return v == -7.0; })) << c.x0;
        }
}

TEST_F(WorkPlane, BoxModeWidensByTheSnappedCorners)
{
    agOptions.ints[12] = 2;
    kv::engine::setEmptyBox(AgRunningBox);
    out_.assign(10, 0);
    ASSERT_EQ(agWorkPlaneGrid(plane().data(), out_.data(), 10, &written_), 0);
    EXPECT_EQ(written_, 0);
    // Minima, then maxima. The box takes the corners snapped to 0 and 10, not the given 0.5 and
    // 9.5, so it encloses the lines as drawn.
    const double box[6] = {0, 0, 0, 10, 10, 0};
    EXPECT_TRUE(std::equal(box, box + 6, AgRunningBox));
}

}  // namespace solidgen_hatchentries_test
