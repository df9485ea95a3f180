// Terrain surfaces and solids over the real triangulation and outline.
#include "solid/terrain.h"

#include "solidtest.h"

namespace soltest {
namespace terrain_tests {

class Terrain : public SolidTest {
protected:
    void TearDown() override
    {
        TerrainGridMode = 0;
        TerrainGridRows = TerrainGridColumns = 10;
        SolidTest::TearDown();
    }
};

// A square of 4 corners on the plane z = x + 2y and its centre lifted by 1.
const std::vector<double> kHill = {0, 0, 0, 10, 0, 10, 10, 10, 30, 0, 10, 20, 5, 5, 16};

Words surfaceOf(const std::vector<double>& p)
{
    Words out(2000);
    int32_t w = 0;
    EXPECT_EQ(a8g000(p.data(), int32_t(p.size() / 3), out.data(), 2000, &w), 0);
    out.resize(size_t(w));
    return out;
}

TEST_F(Terrain, SolidHoldsTheSurfaceWallsAndBottom)
{
    Words out(4000);
    int32_t w = 0;
    ASSERT_EQ(a8gSolid(kHill.data(), 5, out.data(), 4000, &w), 0);
    ASSERT_EQ(codeOf(out.data()), 39);
    EXPECT_EQ(countOf(out.data()), w - 1);
    const Words surface = surfaceOf(kHill);
    ASSERT_EQ(Words(out.begin() + 1, out.begin() + 1 + long(surface.size())), surface);
    // Walls: one group of four faces facing away from the centre.
    const double* walls = out.data() + 1 + surface.size();
    ASSERT_EQ(codeOf(walls), 38);
    ASSERT_EQ(countOf(walls), 4 * 17);
    for (int k = 0; k < 4; ++k) {
        const double* f = walls + 1 + 17 * k;
        ASSERT_EQ(codeOf(f), 25);
        double c[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i)
            for (int d = 0; d < 3; ++d) c[d] += f[2 + 3 * i + d] / 4;
        EXPECT_GT((c[0] - 5) * f[14] + (c[1] - 5) * f[15], 0) << "wall " << k << " faces inward";
        EXPECT_GE(f[4], 0.0) << "the top point first, then the base";
        EXPECT_EQ(f[7], -1.0);
    }
    // Bottom: one face at the base, clockwise seen from above, facing down.
    const double* bottom = walls + 1 + countOf(walls);
    ASSERT_EQ(codeOf(bottom), 38);
    const double* f = bottom + 1;
    const int32_t c = countOf(f + 1);
    double area = 0;
    for (int32_t i = 0; i + 1 < c / 3; ++i) {
        const double* p = f + 2 + 3 * i;
        area += p[0] * p[4] - p[3] * p[1];
        EXPECT_EQ(p[2], -1.0);
    }
    EXPECT_LT(area, 0);
    expectNear({f + 2 + c, f + 5 + c}, {0, 0, -1}, "bottom normal");
    EXPECT_EQ(bottom + 1 + countOf(bottom), out.data() + w);
}

TEST_F(Terrain, BaseIsBelowTheLowestInputPointEvenWhenMerged)
{
    // (0,0,-5) merges into (0.0005,0,3), which keeps the height 3.
    const std::vector<double> p = {0, 0, -5, 0.0005, 0, 3, 10, 0, 3, 0, 10, 3};
    Words out(2000);
    int32_t w = 0;
    ASSERT_EQ(a8gSolid(p.data(), 4, out.data(), 2000, &w), 0);
    const Words surface = surfaceOf(p);
    const double* wall = out.data() + 1 + surface.size() + 1;
    EXPECT_EQ(wall[7], -6.0);
    // No room: 1, and the retry succeeds.
    EXPECT_EQ(a8gSolid(p.data(), 4, out.data(), 40, &w), 1);
}

TEST_F(Terrain, GridSamplesTheTriangulatedHeights)
{
    TerrainGridRows = 3;
    TerrainGridColumns = 4;
    TerrainGridMode = 2;
    // One triangle below the diagonal, on z = x + 2y; the box reaches past it.
    const std::vector<double> tri = {0, 0, 0, 10, 0, 10, 10, 10, 30};
    const Words surface = surfaceOf(tri);
    const double box[6] = {0, 0, -4, 12, 10, 30};
    Words out(100);
    int32_t w = 0;
    ASSERT_EQ(a8gbzs(surface.data(), size32(surface), box, out.data(), 100, &w), 0);
    ASSERT_EQ(w, 3 + 36);
    EXPECT_EQ(codeOf(out.data()), 53);
    EXPECT_EQ(countOf(out.data()), 38);
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 4; ++j) {
            const double* p = out.data() + 3 + 3 * (4 * i + j);
            EXPECT_NEAR(p[0], 4.0 * j, 1e-9);
            EXPECT_NEAR(p[1], 5.0 * i, 1e-9);
            const bool inside = p[0] <= 10 && p[1] <= p[0];
            EXPECT_NEAR(p[2], inside ? p[0] + 2 * p[1] : -4, 1e-9) << i << "," << j;
        }
    EXPECT_EQ(a8gbzs(surface.data(), size32(surface), box, out.data(), 38, &w), 1);
    // One row and one column: every node at the minimum, finite.
    TerrainGridRows = TerrainGridColumns = 1;
    ASSERT_EQ(a8gbzs(surface.data(), size32(surface), box, out.data(), 100, &w), 0);
    ASSERT_EQ(w, 6);
    expectNear({out.begin() + 3, out.begin() + 6}, {0, 0, 0}, "single node");
}

TEST_F(Terrain, SurfaceIsTheTriangulationAtLoadValues)
{
    Words out(2000);
    int32_t w = 0;
    ASSERT_EQ(a8g001(kHill.data(), 5, out.data(), 2000, &w), 0);
    out.resize(size_t(w));
    EXPECT_EQ(out, surfaceOf(kHill));
    // Under the grid mode with compound records kept, the mesh itself.
    TerrainGridMode = 2;
    options().ints[0] = 1;
    out.assign(2000, 0);
    ASSERT_EQ(a8g001(kHill.data(), 5, out.data(), 2000, &w), 0);
    EXPECT_EQ(codeOf(out.data()), 53);
    EXPECT_EQ(w, 3 + 300);
}

}  // namespace terrain_tests
}  // namespace soltest
