// Openings cut out of their walls: which element is cut, every body taken
// in turn, a plan's cut through the wall's height and a 2D view's records
// cut by the projected bodies. The Boolean operation is faked and logs what
// it is given.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "booleans/api.h"
#include "convert_fixture.h"
#include "graphics/viewproject.h"
#include "hlwa4/record.h"
#include "view/displayhooks.h"
#include "view/geometry.h"
#include "view/services.h"

namespace convert_openingcut_test {

using namespace convert_fixture;

struct Call {
    int32_t op;
    Words a, b;
};
std::vector<Call>& calls()
{
    static std::vector<Call> c;
    return c;
}
// The members' -1 display the fake hands out, the -6 display empty.
Words& bodies()
{
    static Words b;
    return b;
}

// A board-like body (105): its reference segment at height z from x0 to
// x1, side widths 500, the height and the height direction.
Words board(double x0, double x1, double z, double height, double dx, double dy, double dz)
{
    return {ints(105, 13), ints(5, 6), x0, 0, z, x1, 0, z, 500, 500, height, dx, dy, dz};
}

class OpeningCut : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        calls().clear();
        bodies().clear();
        ViewServices s = awViewServices();
        kv::view::CutHooks cuts{};
        cuts.aoCutMembers = [](int32_t, double*, int32_t, int32_t* len) -> int32_t { return *len = 0, 0; };
        cuts.aoCutMembersB = [](int32_t, double* out, int32_t capacity, int32_t* len) -> int32_t {
            *len = std::min(int32_t(bodies().size()), capacity);
            std::copy(bodies().begin(), bodies().begin() + *len, out);
            return 0;
        };
        kv::view::setCutHooks(&cuts);
        awSetViewServices(&s);
        // Difference: a body starting at x 0 misses; any other comes back
        // as the element moved up by the body's first x, once for each of
        // `copies`.
        BooleansApi booleans = kv::booleans::api();
        booleans.avoprt = [](int32_t op, const double* a, int32_t na, const double* b, int32_t nb, double* out,
                             int32_t capacity, int32_t* len) -> int32_t {
            calls().push_back({op, Words(a, a + na), Words(b, b + nb)});
            const double x = lo(b[0]) == 105 ? b[3] : b[1];
            if (x == 0) return -10;
            const int32_t copies = lo(a[0]) == 10005 ? 2 : 1;
            if (na * copies > capacity) return 1;
            const int32_t secondY = copies == 2 ? 4 : 5;
            for (int32_t k = 0; k < copies; ++k) {
                std::copy(a, a + na, out + k * na);
                out[k * na + 2] += x;
                out[k * na + secondY] += x;
            }
            *len = na * copies;
            return 0;
        };
        kv::lateTable<BooleansApi>().install(&booleans);
    }
    void TearDown() override
    {
        kv::lateTable<BooleansApi>().install(nullptr);
        aoSetPlanCut(0);
        aoSetCurrentCut(0);
        Drawing::TearDown();
    }
};

TEST_F(OpeningCut, AnElementIsCutWhileAnOpeningElementIsAttachedToIt)
{
    int32_t wall = 0, opening = 0, other = 0;
    ASSERT_EQ(m_a4ck(&wall), 0);
    ASSERT_EQ(m_a4ck(&opening), 0);
    ASSERT_EQ(m_a4ck(&other), 0);
    const int32_t wallFigure = figure(105), openingFigure = figure(48);
    link(wall, 5, wallFigure, 0);
    link(opening, 5, openingFigure, 0);
    // Attached, but not yet an opening element: nothing cuts the wall.
    link(opening, 7, wall, 8);
    link(other, 7, wall, 8);
    EXPECT_EQ(aoOpeningCutGroup(wall), 0);
    link(opening, 14, openingFigure, 0);
    // By its element or by its figure, the wall is its own cut group; the
    // opening itself, with nothing attached to it, is cut by nothing.
    EXPECT_EQ(aoOpeningCutGroup(wall), wall);
    EXPECT_EQ(aoOpeningCutGroup(wallFigure), wall);
    EXPECT_EQ(aoOpeningCutGroup(opening), 0);
    EXPECT_EQ(aoOpeningCutGroup(0), 0);
    EXPECT_EQ(aoOpeningCutGroup(-3), 0);
}

TEST_F(OpeningCut, EveryBodyIsSubtractedInTurnAndOneThatMissesLeavesThePieces)
{
    bodies() = cat({line3(3, 0, 4, 0), line3(0, 0, 1, 0), line3(4, 0, 5, 0)});
    const Words wall = line3(10, 0, 20, 0);
    Words out(200);
    int32_t n = 0;
    ASSERT_EQ(aogp2b(9, wall.data(), int32_t(wall.size()), out.data(), 200, &n), 0);
    // Moved up by 3 and then by 4; the body at x 0 missed in between.
    EXPECT_EQ(Words(out.begin(), out.begin() + n), line3(10, 7, 20, 7));
    ASSERT_EQ(calls().size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(calls()[k].op, 2);
        EXPECT_EQ(calls()[k].b, Words(bodies().begin() + 7 * k, bodies().begin() + 7 * (k + 1))) << k;
    }
    EXPECT_EQ(calls()[2].a, line3(10, 3, 20, 3));
}

TEST_F(OpeningCut, APlanCutTakesStandingBoardBodiesThroughAnyHeight)
{
    struct Case {
        int32_t plan;
        double dx, dz;
        double z, height;  // what the operation is given
    };
    const Case cases[] = {
        {0, 0, 1, 575, 1020},               // not a plan: the body as it is
        {1, 0, 1, 575 - 1e5, 1020 + 2e5},   // a plan: through any height
        {1, 0, -1, 575 + 1e5, 1020 + 2e5},  // standing upside down: the same reach
        {1, 1, 0, 575, 1020},               // lying: as it is
    };
    const Words wall = line3(10, 0, 20, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plan << " " << c.dx << " " << c.dz);
        calls().clear();
        bodies() = board(-1024.5, -75.5, 575, 1020, c.dx, 0, c.dz);
        aoSetPlanCut(c.plan);
        Words out(200);
        int32_t n = 0;
        ASSERT_EQ(aogp2b(9, wall.data(), int32_t(wall.size()), out.data(), 200, &n), 0);
        ASSERT_EQ(calls().size(), 1u);
        const Words& b = calls()[0].b;
        ASSERT_EQ(b.size(), 14u);
        EXPECT_EQ(b[4], c.z);
        EXPECT_EQ(b[7], c.z);
        EXPECT_EQ(b[2], -1024.5);
        EXPECT_EQ(b[10], c.height);
    }
}

TEST_F(OpeningCut, A2DViewCutsItsRecordsByTheProjectedBodiesAndMendsItsSets)
{
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const DepthRange range{1e9, -1e9};
    const ViewOptions options{kViewParallel, 0, 0, 0};
    const Words segment = {ints(10005, 4), 10, 0, 20, 0};
    // A set of two segments and a colour after it.
    Words records = cat({{ints(35, 10)}, segment, segment, {ints(74, 1), ints(7, 0)}});
    Words proj(100);
    std::copy(records.begin(), records.end(), proj.begin());
    int32_t words = int32_t(records.size());
    // No bodies: the records stay.
    ASSERT_EQ(aoCutOpenings2D(9, frame, 0, &range, &options, 1, proj.data(), 100, &words), 0);
    EXPECT_EQ(Words(proj.begin(), proj.begin() + words), records);
    EXPECT_TRUE(calls().empty());
    // One body: each segment comes back twice, the set holds all four.
    bodies() = line3(3, 0, 4, 0);
    ASSERT_EQ(aoCutOpenings2D(9, frame, 0, &range, &options, 1, proj.data(), 100, &words), 0);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].a, segment);
    EXPECT_GT(lo(calls()[0].b[0]), 10000) << "the body is projected";
    ASSERT_EQ(words, 1 + 4 * 5 + 2);
    EXPECT_EQ(lo(proj[0]), 35);
    EXPECT_EQ(hi(proj[0]), 20);
    EXPECT_EQ(proj[3], 3.0);
    EXPECT_EQ(proj[5], 3.0);
    EXPECT_EQ(lo(proj[21]), 74);
    // Too little room: the records stay as they were.
    std::copy(records.begin(), records.end(), proj.begin());
    words = int32_t(records.size());
    EXPECT_EQ(aoCutOpenings2D(9, frame, 0, &range, &options, 1, proj.data(), 20, &words), 1);
    EXPECT_EQ(words, int32_t(records.size()));
    EXPECT_EQ(Words(proj.begin(), proj.begin() + words), records);
}

}  // namespace convert_openingcut_test
