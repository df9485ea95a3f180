// Corner checks of the fillet edit over the real fillet kernels.
#include "solid/construct.h"

#include "solidtest.h"

namespace soltest {
namespace filletcheck_tests {

class FilletChecks : public SolidTest {};

// The closed square (0,0)-(10,10) as one 2D polyline of five points.
const Words kSquare = StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}).build();

TEST_F(FilletChecks, CornerOfOneChain)
{
    struct Case {
        const char* what;
        int32_t p1, p2;
        int32_t status;
    };
    // Positions are words of the pieces' start points: 1, 3, 5, 7.
    const Case cases[] = {
        {"first and last piece: the corner at the start", 1, 7, 0},
        {"adjacent pieces", 5, 3, 0},
        {"one piece between", 1, 5, 1000},
    };
    for (const Case& c : cases) {
        azerr = 0;
        Words out(200);
        int32_t w = 0;
        EXPECT_EQ(a8FilletAt2(kSquare.data(), c.p1, c.p2, 1, out.data(), 200, &w), c.status) << c.what;
        if (c.status != 0) {
            EXPECT_EQ(azerr, 1000);
            continue;
        }
        // The rounded corner: an arc record of radius 1 is in the result.
        bool arc = false;
        for (int32_t pos = 1; pos < w; ++pos)
            if (codeOf(&out[size_t(pos)]) == 10011 && countOf(&out[size_t(pos)]) == 8)
                arc = arc || std::fabs(std::fabs(out[size_t(pos) + 7]) - 1) < 1e-9;
        EXPECT_TRUE(arc) << c.what;
    }
    // Two members of a composite with a member between: the check fails and
    // azerr is raised by 1000 from what it held.
    const Words comp = StreamBuilder()
                           .group(10022, [](auto& g) {
                               g.poly(10006, {0, 0, 10, 0});
                               g.poly(10006, {10, 0, 10, 10});
                               g.poly(10006, {10, 10, 0, 10});
                               g.poly(10006, {0, 10, 0, 0});
                           })
                           .build();
    azerr = 5;
    Words out(200);
    int32_t w = 0;
    EXPECT_EQ(a8FilletAt2(comp.data(), 2, 12, 1, out.data(), 200, &w), 1005);
    azerr = 0;
    EXPECT_EQ(a8FilletAt2(comp.data(), 2, 7, 1, out.data(), 200, &w), 0) << "consecutive members";
}

TEST_F(FilletChecks, FreeEndsOfTwoChains)
{
    double arc[9];
    {
        // Chain 1 ends where chain 2 starts.
        Words c1 = StreamBuilder().poly(10006, {0, 0, 5, 0, 10, 0}).build();
        Words c2 = StreamBuilder().poly(10006, {10, 0, 10, 10}).build();
        const double k1[2] = {9, 0}, k2[2] = {10, 1};
        ASSERT_EQ(a8FilletJoin2(c1.data(), 3, k1, c2.data(), 1, k2, 2, arc), 0);
        expectNear({c1.begin() + 5, c1.end()}, {8, 0}, "chain 1 end");
        expectNear({c2.begin() + 1, c2.begin() + 3}, {10, 2}, "chain 2 start");
        EXPECT_EQ(codeOf(arc), 10011);
        // A middle piece is no free end.
        azerr = 0;
        Words three = StreamBuilder().poly(10006, {0, 0, 3, 0, 6, 0, 10, 0}).build();
        const double mid[2] = {4, 0};
        EXPECT_EQ(a8FilletJoin2(three.data(), 3, mid, c2.data(), 1, k2, 2, arc), 1000);
    }
    {
        // Both chains picked at their starts, which meet at (10, 0).
        Words c1 = StreamBuilder().poly(10006, {10, 0, 0, 0}).build();
        Words c2 = StreamBuilder().poly(10006, {10, 0, 10, 10, 20, 10}).build();
        const double k1[2] = {9, 0}, k2[2] = {10, 1};
        ASSERT_EQ(a8FilletJoin2(c1.data(), 1, k1, c2.data(), 1, k2, 2, arc), 0);
        expectNear({c1.begin() + 1, c1.begin() + 3}, {8, 0}, "chain 1 start");
        expectNear({c2.begin() + 1, c2.begin() + 3}, {10, 2}, "chain 2 start");
    }
}

}  // namespace filletcheck_tests
}  // namespace soltest
