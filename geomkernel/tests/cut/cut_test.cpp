// Cutting polygons by lines and segments, boundary parts, ear splits,
// nearest approach and bridge points.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/box.h"
#include "hlwa6/cut.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_cut_cut_test {

namespace {

using Pts = std::vector<double>;
// Counts a closing repeat as a point too. For a list of segments the result is twice the number of
// segments.
int32_t npts(const Pts& p) { return static_cast<int32_t>(p.size() / 2); }

// The sign carries the direction: positive for counter-clockwise, negative for clockwise. The
// tests and the reference division below depend on it.
double area(const double* p, int32_t n)
{
    double a = 0;
    m_a6par(p, n, &a);
    return a;
}

// Results of one division with their room. The three totals start at -1, so one that was never
// written can't pass for an empty result.
struct Division {
    double left[64], right[64], cuts[16];
    int32_t leftCounts[4], rightCounts[4], flags[4];
    int32_t nLeft = -1, nRight = -1, nCuts = -1;
    int32_t run(const Pts& poly, const double* line)
    {
        // The room for each side is given in points, 32 for 64 doubles, while the room for the
        // cuts is their 16 doubles.
        return m_a6ldv2(poly.data(), npts(poly), line, left, 32, leftCounts, 4, &nLeft, right, 32,
                        rightCounts, 4, &nRight, cuts, 16, flags, 4, &nCuts);
    }
};

class Cut : public a6test::WorkMemory {};

TEST_F(Cut, SquareByAVerticalLine)
{
    // One outline repeats its first point and the other does not; both forms must be accepted.
    const Pts square = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    const Pts clockwise = {0, 0, 0, 1, 1, 1, 1, 0};
    struct Case { const char* name; const Pts* poly; double line[4]; double leftX, rightX; double sign; };
    // The line's direction decides which side is left, and the polygon's own direction decides the
    // sign of the pieces' areas. The two are independent.
    const Case cases[] = {
        {"upward line: left is x < 0.5", &square, {0.5, -1, 0.5, 2}, 0.25, 0.75, 1},
        {"downward line exchanges the sides", &square, {0.5, 2, 0.5, -1}, 0.75, 0.25, 1},
        {"clockwise input gives clockwise pieces", &clockwise, {0.5, -1, 0.5, 2}, 0.25, 0.75, -1},
    };
    double before = 0;
    // Read once before the loop, so a division that does not bring this value back to where it was
    // fails in its own row.
    m_a6z7eg(&before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Division d;
        ASSERT_EQ(d.run(*c.poly, c.line), 0);
        ASSERT_EQ(d.nCuts, 1);
        EXPECT_EQ(d.flags[0], 2);
        // The order of the cut's two ends is left open; just its length across the square is
        // fixed.
        EXPECT_NEAR(std::fabs(d.cuts[1] - d.cuts[3]), 1, 1e-12);
        EXPECT_NEAR(d.cuts[0], 0.5, 1e-12);
        ASSERT_EQ(d.nLeft, 1);
        ASSERT_EQ(d.nRight, 1);
        // Four corners and the first one again. The averages below stop at four points so that the
        // repeat does not weigh double: (0 + 0.5 + 0.5 + 0) / 4 = 0.25.
        EXPECT_EQ(d.leftCounts[0], 5);
        EXPECT_EQ(d.rightCounts[0], 5);
        EXPECT_NEAR(area(d.left, 5), 0.5 * c.sign, 1e-12);
        EXPECT_NEAR(area(d.right, 5), 0.5 * c.sign, 1e-12);
        double lx = 0, rx = 0;
        for (int i = 0; i < 4; ++i) {
            lx += d.left[2 * i] / 4;
            rx += d.right[2 * i] / 4;
        }
        EXPECT_NEAR(lx, c.leftX, 1e-12);
        EXPECT_NEAR(rx, c.rightX, 1e-12);
        EXPECT_EQ(d.left[0], d.left[8]);
        EXPECT_EQ(d.left[1], d.left[9]);
        double now = 0;
        m_a6z7eg(&now);
        EXPECT_EQ(now, before);
    }
}

TEST_F(Cut, LineMissingOrTouching)
{
    const Pts square = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    {
        SCOPED_TRACE("missing: the whole polygon without its repeat");
        const double line[4] = {5, -1, 5, 2};
        Division d;
        ASSERT_EQ(d.run(square, line), 0);
        EXPECT_EQ(d.nRight, 0);
        ASSERT_EQ(d.nLeft, 1);
        // An uncut polygon comes back with 4 points and no closing repeat, unlike the pieces of a
        // real cut, which have 5. Code that reads pieces has to cope with both.
        EXPECT_EQ(d.leftCounts[0], 4);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.left[i], square[i]);
    }
    {
        SCOPED_TRACE("touching a corner");
        // The line x + y = 2 meets the square at (1, 1) alone. It runs down to the right, so the
        // square lies on its right and goes there whole.
        const double line[4] = {0, 2, 2, 0};
        Division d;
        ASSERT_EQ(d.run(square, line), 0);
        EXPECT_EQ(d.nLeft, 0);
        ASSERT_EQ(d.nRight, 1);
        EXPECT_EQ(d.rightCounts[0], 4);
    }
    {
        SCOPED_TRACE("a line of two points closer than eps");
        const double line[4] = {0.5, 0.5, 0.5, 0.5005};
        Division d;
        EXPECT_EQ(d.run(square, line), 1);
    }
    {
        SCOPED_TRACE("no room for the left piece");
        const double line[4] = {5, -1, 5, 2};
        Division d;
        // The uncut square needs 4 points and finds room for 3. The second call has points enough
        // but no place for a piece count, which is a different status.
        EXPECT_EQ(m_a6ldv2(square.data(), 5, line, d.left, 3, d.leftCounts, 4, &d.nLeft, d.right, 32,
                           d.rightCounts, 4, &d.nRight, d.cuts, 16, d.flags, 4, &d.nCuts), 11);
        EXPECT_EQ(m_a6ldv2(square.data(), 5, line, d.left, 32, d.leftCounts, 0, &d.nLeft, d.right, 32,
                           d.rightCounts, 4, &d.nRight, d.cuts, 16, d.flags, 4, &d.nCuts), 10);
    }
}

TEST_F(Cut, RegionsDividedIntoFaces)
{
    // Each side is a segment of its own with four doubles, so shared corners appear twice.
    const Pts sides = {0, 0, 2, 0, 2, 0, 2, 2, 2, 2, 0, 2, 0, 2, 0, 0};
    Pts withDiagonals = sides;
    // The diagonals cross at (1, 1), which is an end of neither. They have to be split there to
    // give four triangles of area 1.
    for (double v : {0.0, 0.0, 2.0, 2.0, 2.0, 0.0, 0.0, 2.0}) withDiagonals.push_back(v);
    struct Case { const char* name; const Pts* segs; int32_t faces; double each; };
    const Case cases[] = {
        {"four sides, no region", &sides, 1, 4},
        {"four sides and two diagonals", &withDiagonals, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double out[256];
        int32_t counts[8], faces = -1;
        ASSERT_EQ(m_a6ldv4(nullptr, 0, c.segs->data(), npts(*c.segs), out, 256, counts, 8, &faces), 0);
        ASSERT_EQ(faces, c.faces);
        // Faces lie one after another without gaps, so the start of a face is found by adding up
        // the counts before it.
        const double* p = out;
        for (int32_t k = 0; k < faces; ++k) {
            EXPECT_NEAR(area(p, counts[k]), c.each, 1e-12);
            p += 2 * counts[k];
        }
    }
    {
        SCOPED_TRACE("a region bridged to its hole gives the face with the hole joined again");
        // The outline runs counter-clockwise, goes over to (4, 4), takes the hole clockwise and
        // returns along the same bridge. The bridge is walked both ways and adds no area: 100 - 4
        // = 96.
        const Pts region = {0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 4, 4, 4, 6, 6, 6, 6, 4, 4, 4};
        double out[256];
        int32_t counts[8], faces = -1;
        ASSERT_EQ(m_a6ldv4(region.data(), npts(region), nullptr, 0, out, 256, counts, 8, &faces), 0);
        ASSERT_EQ(faces, 1);
        EXPECT_NEAR(area(out, counts[0]), 96, 1e-9);
    }
    {
        SCOPED_TRACE("face maximum");
        double out[256];
        int32_t counts[8], faces = -1;
        EXPECT_EQ(m_a6ldv4(nullptr, 0, withDiagonals.data(), npts(withDiagonals), out, 256, counts,
                           2, &faces), 1);
        EXPECT_EQ(faces, 2);  // written before the limit stay
    }
}

// The division of segments without a region as it bridged its holes one at
// a time: the faces traced, each outer face taking its holes in the order
// of their boxes' least x, then y, then the lowest face.
int32_t dividedOneHoleAtATime(const Pts& segs, Pts* out, std::vector<int32_t>* counts)
{
    const int32_t n = npts(segs) / 2;
    // 16 * n + 64 doubles are the 8 * n + 32 points given to the trace as its limit; the two must
    // be changed together.
    Pts traced(static_cast<size_t>(16 * n + 64));
    std::vector<int32_t> tracedCounts(static_cast<size_t>(4 * n + 16));
    int32_t loops = 0, total = 0;
    if (const int32_t s =
            m_a6lstr(segs.data(), n, traced.data(), tracedCounts.data(), &loops, 8 * n + 32, 4 * n + 16, &total))
        return s;
    std::vector<const double*> loop;
    std::vector<int32_t> count;
    std::vector<double> areas, boxes;
    const double* p = traced.data();
    for (int32_t k = 0; k < loops; ++k) {
        const double a = area(p, tracedCounts[size_t(k)]);
        // Loops without area are left out. The four lists grow together, so one index serves for a
        // loop, its count, its area and its box. The loop pointers lead into traced, which must
        // not be resized from here on.
        if (a != 0) {
            loop.push_back(p), count.push_back(tracedCounts[size_t(k)]), areas.push_back(a);
            boxes.resize(boxes.size() + 4);
            // The address is taken after the resize, which may have moved the boxes.
            m_a6lsq(p, tracedCounts[size_t(k)], boxes.data() + boxes.size() - 4);
        }
        p += 2 * tracedCounts[size_t(k)];
    }
    const int32_t faces = static_cast<int32_t>(loop.size());
    std::vector<int32_t> parents(size_t(faces) + 1);
    m_a6llRelation(loop.data(), count.data(), faces, areas.data(), boxes.data(), parents.data());
    // Faces go from last to first because the test compares the output in order, point for point.
    // A positive area marks an outer face, a negative one a hole.
    for (int32_t k = faces - 1; k >= 0; --k) {
        if (areas[size_t(k)] <= 0) continue;
        std::vector<int32_t> holes;
        for (int32_t h = 0; h < faces; ++h)
            if (parents[size_t(h)] == k && areas[size_t(h)] <= 0) holes.push_back(h);
        std::sort(holes.begin(), holes.end(), [&](int32_t a, int32_t b) {
            const double* ba = boxes.data() + 4 * a;
            const double* bb = boxes.data() + 4 * b;
            // The index as last key leaves no two holes equal. std::sort does not keep the order
            // of equal elements, so without it the bridging order could vary.
            return ba[0] != bb[0] ? ba[0] < bb[0] : ba[1] != bb[1] ? ba[1] < bb[1] : a < b;
        });
        Pts current(loop[size_t(k)], loop[size_t(k)] + 2 * count[size_t(k)]);
        for (const int32_t h : holes) {
            // Room for both loops and four points more, since a bridge repeats its end points.
            Pts merged(current.size() + 2 * size_t(count[size_t(h)]) + 8);
            int32_t m = 0;
            if (const int32_t s = m_a6llinxEx(current.data(), npts(current), loop[size_t(h)], count[size_t(h)],
                                              merged.data(), npts(merged), &m))
                return s;
            // Cut to the points written, because the next round takes its count from the size of
            // this list.
            merged.resize(2 * size_t(m));
            current = merged;
        }
        out->insert(out->end(), current.begin(), current.end());
        counts->push_back(npts(current));
    }
    return 0;
}

void addLoop(Pts& segs, const Pts& loop)
{
    const size_t n = loop.size() / 2;
    // The remainder leads the last segment back to the first point: with 4 points, k = 3 reads
    // doubles 6, 7, 0 and 1. The loop must come without a closing repeat, or a segment of no
    // length is added.
    for (size_t k = 0; k < n; ++k)
        segs.insert(segs.end(),
                    {loop[2 * k], loop[2 * k + 1], loop[(2 * k + 2) % (2 * n)], loop[(2 * k + 3) % (2 * n)]});
}

// A face with many holes goes in through an index of its outline; its loop
// must be the one that bridging the holes one by one gives, point for point:
// a row of openings in a long wall face (each bridged to the one before), a
// column of them (leftmost points on one vertical line) and a lattice whose
// integer corners put leftmost points on the lines of earlier corners and
// bridges (equal crossings and equally far candidates).
TEST_F(Cut, FacesWithManyHolesBridgeAsOneAtATime)
{
    struct Case {
        const char* name;
        Pts segs;
    };
    std::vector<Case> cases;
    {
        Pts segs;
        addLoop(segs, {0, 0, 10000, 0, 10000, 3000, 0, 3000});
        for (int i = 0; i < 300; ++i) {
            // The openings stand 33.3 apart and are 16 wide, so they never meet; the last ends
            // near 9990.7, short of the wall's end at 10000.
            const double x = 10000.0 / 300 * i + 8;
            addLoop(segs, {x, 900, x, 2100, x + 16, 2100, x + 16, 900});
        }
        cases.push_back({"a row of windows", segs});
    }
    {
        Pts segs;
        addLoop(segs, {0, 0, 100, 0, 100, 1000, 0, 1000});
        // Two corners of each triangle lie on x = 40, so all boxes tie in x and the order is
        // settled by y.
        for (int i = 0; i < 200; ++i) addLoop(segs, {40, 5.0 * i + 1, 40, 5.0 * i + 3, 60, 5.0 * i + 2});
        cases.push_back({"a column of holes", segs});
    }
    // The fixed seed makes a failing lattice come back on the next run with the same standard
    // library.
    std::mt19937 rng(5);
    for (int round = 0; round < 4; ++round) {
        const int cells = 6 + 3 * round;
        // A hole reaches at most 4 * cells + 1 and starts at 1 or more, so it stays clear of the
        // outline, though neighbouring holes may touch.
        const double w = 4.0 * cells + 2;
        Pts segs;
        addLoop(segs, {0, 0, w, 0, w, w, 0, w});
        std::uniform_int_distribution<int> corner(0, 2), shape(0, 2);
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < cells; ++j) {
                const double x = 4.0 * i + 1 + corner(rng), y = 4.0 * j + 1 + corner(rng);
                switch (shape(rng)) {
                case 0: addLoop(segs, {x, y, x + 1, y, x + 1, y + 1, x, y + 1}); break;
                case 1: addLoop(segs, {x, y, x + 1, y + 1, x, y + 2}); break;
                default: addLoop(segs, {x, y + 1, x + 1, y, x + 2, y + 1, x + 1, y + 2}); break;
                }
            }
        cases.push_back({"a lattice of holes", segs});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pts expected;
        std::vector<int32_t> expectedCounts;
        ASSERT_EQ(dividedOneHoleAtATime(c.segs, &expected, &expectedCounts), 0);
        // The spare room lets a result that is too long show up as a difference in the counts and
        // not as a lack of space.
        Pts out(expected.size() + 64);
        std::vector<int32_t> counts(expectedCounts.size() + 8);
        int32_t faces = -1;
        ASSERT_EQ(m_a6ldv4(nullptr, 0, c.segs.data(), npts(c.segs), out.data(), npts(out) * 2, counts.data(),
                           static_cast<int32_t>(counts.size()), &faces),
                  0);
        ASSERT_EQ(faces, static_cast<int32_t>(expectedCounts.size()));
        counts.resize(size_t(faces));
        EXPECT_EQ(counts, expectedCounts);
        // Cut to the expected length before comparing. The match is exact, with no tolerance, so a
        // different bridge or another starting point fails even when the area is the same.
        out.resize(expected.size());
        EXPECT_EQ(out, expected);
    }
}

TEST_F(Cut, BoundaryOfTheCommonRectangleOfTwoSquares)
{
    const Pts a = {0, 0, 2, 0, 2, 2, 0, 2};
    const Pts b = {1, 1, 3, 1, 3, 3, 1, 3};
    double out[64];
    int32_t written = -1;
    ASSERT_EQ(m_a6lcut2(a.data(), 4, b.data(), 4, out, 64, &written), 0);
    // Four segments of four doubles. Their order and direction are left open: each must lie on the
    // outline of the common square, and together they must have its length.
    ASSERT_EQ(written, 16);
    double length = 0;
    for (int k = 0; k < 4; ++k) {
        const double* s = out + 4 * k;
        length += std::hypot(s[2] - s[0], s[3] - s[1]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_GE(s[i], 1 - 1e-12);
            EXPECT_LE(s[i], 2 + 1e-12);
        }
        // On the rectangle's outline: each segment runs along x = 1, x = 2, y = 1 or y = 2.
        const bool vertical = s[0] == s[2] && (s[0] == 1 || s[0] == 2);
        const bool horizontal = s[1] == s[3] && (s[1] == 1 || s[1] == 2);
        EXPECT_TRUE(vertical || horizontal) << k;
    }
    EXPECT_NEAR(length, 4, 1e-12);
    int32_t only = -1;
    ASSERT_EQ(m_a6lcut(a.data(), 4, b.data(), 4, out, 64, &only), 0);
    // Each square supplies two sides of the common one, so 8 doubles are the share of a single
    // square.
    EXPECT_EQ(only, 8);
}

class EarSplit : public a6test::WorkMemory {};

TEST_F(EarSplit, Table)
{
    struct Case { const char* name; Pts p; int32_t status; Pts first, second; };
    // Convex input gives status 0 with two empty pieces, so the counts, not the status, tell
    // whether there was a split. In the other rows both pieces hold the ends of the dividing line,
    // and their areas add up to the whole: 1.5 + 1.5 = 3 for the L, 1.5 + 3.5 = 5 for the U.
    const Case cases[] = {
        {"triangle", {0, 0, 1, 0, 0, 1}, 0, {}, {}},
        {"convex square", {0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, 0, {}, {}},
        {"L-shaped hexagon: from r three places on", {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}, 0,
         {1, 1, 1, 2, 0, 2, 0, 0}, {1, 1, 0, 0, 2, 0, 2, 1}},
        {"U shape: the ear grows backward", {0, 0, 3, 0, 3, 2, 2, 2, 2, 1, 1, 1, 1, 2, 0, 2}, 0,
         {3, 0, 3, 2, 2, 2, 2, 1}, {3, 0, 2, 1, 1, 1, 1, 2, 0, 2, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double first[32], second[32];
        int32_t n1 = -1, n2 = -1;
        ASSERT_EQ(m_a6ld2p(c.p.data(), npts(c.p), first, 16, &n1, second, 16, &n2), c.status);
        ASSERT_EQ(n1, npts(c.first));
        ASSERT_EQ(n2, npts(c.second));
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(first[i], c.first[i]) << i;
        for (size_t i = 0; i < c.second.size(); ++i) EXPECT_EQ(second[i], c.second[i]) << i;
    }
    const Pts ell = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
    double first[32], second[32];
    int32_t n1 = -1, n2 = -1;
    // The first piece of this shape has 4 points, one more than the room given.
    EXPECT_EQ(m_a6ld2p(ell.data(), 6, first, 3, &n1, second, 16, &n2), 1);
}

TEST(NearestApproach, EdgesAndVertices)
{
    const Pts square = {0, 0, 4, 0, 4, 4, 0, 4};
    struct Case { double p[2]; int32_t code; double d2; };
    // The code is twice the number of a vertex, or twice the number of an edge plus one. (5, 1) is
    // nearest to edge 1, from (4, 0) to (4, 4), hence 3; (5, 5) is nearest to vertex 2, hence 4.
    // The distance is squared.
    const Case cases[] = {{{5, 1}, 3, 1}, {{5, 5}, 4, 2}, {{2, -3}, 1, 9}, {{-1, -1}, 0, 2}};
    for (const auto& c : cases) {
        int32_t index = -1, code = -1;
        double d2 = -1;
        m_a6lbf3(c.p, 1, square.data(), 4, &index, &code, &d2);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(code, c.code);
        EXPECT_NEAR(d2, c.d2, 1e-12);
    }
    const Pts two = {9, 9, 4.5, 2};
    int32_t index = -1, code = -1;
    double d2 = -1;
    m_a6lbf3(two.data(), 2, square.data(), 4, &index, &code, &d2);
    // The index counts doubles, not points: the second point starts at 2.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(code, 3);
    EXPECT_NEAR(d2, 0.25, 1e-12);
    // Without a polygon the distance is the largest value and the index stays as the caller set
    // it, so test the distance before using the index.
    index = code = -5;
    m_a6lbf3(two.data(), 2, square.data(), 0, &index, &code, &d2);
    EXPECT_EQ(d2, azdmax);
    EXPECT_EQ(index, -5);
}

class Bridge : public a6test::WorkMemory {};

TEST_F(Bridge, HoleJoinPoints)
{
    const Pts outer = {0, 0, 10, 0, 10, 10, 0, 10};
    const Pts hole = {4, 4, 6, 4, 6, 6, 4, 6};
    int32_t o = -1, h = -1;
    // Both results are offsets into the coordinate lists, as the turned hole shows: its third
    // point gives 4.
    ASSERT_EQ(m_a6lbf3B(outer.data(), 4, hole.data(), 4, &o, &h), 0);
    EXPECT_EQ(o, 0);
    EXPECT_EQ(h, 0);
    // The hole's leftmost lowest point is found wherever it stands.
    const Pts turned = {6, 6, 4, 6, 4, 4, 6, 4};
    ASSERT_EQ(m_a6lbf3B(outer.data(), 4, turned.data(), 4, &o, &h), 0);
    EXPECT_EQ(h, 4);
    // A visible outer corner nearer than the edge's start is preferred.
    const Pts notched = {0, 0, 10, 0, 10, 10, 0, 10, 0, 5, 3, 3, 0, 1};
    // Straight left of (4, 4) the outline is met at (1.5, 4), on the edge from (0, 5) to (3, 3).
    // The corner (3, 3), point 5, is the one chosen.
    ASSERT_EQ(m_a6lbf3B(notched.data(), 7, hole.data(), 4, &o, &h), 0);
    EXPECT_EQ(o, 2 * 5);
    const Pts away = {20, 20, 21, 20, 21, 21};
    // The hole lies outside the outline, so there is no join; the value set here must survive the
    // failed call.
    o = h = -7;
    azerr = 0;
    EXPECT_EQ(m_a6lbf3B(outer.data(), 4, away.data(), 3, &o, &h), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(o, -7);
}

}  // namespace

}  // namespace t_cut_cut_test
