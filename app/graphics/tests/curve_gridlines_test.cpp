/*
 * Checks agExpandGridLines, which replaces the plane records (24) of a stream by the segments (5)
 * they cut from a work plane's grid area and copies other records, and then the global grid
 * division and plane normals. Segments end on the border of the range snapped to the pitch: for
 * the grid used here, x from -1000 to 10000 and y from -1000 to 8000.
 */
#include "curve_fixture.h"

namespace curvegrid {

using namespace curvetest;

class GridLines : public CurveTest {
protected:
    void TearDown() override
    {
        // The normals and the active slot are global and the last test changes both, while its own
        // first check expects the z axis.
        agResetPlaneNormals();
        CurveTest::TearDown();
    }
    // A plan work plane at the origin, range 0,0 - 10000,7500, pitch 1000.
    const double grid[19] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 10000, 7500, 1000, 1000};
};

Words plane(double px, double py, double pz, double nx, double ny, double nz)
{
    return {hdr(24, 6), px, py, pz, nx, ny, nz};
}

TEST_F(GridLines, PlaneBecomesASegmentOnePitchBeyondTheRange) {
    const Words s = plane(5000, 0, 0, 1, 0, 0);
    Words out(20);
    int32_t w = 0;
    ASSERT_EQ(agExpandGridLines(s.data(), 7, grid, out.data(), 20, &w), 0);
    ASSERT_EQ(w, 7);
    EXPECT_EQ(code(out.data()), 5);
    EXPECT_EQ(count(out.data()), 6);
    // The low end 0 moves out a whole pitch to -1000; the high end 7500 goes on to the next grid
    // line, 8000.
    const double expect[6] = {5000, -1000, 0, 5000, 8000, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[1 + i], expect[i], 1e-9);
    EXPECT_EQ(agExpandGridLines(s.data(), 7, grid, out.data(), 6, &w), 1);
}

TEST_F(GridLines, PlanesWithoutASegmentWriteNothingForThemselves) {
    Words s = plane(5000, 0, 0, 1, 0, 0);
    const Words flat = plane(0, 0, 10, 0, 0, 1);             // parallel to the work plane
    const double d = std::sqrt(0.5);
    // It meets the work plane in the line x + y = -2000, which touches the snapped area at (-1000,
    // -1000) alone and so has no length there.
    const Words touch = plane(-1000, -1000, 0, d, d, 0);     // through one corner only
    const Words other{hdr(6, 6), 1, 2, 3, 4, 5, 6};
    const Words cross = plane(0, 3000, 0, 0, 1, 0);
    for (const Words* p : {&flat, &touch, &other, &cross}) s.insert(s.end(), p->begin(), p->end());
    Words out(80);
    int32_t w = 0;
    ASSERT_EQ(agExpandGridLines(s.data(), static_cast<int32_t>(s.size()), grid, out.data(), 80, &w), 0);
    // Two of the five records, flat and touch, leave nothing behind, so 3 * 7 = 21 words remain.
    ASSERT_EQ(w, 21);
    EXPECT_EQ(code(out.data()), 5);
    EXPECT_TRUE(bitEqual(out.data() + 7, other.data(), 7));
    EXPECT_EQ(code(out.data() + 14), 5);
    // x1 = 10000 lies on the grid: the snapped range ends there.
    EXPECT_NEAR(out[15], 10000, 1e-9);
    EXPECT_NEAR(out[16], 3000, 1e-9);
    EXPECT_NEAR(out[18], -1000, 1e-9);
}

TEST_F(GridLines, AlongAnEdgeAndStreamsWithoutPlanes) {
    const Words edge = plane(0, -1000, 0, 0, 1, 0);
    Words out(20);
    int32_t w = 0;
    ASSERT_EQ(agExpandGridLines(edge.data(), 7, grid, out.data(), 20, &w), 0);
    ASSERT_EQ(w, 7);
    // A plane along the border still counts as a cut. This segment runs towards +x, the reverse of
    // the one at y = 3000 above, although both planes have the same normal.
    const double expect[6] = {-1000, -1000, 0, 10000, -1000, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[1 + i], expect[i], 1e-9);

    const Words plain{hdr(5, 6), 1, 2, 3, 4, 5, 6, hdr(73, 1), 0};
    ASSERT_EQ(agExpandGridLines(plain.data(), 9, grid, out.data(), 20, &w), 0);
    EXPECT_EQ(w, 9);
    EXPECT_TRUE(bitEqual(out.data(), plain.data(), 9));
    EXPECT_EQ(agExpandGridLines(plain.data(), 9, grid, out.data(), 8, &w), 1);
    // The header announces 20 words but one follows; the status is 1, the same as for lack of
    // room.
    const Words broken{hdr(5, 20), 1};
    EXPECT_EQ(agExpandGridLines(broken.data(), 2, grid, out.data(), 20, &w), 1);
}

TEST_F(GridLines, DivisionAndPlaneNormals) {
    agSetGridDivision(5);
    EXPECT_EQ(agGetGridDivision(), 5);
    EXPECT_EQ(agOptions.ints[23], 5);
    agSetGridDivision(1);
    EXPECT_EQ(agGetGridDivision(), 1);

    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    EXPECT_EQ(agWorkPlaneNormal[2], 1);
    agSetPlaneNormal(1, x);  // a stored slot only
    EXPECT_EQ(agWorkPlaneNormal[0], 0);
    agSetPlaneNormal(0, y);  // the active slot
    EXPECT_EQ(agWorkPlaneNormal[1], 1);
    EXPECT_EQ(agMarkPlaneNormal[1], 1);
    // Addresses are compared, not values: both spellings must name the same storage.
    EXPECT_EQ(&AgWorkPlaneNormal[0], &agWorkPlaneNormal[0]);
    EXPECT_EQ(agSelectPlaneSlot(1), 1);
    agSetPlaneNormal(7, y);  // stored in slot 1, but 7 is not the active number
    EXPECT_EQ(agWorkPlaneNormal[1], 1);
    // The same call left the work normal alone while slot 0 was active; now that slot 1 is
    // selected it takes effect.
    agSetPlaneNormal(1, x);
    EXPECT_EQ(agWorkPlaneNormal[0], 1);
}

}  // namespace curvegrid
