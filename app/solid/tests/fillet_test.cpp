// Corner rounding of polyline outlines with eps 0.001.
#include "solid/fillet.h"

#include "solidtest.h"

namespace soltest {
namespace fillet_tests {

class Fillet : public SolidTest {};

TEST_F(Fillet, VertexInsideAnOpenPolylineGivesThreeMembers)
{
    const Words outline = StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build();
    Words out(64, 0);
    int32_t written = -1;
    ASSERT_EQ(a82aia(outline.data(), 3, 2, out.data(), 64, &written), 0);
    ASSERT_EQ(written, 1 + 5 + 9 + 5);
    EXPECT_EQ(codeOf(out.data()), 10022);
    EXPECT_EQ(countOf(out.data()), written - 1);
    const auto members = records(out.data() + 1, written - 1);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].code, 10006);
    expectNear(members[0].payload, {0, 0, 8, 0}, "first part");
    EXPECT_EQ(members[1].code, 10011);
    ASSERT_EQ(members[1].payload.size(), 8u);
    expectNear({members[1].payload.begin(), members[1].payload.begin() + 6}, {8, 0, 10, 2, 8, 2}, "arc");
    EXPECT_NEAR(std::fabs(members[1].payload[6]), 2, 1e-9);
    EXPECT_EQ(members[2].code, 10006);
    expectNear(members[2].payload, {10, 2, 10, 10}, "second part");
}

TEST_F(Fillet, FirstVertexOfAClosedPolylineClosesTheComposite)
{
    const Words outline = StreamBuilder().poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}).build();
    Words out(64, 0);
    int32_t written = -1;
    ASSERT_EQ(a8aia(outline.data(), 1, 1, out.data(), 64, &written), 0);
    EXPECT_EQ(codeOf(out.data()), 23);
    const auto members = records(out.data() + 1, written - 1);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].code, 6);
    // The closing point is added, then both ends at the corner are trimmed.
    expectNear(members[0].payload, {1, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 1, 0}, "opened polyline");
    EXPECT_EQ(members[1].code, 11);
    expectNear({members[1].payload.begin(), members[1].payload.begin() + 9}, {0, 1, 0, 1, 0, 0, 1, 1, 0}, "arc");
}

TEST_F(Fillet, Failures)
{
    struct Case {
        const char* what;
        Words outline;
        int32_t u;
        double radius;
        int32_t capacity, status;
    };
    const Case cases[] = {
        {"radius too large for the legs", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 3, 11, 64, 2},
        {"parallel legs", StreamBuilder().poly(10006, {0, 0, 5, 0, 10, 0}).build(), 3, 1, 64, 3},
        {"no room", StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build(), 3, 2, 19, 1},
        {"vertex in a circle", StreamBuilder().circle(1, 0, 0, 0, 1).build(), 1, 1, 64, 3},
    };
    for (const Case& c : cases) {
        Words out(64, 0);
        int32_t written = -1;
        EXPECT_EQ(a82aia(c.outline.data(), c.u, c.radius, out.data(), c.capacity, &written), c.status) << c.what;
        EXPECT_EQ(azerr, c.status) << c.what;
        EXPECT_EQ(written, -1) << c.what;
    }
}

}  // namespace fillet_tests
}  // namespace soltest
