// Sorting, searching and editing of point lists.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "hlwa4/sort.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "../support/workmem.h"

namespace t_plane_pointlist_test {

namespace {

using a6test::ExhaustedWords;
using a6test::WorkMemory;
using Points = std::vector<double>;

constexpr double kPi = 3.141592653589793;

TEST(PointListRepeats, ConsecutiveRepeatsCountInDoubles)
{
    // The in and out lists are flat: two doubles per point for rpa2 and rpa20, three for rpa3 and
    // six for rpa6. The length passed to each remover therefore counts doubles, not points.
    struct Case {
        const char* name;
        void (*remove)(double*, int32_t*);
        Points in;
        Points out;
    };
    // The chain row tells comparison with the kept point from comparison with the previous one:
    // 0.0007 is dropped against 0, and 0.0014 survives because it is measured from 0, not from the
    // dropped 0.0007. With rpa20 even a gap of 1e-9 makes a point distinct. In the rpa6 row the
    // near second point goes although its last three values, 4, 5 and 6, differ from those of the
    // point before it.
    const Case cases[] = {
        // Both near points are compared with (0, 0), the last point kept.
        {"rpa2", m_a6rpa2, {0, 0, 0.0005, 0, 0.0009, 0, 1, 0}, {0, 0, 1, 0}},
        {"rpa2 chain", m_a6rpa2, {0, 0, 0.0007, 0, 0.0014, 0}, {0, 0, 0.0014, 0}},
        {"rpa20", m_a6rpa20, {0, 0, 0, 0, 0, 1e-9}, {0, 0, 0, 1e-9}},
        {"rpa3", m_a6rpa3, {0, 0, 0, 0, 0, 0.0009, 1, 0, 0}, {0, 0, 0, 1, 0, 0}},
        {"rpa3 z counts", m_a6rpa3, {0, 0, 0, 0, 0, 0.5}, {0, 0, 0, 0, 0, 0.5}},
        {"rpa6", m_a6rpa6,
         {0, 0, 0, 1, 2, 3, 0, 0, 0.0005, 4, 5, 6, 2, 0, 0, 7, 8, 9},
         {0, 0, 0, 1, 2, 3, 2, 0, 0, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        // The remover edits its list in place, so it gets a copy and the table stays intact for
        // the checks.
        Points p = c.in;
        int32_t length = static_cast<int32_t>(p.size());
        c.remove(p.data(), &length);
        // A wrong length has to end the test here, because the loop below uses it to index the
        // expected list.
        ASSERT_EQ(length, static_cast<int32_t>(c.out.size())) << c.name;
        for (int32_t i = 0; i < length; ++i) EXPECT_EQ(p[i], c.out[i]) << c.name << " " << i;
    }
    // Nothing dropped: the length is left as given, even an odd one.
    Points p = {0, 0, 1, 1, 7};
    int32_t length = 5;
    m_a6rpa2(p.data(), &length);
    EXPECT_EQ(length, 5);
}

TEST(PointListRepeats, StridedFormWritesItsOutput)
{
    // Three points with a stride of 3 and a dimension of 2, so the third value of each is carried
    // along but not compared. The middle point lies 0.0005 from the first and goes together with
    // its 8, leaving 0, 0, 7, 1, 1, 9.
    const Points in = {0, 0, 7, 0.0005, 0, 8, 1, 1, 9};
    Points out(9, -1);
    int32_t outLength = -1;
    m_a6rpax(in.data(), 9, 2, 3, out.data(), &outLength);
    EXPECT_EQ(outLength, 6);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(out[5], 9);

    // Dimension other than 2 compares z as well; nothing repeats, so the
    // list is copied whole.
    const Points in3 = {0, 0, 0, 5, 0, 0, 0.5, 6};
    Points out3(8, -1);
    // The two points share x and y and lie 0.5 apart in z, so a comparison in x and y alone would
    // have dropped the second. The fourth value, 5 or 6, is payload.
    m_a6rpax(in3.data(), 8, 7, 4, out3.data(), &outLength);
    EXPECT_EQ(outLength, 8);
    EXPECT_EQ(out3, in3);

    Points same = in;  // in place
    m_a6rpax(same.data(), 9, 2, 3, same.data(), &outLength);
    EXPECT_EQ(outLength, 6);
    EXPECT_EQ(same[3], 1);
}

TEST(PointListRepeats, AnyRepeatIsReplacedByTheLastPoint)
{
    // Here the count is in points, and the repeat need not be adjacent: the third point repeats
    // the first, (9, 9) is moved into its place and the count falls from 4 to 3. The function
    // returns the new count and also stores it.
    Points p = {0, 0, 5, 5, 0.0005, 0, 9, 9};
    int32_t count = 4;
    EXPECT_EQ(m_a6rsp2(p.data(), &count), 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ((Points{p[0], p[1], p[2], p[3], p[4], p[5]}), (Points{0, 0, 5, 5, 9, 9}));

    Points q = {0, 0, 0.0005, 0, 5, 5};
    count = 3;
    EXPECT_EQ(m_a6rsp2(q.data(), &count), 2);
    EXPECT_EQ((Points{q[0], q[1], q[2], q[3]}), (Points{0, 0, 5, 5}));

    // The moved point is compared with the same kept point again.
    Points r = {0, 0, 0.0001, 0, 0.0002, 0, 0.0003, 0};
    // The last point, 0.0003, lands in the second slot and is itself within tolerance of (0, 0).
    // Moving on to the next slot without testing this one again would leave more than one point.
    count = 4;
    EXPECT_EQ(m_a6rsp2(r.data(), &count), 1);

    Points z = {0, 0, 0, 0, 0, 5};  // differ only in z: a repeat, z of the kept point
    count = 2;
    EXPECT_EQ(m_a6rsp3(z.data(), &count), 1);
    EXPECT_EQ(z[2], 0);
}

TEST(PointListOrder, AlongASegment)
{
    // The segment gives start and end, and the axis with the larger extent supplies the sort key,
    // in the direction of travel. For {10, 0, 0, 1} the extents are -10 and 1, so x is the key,
    // descending, and 3, 7, 1 becomes 7, 3, 1.
    struct Case {
        Points segment;
        Points in, out;
    };
    // The last row shows that equal keys keep their order in a descending sort too. Reversing an
    // ascending result would have put (5, 2) before (5, 1).
    const Case cases[] = {
        {{10, 0, 0, 1}, {3, 0, 7, 1, 1, 2}, {7, 1, 3, 0, 1, 2}},      // x descending
        {{0, 0, 1, 1}, {3, 5, 1, 9, 2, 0}, {1, 9, 2, 0, 3, 5}},       // a tie goes to x
        {{0, 0, 1, -5}, {0, 1, 0, 3, 0, 2}, {0, 3, 0, 2, 0, 1}},      // y descending
        {{0, 0, 1, 0}, {5, 1, 2, 0, 5, 2}, {2, 0, 5, 1, 5, 2}},       // equal keys keep their order
        {{1, 0, 0, 0}, {5, 1, 2, 0, 5, 2}, {5, 1, 5, 2, 2, 0}},
    };
    for (const auto& c : cases) {
        Points p = c.in;
        m_a6sort(c.segment.data(), p.data(), 3);
        EXPECT_EQ(p, c.out) << c.segment[2] << "," << c.segment[3];
    }
    // The extents of this segment are 0, 1 and 2, so the points are ordered by z. Those of the
    // next one are 2, 1 and 2, where x and z tie.
    const Points up = {0, 0, 0, 1, 1, 2};    // z dominates
    const Points even = {0, 0, 0, 2, 1, 2};  // z ties with x: x decides
    Points p = {0, 9, 3, 5, 5, 1, 1, 1, 2};
    m_a6sort3(up.data(), p.data(), 3);
    EXPECT_EQ(p, (Points{5, 5, 1, 1, 1, 2, 0, 9, 3}));
    // The list arrives in the z order left by the call above, with x running 5, 1, 0, so this sort
    // by x has to rearrange it again.
    m_a6sort3(even.data(), p.data(), 3);
    EXPECT_EQ(p, (Points{0, 9, 3, 1, 1, 2, 5, 5, 1}));
}

TEST(PointListOrder, CrossingPointsExchangeCoincidentNeighbours)
{
    // Kinds and indices run parallel to the points, one entry for each, and are edited in place.
    // The out arrays hold what is expected after the call.
    struct Case {
        int32_t kinds[3], indices[3];
        int32_t outKinds[3], outIndices[3];
    };
    // The points at x = 5 and 5.0005 are already ascending but coincide within tolerance. In the
    // first row their kinds and indices change places, 2/6 with 3/2, while in the other two rows
    // everything stays put. The return value is 1 in all three rows, so it does not tell whether
    // an exchange took place.
    const Case cases[] = {
        {{2, 3, 2}, {6, 2, 4}, {3, 2, 2}, {2, 6, 4}},   // exchanged
        {{2, 3, 2}, {7, 2, 4}, {2, 3, 2}, {7, 2, 4}},   // indices 3 apart
        {{2, 3, 1}, {6, 2, 4}, {2, 3, 1}, {6, 2, 4}},   // a proper crossing among them
    };
    const Points segment = {0, 0, 10, 0};
    for (const auto& c : cases) {
        Points p = {5, 0, 5.0005, 0, 8, 0};
        int32_t kinds[3], indices[3];
        std::copy(c.kinds, c.kinds + 3, kinds);
        std::copy(c.indices, c.indices + 3, indices);
        EXPECT_EQ(m_a6srtx(segment.data(), p.data(), kinds, indices, 3), 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(kinds[i], c.outKinds[i]);
            EXPECT_EQ(indices[i], c.outIndices[i]);
        }
    }
    // Sorting carries kinds and indices with their points.
    Points p = {8, 0, 2, 0};
    int32_t kinds[2] = {1, 2}, indices[2] = {10, 20};
    // The points at 2 and 8 are far apart, so the return value is 0 here, although the sort did
    // move them.
    EXPECT_EQ(m_a6srtx(segment.data(), p.data(), kinds, indices, 2), 0);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(indices[0], 20);
}

TEST(PointListOrder, ByOneCoordinate)
{
    Points p = {3, 0, 1, 7, 2, 2, 0, 3, 1, -1};
    m_a6sortx(p.data(), 5);
    // Two points have x = 1, and their relative order is left open, so the check asks for a
    // non-decreasing x and not for one exact list.
    for (int i = 0; i < 4; ++i) EXPECT_LE(p[2 * i], p[2 * i + 2]);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 3);  // whole points move
    // A first argument of 1 selects y as the key and 0 selects x. The y values are all different,
    // so the whole result can be compared.
    m_a6sortxy(1, p.data(), 5);
    EXPECT_EQ(p, (Points{1, -1, 3, 0, 2, 2, 0, 3, 1, 7}));
    m_a6sortxy(0, p.data(), 5);
    EXPECT_EQ(p[8], 3);
    Points big(2 * 200);
    // Since 37 and 200 have no common factor, i * 37 modulo 200 takes each value from 0 to 199
    // once. After sorting, point i must therefore have x equal to i.
    for (int i = 0; i < 200; ++i) big[2 * i] = (i * 37) % 200, big[2 * i + 1] = i;
    m_a6sortx(big.data(), 200);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(big[2 * i], i);
}

TEST_F(WorkMemory, AngularSortAboutACentre)
{
    const double centre[2] = {0, 0};
    const Points p = {0, 1, 1, 0, 0, 0, -1, 0};  // keys 2, 0, centre, 4
    int32_t ids[4] = {10, 11, 12, 13};
    int32_t code = -1;
    // The ids are reordered to follow the angular keys while the points stay where they are. Id 11
    // has key 0, id 10 has key 2 and id 13 has key 4; the point on the centre has no direction and
    // goes last. Its presence is reported as code 2.
    m_a6psort(centre, p.data(), ids, 4, 1.0, &code);
    EXPECT_EQ(code, 2);
    EXPECT_EQ((std::vector<int32_t>(ids, ids + 4)), (std::vector<int32_t>{11, 10, 13, 12}));

    int32_t desc[4] = {10, 11, 12, 13};
    // A negative direction reverses the whole order, so the centre point now comes first.
    m_a6psort(centre, p.data(), desc, 4, -1.0, &code);
    EXPECT_EQ((std::vector<int32_t>(desc, desc + 4)), (std::vector<int32_t>{12, 13, 10, 11}));

    const Points same = {1, 1, -1, 0, 2, 2};  // (1, 1) and (2, 2): equal keys
    int32_t ids3[3];
    // This form fills the ids itself, with point numbers counted from 0. (1, 1) and (2, 2) share a
    // direction, which gives code 1. Either may come first, so only the last id, that of (-1, 0),
    // is checked.
    m_a6pst(centre, same.data(), 3, 0.5, ids3, &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ids3[2], 1);

    const Points both = {1, 1, 0, 0, 2, 2};
    m_a6pst(centre, both.data(), 3, 1.0, ids3, &code);
    // The two codes add up: 1 for a repeated direction and 2 for a point on the centre.
    EXPECT_EQ(code, 3);
    EXPECT_EQ(ids3[2], 1);

    // Two points are in angular order either way round.
    const Points two = {0, 1, 1, 0};
    int32_t ids2[2] = {5, 6};
    // The keys are 2 and 0, so an ascending sort would have swapped the ids, yet they stay 5, 6.
    m_a6psort(centre, two.data(), ids2, 2, 1.0, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ids2[0], 5);
    const Points twoSame = {1, 1, 3, 3};
    m_a6psort(centre, twoSame.data(), ids2, 2, 1.0, &code);
    EXPECT_EQ(code, 1);
    const Points oneAtCentre = {0, 0, 3, 3};
    m_a6psort(centre, oneAtCentre.data(), ids2, 2, 1.0, &code);
    // With two points a point on the centre is not reported, unlike the code 2 of the longer lists
    // above.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(azerr, 0);
}

// Seeded sets of 3 to 12 points on a small lattice about the centre, so
// that directions repeat and points fall on the centre: the ids and the
// code must be those of the keys sorted by the kernel's sort, also where
// a short list of different keys takes no sort.
TEST_F(WorkMemory, AngularSortMatchesTheSortOfItsKeys)
{
    // The lattice has integer coordinates, so no random point can fall on this centre. The
    // assignment in each seventh round puts exactly one there, which means that at most one key is
    // 99.
    const double centre[2] = {0.5, -0.25};
    std::mt19937 random(3);
    for (int round = 0; round < 400; ++round) {
        // The size starts at 3 because two-point lists follow their own rules for order and code.
        const int32_t n = 3 + static_cast<int32_t>(random() % 10);
        Points p(2 * static_cast<size_t>(n));
        for (auto& v : p) v = static_cast<int32_t>(random() % 5) - 2;
        if (round % 7 == 0) p[0] = centre[0], p[1] = centre[1];
        std::vector<double> keys(static_cast<size_t>(n));
        std::vector<int32_t> want(static_cast<size_t>(n)), stack(static_cast<size_t>(n));
        int32_t wantCode = 0;
        for (int32_t i = 0; i < n; ++i) {
            want[i] = 100 + i;
            const double x = p[2 * i] - centre[0], y = p[2 * i + 1] - centre[1];
            // A point on the centre has no angle. The large key 99 places it after the others,
            // where the angular sort is expected to put it too.
            if (x == 0 && y == 0) keys[i] = 99, wantCode = 2;
            else m_a6vsat2(y, x, &keys[i]);
        }
        // The ids in want move along with their keys. Points with equal keys must come out in the
        // same order as well, so the reference relies on the kernel's own sort rather than a
        // library one that might order ties differently.
        m_k0qsd1(keys.data(), want.data(), n, stack.data(), n);
        // After the sort equal keys are neighbours, so one pass finds them. The break adds 1 at
        // most once however many directions repeat, which keeps the code between 0 and 3.
        for (int32_t i = 1; i < n; ++i)
            if (keys[i] == keys[i - 1]) {
                ++wantCode;
                break;
            }
        std::vector<int32_t> ids(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) ids[i] = 100 + i;
        int32_t code = -1;
        m_a6psort(centre, p.data(), ids.data(), n, 1.0, &code);
        ASSERT_EQ(ids, want) << "round " << round;
        ASSERT_EQ(code, wantCode) << "round " << round;
    }
}

TEST_F(WorkMemory, AngularSortWithoutMemoryLeavesTheIds)
{
    const double centre[2] = {0, 0};
    const Points p = {0, 1, 1, 0, -1, 0};
    int32_t ids[3] = {0, 1, 2};
    int32_t code = -1;
    {
        // The block ends the life of this object before the checks, so the shortage applies to the
        // one call.
        ExhaustedWords full;
        m_a6psort(centre, p.data(), ids, 3, 1.0, &code);
    }
    EXPECT_EQ(azerr, 1);  // the take's own code
    EXPECT_EQ(code, 0);
    // The points have keys 2, 0 and 4, so a completed sort would have started with id 1. Finding 0
    // first shows that nothing was moved.
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 1);
}

TEST_F(WorkMemory, OrderAlongArcs)
{
    // Clockwise arc from (1, 0) about the origin; (2, 0) lies in the start
    // direction and comes first.
    const double cw[7] = {1, 0, 0, -1, 0, 0, -1};
    // The arc is given as start, end, centre and direction, with -1 for clockwise. Going clockwise
    // from (1, 0), the point (0, -1) is a quarter turn away and (-1, 0) a half turn. The latter
    // lies beyond the end of the arc and is still put in order.
    Points p = {0, -1, 2, 0, -1, 0};
    EXPECT_EQ(m_a6psorta(cw, p.data(), 3), 0);
    EXPECT_EQ(p, (Points{2, 0, 0, -1, -1, 0}));
    // Only the direction differs. Counterclockwise (-1, 0) is still a half turn away, but (0, -1)
    // is now three quarters, so the two change places.
    const double ccw[7] = {1, 0, 0, -1, 0, 0, 1};
    EXPECT_EQ(m_a6psorta(ccw, p.data(), 3), 0);
    EXPECT_EQ(p, (Points{2, 0, -1, 0, 0, -1}));

    // In space the arc takes thirteen values: start, end and centre with three each, the direction
    // at index 9 and then the normal. Changing the sign at index 9 is enough to reverse the order
    // below.
    const double arc3[13] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1};
    Points q = {0, 1, 0, 0, -1, 0, 2, 0, 0};
    EXPECT_EQ(m_a6psorta3(arc3, q.data(), 3), 0);
    EXPECT_EQ(q, (Points{2, 0, 0, 0, 1, 0, 0, -1, 0}));
    double arc3cw[13];
    std::copy(arc3, arc3 + 13, arc3cw);
    arc3cw[9] = -1;
    EXPECT_EQ(m_a6psorta3(arc3cw, q.data(), 3), 0);
    EXPECT_EQ(q, (Points{2, 0, 0, 0, -1, 0, 0, 1, 0}));

    Points one = {5, 5};
    EXPECT_EQ(m_a6psorta(cw, one.data(), 1), 0);
    {
        ExhaustedWords full;
        azerr = 0;
        EXPECT_EQ(m_a6psorta(cw, p.data(), 3), 10);
        EXPECT_EQ(azerr, 10);
        EXPECT_EQ(m_a6psorta3(arc3, q.data(), 3), 10);
    }
    // The failed call used the counterclockwise arc, which would have put (0, 1, 0) second. The
    // clockwise order left from before shows that the points were not touched.
    EXPECT_EQ(q, (Points{2, 0, 0, 0, -1, 0, 0, 1, 0}));
}

TEST(PointListEdit, InsertIntoAStraightRun)
{
    struct Case {
        double x[2];
        int32_t index, count;
        Points points;
        std::vector<int32_t> ids;
    };
    // A point within tolerance of an existing one is not inserted: for 5.0005 the count stays 3
    // and the index names the point already there. Otherwise the index is the new point's place,
    // and the new point gets id 0.
    const Case cases[] = {
        {{5.0005, 0}, 1, 3, {0, 0, 5, 0, 10, 0}, {1, 2, 3}},
        {{7, 0}, 2, 4, {0, 0, 5, 0, 7, 0, 10, 0}, {1, 2, 0, 3}},
        {{3, 0}, 1, 4, {0, 0, 3, 0, 5, 0, 10, 0}, {1, 0, 2, 3}},
    };
    for (const auto& c : cases) {
        // The points and the ids both have one spare slot at the end, because the insertion shifts
        // the tail within the same arrays.
        Points p = {0, 0, 5, 0, 10, 0, -1, -1};
        std::vector<int32_t> ids = {1, 2, 3, -1};
        int32_t count = 3, index = -1;
        m_a6isr2(p.data(), ids.data(), &count, c.x, &index);
        EXPECT_EQ(index, c.index);
        ASSERT_EQ(count, c.count);
        EXPECT_EQ(Points(p.begin(), p.begin() + 2 * count), c.points);
        EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + count), c.ids);

        const Points src = {0, 0, 5, 0, 10, 0};
        const int32_t srcIds[3] = {1, 2, 3};
        Points dst(8, -1);
        std::vector<int32_t> dstIds(4, -1);
        int32_t outCount = -1;
        // This form must give the same result in separate output arrays, and the output needs room
        // for one point more than the input.
        m_a6iisr(src.data(), srcIds, 3, c.x, dst.data(), dstIds.data(), &outCount, &index);
        EXPECT_EQ(index, c.index);
        ASSERT_EQ(outCount, c.count);
        EXPECT_EQ(Points(dst.begin(), dst.begin() + 2 * outCount), c.points);
        EXPECT_EQ(std::vector<int32_t>(dstIds.begin(), dstIds.begin() + outCount), c.ids);
    }

    // A sub-run: the points after it move up too, the end index grows.
    Points p = {-1, -1, 0, 0, 5, 0, 10, 0, 20, 20, 0, 0};
    int32_t ids[6] = {9, 1, 2, 3, 8, 0};
    int32_t count = 5, end = 3, index = -1;
    const double x[2] = {7, 0};
    // The run covers points 1 to 3, with both ends included. (7, 0) goes in at index 3, between
    // (5, 0) and (10, 0), so the point with id 8 outside the run moves from slot 4 to slot 5.
    m_a6sisr(p.data(), ids, &count, 1, &end, x, &index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(end, 4);
    EXPECT_EQ(p, (Points{-1, -1, 0, 0, 5, 0, 7, 0, 10, 0, 20, 20}));
    EXPECT_EQ(ids[5], 8);

    // An empty list takes the point at its start, never before it.
    Points empty = {-1, -1};
    int32_t none[1] = {-1};
    count = 0;
    m_a6isr2(empty.data(), none, &count, x, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(empty[0], 7);
}

TEST(PointListEdit, ReverseStepAndSearch)
{
    std::vector<int32_t> v = {1, 2, 3, 4, 5};
    m_a6irvrs(v.data(), 5, v.data());
    EXPECT_EQ(v, (std::vector<int32_t>{5, 4, 3, 2, 1}));
    std::vector<int32_t> w(5);
    m_a6irvrs(v.data(), 5, w.data());
    EXPECT_EQ(w, (std::vector<int32_t>{1, 2, 3, 4, 5}));

    Points p = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The length counts doubles and the stride is 3, so the triples change places while the values
    // inside each keep their order.
    m_a6rvrs(p.data(), 9, 3, p.data());
    EXPECT_EQ(p, (Points{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    Points q(4);
    m_a6rvrs(p.data(), 4, 2, q.data());
    EXPECT_EQ(q, (Points{9, 4, 7, 8}));

    // The first entry is the number of members, the second is not treated as a member, and the
    // members start at index 2. Here they are 7, 8, 9.
    const int32_t list[] = {3, 77, 7, 8, 9};
    const int32_t twice[] = {3, 0, 7, 8, 7};
    struct Case {
        const int32_t* list;
        int32_t current, next;
    };
    // The step goes backwards and wraps: 8 gives 7, and 7 gives 9. A value not in the list stays
    // unchanged. In 7, 8, 7 the result 8 shows that the last 7 is the one found, since stepping
    // back from the first would wrap round to 7.
    const Case steps[] = {{list, 8, 7}, {list, 7, 9}, {list, 5, 5}, {twice, 7, 8}};
    for (const auto& c : steps) {
        int32_t current = c.current;
        m_a6lpnx(c.list, &current);
        EXPECT_EQ(current, c.next) << c.current;
    }

    const int32_t a[] = {4, 5, 4};
    int32_t index = 99;
    m_a6srch(4, a, 3, &index);
    EXPECT_EQ(index, 0);
    m_a6srch(6, a, 3, &index);
    EXPECT_EQ(index, -1);
    // The index is set to 99 again so that the -1 expected for an empty list must have been
    // written by this call.
    index = 99;
    m_a6srch(4, a, 0, &index);
    EXPECT_EQ(index, -1);
}

TEST(PointListSpline, SamplesEveryPiece)
{
    // Two straight pieces along x: knots (0,0,0), (1,0,0), (2,0,0); the
    // first piece starts at s = 0.25, the last ends at s = 1.
    Points r(45, 0);
    r[3] = 0, r[4] = 1;              // piece 0: x = s
    r[15] = 1, r[18] = 1, r[19] = 1; // piece 1: knot (1, 0, 0), x = 1 + s
    r[8] = 2;                         // y of piece 0: y = 2 s (the chord is still 1)
    // The last knot's record holds the parameter range besides the position: the start at offset 3
    // and the end at offset 4.
    r[30] = 2, r[33] = 0.25, r[34] = 1;
    Points out(3 * 5, -1);
    EXPECT_EQ(m_a6sls1(r.data(), 3, 2, out.data()), 0);
    // Two steps per piece give five points, because the shared knot is written once. Piece 0 runs
    // from 0.25 to its chord length 1, so its middle sample is at 0.625, with y = 1.25. The knot
    // itself comes from piece 1, hence y = 0 there, where piece 0 would have reached 2.
    const Points expected = {0.25, 0.5, 0,  0.625, 1.25, 0,  1, 0, 0,  1.5, 0, 0,  2, 0, 0};
    for (int i = 0; i < 15; ++i) EXPECT_DOUBLE_EQ(out[i], expected[i]) << i;

    // A single piece ends at its chord length.
    Points single(30, 0);
    single[4] = 1;
    // The end parameter in this last record is left at 0, yet the samples are expected at 0, 2.5
    // and 5, so the chord length decides where the piece ends.
    single[15] = 3, single[16] = 4;  // chord 5
    single[18] = 0.0;
    Points one(3 * 3, -1);
    EXPECT_EQ(m_a6sls1(single.data(), 2, 2, one.data()), 0);
    EXPECT_DOUBLE_EQ(one[3], 2.5);
    EXPECT_DOUBLE_EQ(one[6], 5);

    azerr = 0;
    // One knot makes no piece, and the call is refused with 1 both as return value and in azerr.
    // Zero steps per piece, tried below, also return 1.
    EXPECT_EQ(m_a6sls1(r.data(), 1, 2, out.data()), 1);
    EXPECT_EQ(azerr, 1);
    Points room(3, -1);  // (3 - 1) * 0 + 1 points
    EXPECT_EQ(m_a6sls1(r.data(), 3, 0, room.data()), 1);
}

}  // namespace

}  // namespace t_plane_pointlist_test
