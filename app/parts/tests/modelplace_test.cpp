// Model placements made by importers: the placement figure and its link to
// the part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixture.h"
#include "db/figureread.h"
#include "hlwa4/relation.h"
#include "kvtest/elementtext.h"
#include "parts/modelplace.h"

namespace modelplace_test {

class ModelPlacement : public partstest::PartContent {};

TEST_F(ModelPlacement, AFigureOfThePlacementElementKeptOutOfThePartsContents)
{
    const double frame[15] = {10, 20, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 2, 1, 1};
    int32_t figure = -1;
    ASSERT_EQ(abPlacePartModel(0, frame, part_, &figure), 0);
    ASSERT_GT(figure, 0);
    std::vector<double> out(64);
    int32_t n = 0, more = 0;
    ASSERT_EQ(a7ReadFigure(figure, out.data(), 64, &n, &more), 0);
    out.resize(static_cast<size_t>(n));
    EXPECT_EQ(out, kvtest::ElementText::parse("(100 i:" + std::to_string(part_) +
                                              ":0  10 20 0  0 1 0  -1 0 0  0 0 1  2 1 1)"));
    // Not among the part's contents, which every placement of it shows.
    EXPECT_EQ(m_a4sf1(part_, 8), 0);
    int32_t none = -1;
    EXPECT_EQ(abPlacePartModel(0, frame, 0, &none), 1);
    EXPECT_EQ(none, 0);
}

}  // namespace modelplace_test
