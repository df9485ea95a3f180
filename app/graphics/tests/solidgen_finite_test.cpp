// Solid generators refuse elements with NaN or infinite numbers (a profile
// point, an axis point, an angle, a width, a direction, a factor) with
// status 2 and write nothing; the same elements with finite numbers build.
#include <cmath>
#include <limits>

#include "graphics/pathsweep.h"
#include "solidgen_gens_fixture.h"

namespace solidgen_finite_test {
using namespace solidgentest;

class Finite : public Generators {
protected:
    void SetUp() override
    {
        Generators::SetUp();
        agStartPathSweepGenerators();
    }
};

Words square(double z) { return face(26, rec(8, {0, 0, z, 1, 0, z, 1, 1, z, 0, 1, z})); }
Words sweepOf(int32_t code, const Words& profile, const Words& path) { return group(code, join({profile, path})); }

TEST_F(Finite, GeneratorsRefuseNumbersThatAreNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const Words standing = face(26, rec(8, {0, -0.5, 0, 0, 0.5, 0, 0, 0.5, 1, 0, -0.5, 1}));
    struct Case {
        const char* what;
        AgGen generator;
        Words element;
        std::vector<size_t> numbers;  // words that hold a number of the element
    };
    const Case cases[] = {
        // 31: two sections; a point of each.
        {"ruled solid 31", agslvn, group(31, join({square(0), square(1)})), {4, 18}},
        // 32: profile, path; a profile point and the path's end.
        {"parallel sweep 32", agsmv, sweepOf(32, uSquare(), rec(6, {0, 0, 0, 0, 0, 2})), {5, 20}},
        // 33: profile, axis A and B, angle, factor.
        {"revolution 33",
         agsrv,
         group(33,
               join({face(26, rec(8, {1, 0, 0, 2, 0, 0, 2, 0, 1, 1, 0, 1})), Words{0, 0, 0, 0, 0, 1, M_PI / 2, -4}})),
         {3, 15, 20, 21, 22}},
        // 37: profile, path.
        {"rotating sweep 37",
         agsmvj,
         sweepOf(37, standing, rec(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0})),
         {4, 19}},
        // 105: path, widths, height, height direction.
        {"board 105",
         agsbv2,
         group(105, join({rec(6, {0, 0, 0, 10, 0, 0}), Words{1, 2, 3, 0, 0, 1}})),
         {3, 8, 9, 10, 13}},
        // 128: reference point, centre, radius, axis, factor.
        {"sphere 128", agsphe, rec(128, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, -8}), {4, 6, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(gen(c.generator, c.element), 0);
        EXPECT_GT(written_, 0);
        for (const size_t at : c.numbers)
            for (const double bad : {nan, inf, -inf}) {
                Words e = c.element;
                ASSERT_LT(at, e.size());
                ASSERT_TRUE(e[at] == 0 || std::fabs(e[at]) > 1e-300) << "word " << at << " is not a number";
                e[at] = bad;
                azerr = 0;
                EXPECT_EQ(gen(c.generator, e), 2) << "word " << at << " = " << bad;
                EXPECT_EQ(written_, 0);
                EXPECT_EQ(azerr, 2);
                EXPECT_EQ(out_[0], -7.0) << "nothing written";
            }
    }
}

}  // namespace solidgen_finite_test
