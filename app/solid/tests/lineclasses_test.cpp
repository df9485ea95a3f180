// Points on one horizontal line classified against a region from the
// line's own ray events (the hatch lines' classifier), compared point by
// point with a8lcp2, the plain test of each point, on seeded random regions
// whose vertices and horizontal sides fall on the line and whose crossings
// the points sit on, near and far from.
#include <random>

#include "../src/region/pointrows.h"
#include "solid/region.h"
#include "solidtest.h"

namespace soltest {
namespace lineclasses_tests {

class LineClassesTest : public SolidTest {};

// A region of closed and open polylines and segments on a half-unit grid,
// so that many vertices and sides lie on the lines tested.
Words randomRegion(std::mt19937& rng, std::vector<double>* ys)
{
    std::uniform_int_distribution<int> cell(0, 40), size(1, 12), pick(0, 9);
    StreamBuilder b;
    const int loops = 1 + pick(rng);
    for (int k = 0; k < loops; ++k) {
        const double x = cell(rng) / 2.0, y = cell(rng) / 2.0, w = size(rng) / 2.0, h = size(rng) / 2.0;
        ys->insert(ys->end(), {y, y + h});
        switch (pick(rng) % 5) {
        case 0:  // a rectangle closed by its repeated first point
            b.poly(10008, {x, y, x + w, y, x + w, y + h, x, y + h, x, y});
            break;
        case 1:  // a triangle closed by the implied side
            b.poly(10008, {x, y, x + w, y + h / 2, x, y + h});
            break;
        case 2:  // an open zigzag
            b.poly(10006, {x, y, x + w / 2, y + h, x + w, y, x + w * 1.5, y + h});
            break;
        case 3: b.seg(x, y, x + w, y + h); break;
        default:  // a rectangle wound the other way with a side on y + h / 2
            b.poly(10008, {x, y, x, y + h / 2, x, y + h, x + w, y + h, x + w, y + h / 2, x + w, y});
            ys->push_back(y + h / 2);
            break;
        }
    }
    return b.build();
}

TEST_F(LineClassesTest, EveryDecidedPointIsClassedAsTheRayTestOfThatPoint)
{
    std::mt19937 rng(130);
    std::uniform_real_distribution<double> unit(0, 1);
    const double eps = tolerance();
    int64_t decided = 0, tested = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<double> ys;
        const Words region = randomRegion(rng, &ys);
        double box[4];
        a8Box2D(region.data(), size32(region), box, 0);
        // On a vertex's or side's line, or anywhere across the region.
        const double y = trial % 3 == 0 ? box[1] + unit(rng) * (box[3] - box[1]) : ys[size_t(trial) % ys.size()];
        kv::solid::LineClasses line;
        ASSERT_EQ(line.build(region.data(), size32(region), y), 0) << trial;
        std::vector<double> xs;
        for (int i = 0; i < 40; ++i) xs.push_back(box[0] - 1 + unit(rng) * (box[2] - box[0] + 2));
        for (size_t i = 0; i + 1 < region.size(); ++i) {
            const double x = region[i];  // every coordinate taken as an x: vertices and grid lines
            for (const double d : {0.0, eps / 2, -eps / 2, eps, -eps, 1.5 * eps, -1.5 * eps})
                if (std::isfinite(x) && std::fabs(x) < 1e6) xs.push_back(x + d);
        }
        for (const double x : xs) {
            const double p[2] = {x, y};
            int32_t fast = 9, plain = 9;
            ++tested;
            if (line.classify(p, box, &fast) != 0) continue;
            ++decided;
            ASSERT_EQ(a8lcp2(p, region.data(), size32(region), box, &plain), 0) << trial << " x " << x;
            ASSERT_EQ(fast, plain) << "trial " << trial << " point (" << x << ", " << y << ")";
        }
    }
    // The line decides most points; the others (an odd count, where the
    // vertical pass decides) are left to a8lcp2.
    EXPECT_GT(decided, tested / 2);
}

TEST_F(LineClassesTest, OtherRecordsAndPointsOffTheLineAreLeftToTheRayTest)
{
    const Words disc = StreamBuilder().arc(10, 5, 10, 5, 5, 5, 5).build();
    kv::solid::LineClasses line;
    EXPECT_EQ(line.build(disc.data(), size32(disc), 5), 1);
    const Words square = StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build();
    ASSERT_EQ(line.build(square.data(), size32(square), 5), 0);
    const double box[4] = {0, 0, 10, 10};
    int32_t cls = 9;
    const double inside[2] = {5, 5}, off[2] = {5, 5.5}, side[2] = {10, 5}, outside[2] = {12, 5};
    ASSERT_EQ(line.classify(inside, box, &cls), 0);
    EXPECT_EQ(cls, -1);
    ASSERT_EQ(line.classify(side, box, &cls), 0);
    EXPECT_EQ(cls, 2);
    ASSERT_EQ(line.classify(outside, box, &cls), 0);
    EXPECT_EQ(cls, 1);
    EXPECT_EQ(line.classify(off, box, &cls), 1);
}

}  // namespace lineclasses_tests
}  // namespace soltest
