// The box of a figure stream for the view commands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "view/viewgeom.h"

namespace display_viewgeom_test {

double ints(int32_t a, int32_t b)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}

TEST(FigureBox, PlainFiguresGoStraightToTheBoxMemberFiguresThroughTheirGeometry)
{
    m_adinit();
    const std::vector<double> lines{ints(5, 6), 0, 0, 0, 10, 5, 0, ints(5, 6), -2, 1, 3, 4, 4, 4};
    double rec[8] = {};
    ASSERT_EQ(aogbox(lines.data(), int32_t(lines.size()), rec), 0);
    EXPECT_EQ(std::vector<double>(rec + 1, rec + 7), (std::vector<double>{-2, 0, 0, 10, 5, 4}));

    // A point member with nothing to place: no geometry, an empty box.
    std::vector<double> member(17, 0.0);
    member[0] = ints(100, 16);
    azerr = 0;
    EXPECT_NE(aogbox(member.data(), 17, rec), 0);
}

}  // namespace display_viewgeom_test
