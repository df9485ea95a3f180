// Polygons divided by one line into two sides and by several lines into
// faces.
#include <vector>

#include <gtest/gtest.h>

#include "../support/workmem.h"
#include "hlwa6/loopdiv.h"
#include "hlwaz/status.h"

namespace t_loopdiv_divide_test {

namespace {

using a6test::WorkMemory;
using Doubles = std::vector<double>;

class LoopDivide : public WorkMemory {};

double shoelace(const double* p, int32_t n)
{
    double a = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t j = (k + 1) % n;
        a += p[2 * k] * p[2 * j + 1] - p[2 * j] * p[2 * k + 1];
    }
    return a / 2;
}

const Doubles kSquare = {0, 0, 10, 0, 10, 10, 0, 10};

TEST_F(LoopDivide, OneLineGivesLeftThenRight)
{
    // Upwards through x = 4: the left side is x < 4.
    const double line[4] = {4, -5, 4, 15};
    Doubles out(100);
    int32_t counts[4], pieces = 0;
    ASSERT_EQ(m_a6ldv1(kSquare.data(), 4, line, out.data(), 50, counts, 4, &pieces), 0);
    ASSERT_EQ(pieces, 2);
    const double left = shoelace(out.data(), counts[0]);
    const double right = shoelace(out.data() + 2 * counts[0], counts[1]);
    EXPECT_NEAR(left, 40, 1e-9);
    EXPECT_NEAR(right, 60, 1e-9);
    for (int32_t k = 0; k < counts[0]; ++k) EXPECT_LE(out[2 * k], 4);
    // Room for the left piece (5 points with its closing copy) but not for
    // both.
    azerr = 0;
    EXPECT_EQ(m_a6ldv1(kSquare.data(), 4, line, out.data(), 9, counts, 4, &pieces), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(LoopDivide, SeveralLinesGiveFaces)
{
    struct Case {
        const char* name;
        Doubles lines;
        int32_t faces;
    };
    Doubles many;
    for (int k = 1; k <= 30; ++k) many.insert(many.end(), {-1, k / 3.1, 11, k / 3.1});
    const Case cases[] = {
        {"a cross", {5, -1, 5, 11, -1, 5, 11, 5}, 4},
        // A line touching a corner adds nothing.
        {"a cross and a touching line", {5, -1, 5, 11, -1, 5, 11, 5, 9, 11, 11, 9}, 4},
        {"no line", {}, 1},
        // 30 parts of 4 doubles pass the first 100 doubles of room.
        {"thirty strips", many, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doubles out(2000);
        int32_t counts[40], faces = 0;
        ASSERT_EQ(m_a6ldv3(kSquare.data(), 4, c.lines.data(), static_cast<int32_t>(c.lines.size() / 2),
                           out.data(), 2000, counts, 40, &faces),
                  0);
        ASSERT_EQ(faces, c.faces);
        double sum = 0;
        int32_t at = 0;
        for (int32_t i = 0; i < faces; ++i) {
            sum += shoelace(out.data() + 2 * at, counts[i]);
            at += counts[i];
        }
        EXPECT_NEAR(sum, 100, 1e-9);
    }
}

}  // namespace

}  // namespace t_loopdiv_divide_test
