// View transforms, the pixel conversions, the projection and the cache.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "kvtest/viewwindow.h"
#include "hlwa6/transform.h"
#include "view/transform.h"

namespace viewtransform_test {

using kv::view::table;

// Tests write frames, distances and extents straight into the window table, then call the
// conversions. Whatever was derived from the old values has to be dropped or rebuilt first:
// awDropMatrixCache for view matrices, awBuildProjection for projections.
class Transform : public kvtest::ViewWindows {
protected:
    // A perspective window with the unit frame and distance d.
    int32_t perspectiveWindow(int32_t n, double d)
    {
        fake(n, 3, 5);
        // Twelve numbers: the origin first, then the three axes. With the origin at zero and unit
        // axes, model and view coordinates agree before the perspective division.
        table().viewFrame[n - 1] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        table().perspDistance[n - 1] = d;
        // The distance and frame were written behind the cache's back, so a matrix cached for this
        // window would be stale. System 0 stands for all of its systems.
        awDropMatrixCache(n, 0);
        return n;
    }
};

TEST_F(Transform, PerspectiveDivision)
{
    const int32_t w = perspectiveWindow(1, 1000);
    struct Case {
        double in[3], out[3];
        int32_t status;
    };
    // x and y are scaled by the distance over the size of z, and z passes unchanged: 1000/2000 =
    // 0.5 turns 10, 20 into 5, 10, and 1000/500 = 2 turns them into 20, 40.
    const Case cases[] = {
        {{10, 20, -1000}, {10, 20, -1000}, 0},  // on the picture plane: kept
        {{10, 20, -2000}, {5, 10, -2000}, 0},   // twice as far: halved
        {{10, 20, 500}, {20, 40, 500}, 1},      // behind the eye: mirrored, status 1
    };
    for (const Case& c : cases) {
        // 77 is a marker: a successful call must leave azerr untouched, and only status 1
        // overwrites it.
        azerr = 77;
        double out[3];
        EXPECT_EQ(awModelToView(1, c.in, 1, w, out), c.status);
        EXPECT_EQ(azerr, c.status ? 1 : 77);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.out[k], 1e-9) << k;
    }
}

TEST_F(Transform, RoundTripThroughAnAxonometricFrame)
{
    for (int32_t projection : {1, 2}) {
        fake(2, 3, 6);
        // Option 0 selects the projection, 1 parallel and 2 perspective, so the round trip has to
        // undo the division as well in the second pass.
        table().viewOptions[1][0] = projection;
        table().perspDistance[1] = 5000;
        awDropMatrixCache(2, 0);
        const double points[6] = {100, 200, 300, -4000, 1500, 20};
        double view[6], back[6];
        ASSERT_EQ(awModelToView(1, points, 2, 2, view), 0);
        awViewToModel(2, view, 2, 1, back);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(back[k], points[k], 1e-9) << projection << " " << k;
        // The eye maps to the view origin.
        const double eye[3] = {-48000, -55000, 68415};
        double origin[3];
        awModelToView(1, eye, 1, 2, origin);
        // Only z is compared, since in the perspective pass x and y are divided by a depth of
        // about zero at the eye.
        EXPECT_NEAR(origin[2], 0, 1e-6);
    }
}

TEST_F(Transform, DrawingWindowsCopy)
{
    fake(3, 2, 11);
    const double p[3] = {7, 8, 9};
    double out[3];
    EXPECT_EQ(awModelToView(1, p, 1, 3, out), 0);
    EXPECT_EQ(out[0], 7);
    awViewToModel(3, p, 1, 1, out);
    EXPECT_EQ(out[1], 8);
    awModelToViewVec(1, p, 1, 3, out);
    EXPECT_EQ(out[2], 9);
    // Windows of kind 2 take the points over as they are, so none of the three calls may have
    // asked for a matrix.
    EXPECT_EQ(kv::view::cacheUsed(), 0);
}

TEST_F(Transform, PixelsOfAParallelWindow)
{
    fake(1, 3, 1, 200, 100);  // extents -100..100 x -50..50: one unit a pixel
    const double centre[3] = {0, 0, 0};
    int32_t px[2];
    awViewToPixels(1, centre, 1, px);
    EXPECT_EQ(px[0], 100);
    EXPECT_EQ(px[1], 50);
    // Width right - left: the right edge is pixel 200, the top 0.
    const double corner[3] = {100, 50, 0};
    awViewToPixels(1, corner, 1, px);
    EXPECT_EQ(px[0], 200);
    EXPECT_EQ(px[1], 0);
    // And back, on the picture plane.
    const int32_t pixels[2] = {30, 70};
    // Pixel x 30 is -100 + 30 = -70, and pixel y 70 is 50 - 70 = -20, because pixel rows count
    // downwards.
    double view[3];
    awPixelsToView(1, pixels, 1, view);
    EXPECT_NEAR(view[0], -70, 1e-9);
    EXPECT_NEAR(view[1], -20, 1e-9);
    // Far outside: clamped, no overflow.
    const double far[3] = {1e30, -1e30, 0};
    awViewToPixels(1, far, 1, px);
    // Both limits are positive: y is -1e30 in the view, but the downward pixel axis turns it into
    // a large positive row.
    EXPECT_EQ(px[0], 1 << 29);
    EXPECT_EQ(px[1], 1 << 29);
}

TEST_F(Transform, PerspectivePixelsRoundTrip)
{
    fake(1, 3, 5, 300, 200);
    // The point lies on the picture plane, z = -distance, where the division keeps x and y.
    // Rounding to whole pixels accounts for the tolerance of 1.
    const double view[3] = {40, -25, -table().perspDistance[0]};
    int32_t px[2];
    awViewToPixels(1, view, 1, px);
    double back[3];
    awPixelsToView(1, px, 1, back);
    EXPECT_NEAR(back[0], 40, 1.0);
    EXPECT_NEAR(back[1], -25, 1.0);
}

TEST_F(Transform, SubViewPixelsAreRelativeToItsRectangle)
{
    fake(1, 1, 12, 400, 300);
    fake(2, 3, 9, 100, 80, 1);
    // The order is left, bottom, right, top. The left 50 and the top 60 are the offsets by which
    // sheet pixels exceed the sub-view's own.
    table().clientRect[1] = {50, 140, 150, 60};
    const double p[3] = {10, 10, 0};
    const double pair[2] = {10, 10};
    int32_t own[2], sheet[2];
    awViewToPixels(2, p, 1, own);
    awRecPointsToPixels(2, pair, 1, sheet);
    EXPECT_EQ(sheet[0] - own[0], 50);
    EXPECT_EQ(sheet[1] - own[1], 60);
}

TEST_F(Transform, OrthographicProjection)
{
    fake(1, 3, 1, 200, 100);
    table().viewExtents[0] = {-10, -5, 10, 5};
    // Near comes first and depths are negative. z = 0 maps to -1 and z = -400000 to -400000 *
    // -1/200000 - 1 = 1, which fixes m[10] and m[14].
    table().depthRange[0] = {0, -400000};
    ASSERT_EQ(awBuildProjection(1), 0);
    const auto& m = table().projMatrix[0];
    EXPECT_DOUBLE_EQ(m[0], 0.1);
    EXPECT_DOUBLE_EQ(m[5], 0.2);
    EXPECT_DOUBLE_EQ(m[10], -1.0 / 200000);
    EXPECT_DOUBLE_EQ(m[12], 0);
    EXPECT_DOUBLE_EQ(m[13], 0);
    EXPECT_DOUBLE_EQ(m[14], -1);
    EXPECT_DOUBLE_EQ(m[15], 1);
    // An empty client rectangle leaves it alone.
    table().clientRect[0] = {0, 0, 0, 0};
    // These extents would give m[0] = 2/2 = 1 if the matrix were rebuilt, so the 0.1 that remains
    // shows it was not.
    table().viewExtents[0] = {-1, -1, 1, 1};
    awBuildProjection(1);
    EXPECT_DOUBLE_EQ(table().projMatrix[0][0], 0.1);
}

TEST_F(Transform, SubViewOnTheRightHalfWidensToTheLeft)
{
    fake(1, 1, 12, 400, 200);
    table().viewExtents[0] = {0, 0, 400, 200};
    fake(2, 3, 9, 200, 200, 1);
    // The view's 100 units fill half of the sheet's width, so the whole width is worth 200 units,
    // from -150 to 50. That gives m[0] = 0.01 and m[12] = 0.5.
    table().subViewPlacement[1] = {200, 0, 400, 200};
    table().viewExtents[1] = {-50, -50, 50, 50};
    awBuildProjection(2);
    // The placement's right edge is the sheet's: x = 50 maps to device x 1.
    const auto& m = table().projMatrix[1];
    EXPECT_NEAR(m[0] * 50 + m[12], 1.0, 1e-12);
    EXPECT_NEAR(m[0] * -50 + m[12], 0.0, 1e-12);
}

TEST_F(Transform, SubViewPixelsGoBackToTheViewTheProjectionShows)
{
    // A 400 x 200 sheet with a sub-view on its right half, extents -100..100
    // across its 200 pixels: its own pixel x 150 is view x 50, and pixels
    // and view points go round within a pixel, parallel and perspective.
    fake(1, 1, 12, 400, 200);
    table().viewExtents[0] = {0, 0, 400, 200};
    fake(2, 3, 9, 200, 200, 1);
    table().clientRect[1] = {200, 200, 400, 0};
    table().subViewPlacement[1] = {200, 0, 400, 200};
    table().viewExtents[1] = {-100, -100, 100, 100};
    ASSERT_EQ(awBuildProjection(2), 0);
    // The 200 pixels span 200 units: x is -100 + 150 = 50, and y is 100 - 50 = 50.
    const int32_t pixel[2] = {150, 50};
    double view[3];
    awPixelsToView(2, pixel, 1, view);
    EXPECT_NEAR(view[0], 50, 1e-9);
    EXPECT_NEAR(view[1], 50, 1e-9);
    for (int32_t projection : {1, 2}) {
        table().viewOptions[1][0] = projection;
        // A perspective projection also needs a distance and a near depth; here both put the
        // picture plane at 1000.
        if (projection == 2) table().perspDistance[1] = 1000, table().depthRange[1] = {-1000, -400000};
        // Rebuilt in each pass, because the option was written directly and the matrix would still
        // be that of the previous projection.
        ASSERT_EQ(awBuildProjection(2), 0);
        const double D = table().perspDistance[1];
        // The points lie at z = -D, so the perspective division keeps x and y and one tolerance
        // serves both projections.
        const std::array<double, 3> points[2] = {{-90, 80, -D}, {37, -12, -D}};
        for (const auto& point : points) {
            const double* p = point.data();
            int32_t px[2];
            awViewToPixels(2, p, 1, px);
            double back[3];
            awPixelsToView(2, px, 1, back);
            int32_t again[2];
            awViewToPixels(2, back, 1, again);
            EXPECT_LE(std::abs(again[0] - px[0]), 1) << projection << " " << p[0];
            EXPECT_LE(std::abs(again[1] - px[1]), 1) << projection << " " << p[1];
            EXPECT_NEAR(back[0], p[0], 1.0 + 1e-9) << projection;  // one pixel is one unit here
            EXPECT_NEAR(back[1], p[1], 1.0 + 1e-9) << projection;
        }
    }
}

// Entries are keyed by window and coordinate system, and the cache holds 100. The computation
// counter tells a hit from a miss, since the returned position alone would not.
TEST_F(Transform, CacheEvictsTheLeastRecentlyUsed)
{
    fake(1, 3, 1);
    int32_t pos[102] = {};
    for (int32_t cs = 1; cs <= 100; ++cs) awGetViewMatrix(1, cs, &pos[cs]);
    EXPECT_EQ(kv::view::cacheUsed(), 100);
    const int64_t computed = kv::view::cacheComputations();
    int32_t again = 0;
    awGetViewMatrix(1, 1, &again);  // key 1 is used again: key 2 is now the oldest
    EXPECT_EQ(again, pos[1]);
    awGetViewMatrix(1, 1, &again);
    EXPECT_EQ(kv::view::cacheComputations(), computed);
    int32_t fresh = 0;
    awGetViewMatrix(1, 101, &fresh);
    // The 101st key takes over the place of key 2, not of key 1, although key 1 was entered first.
    EXPECT_EQ(fresh, pos[2]);
    EXPECT_EQ(kv::view::cacheComputations(), computed + 1);
    awGetViewMatrix(1, 1, &again);
    EXPECT_EQ(kv::view::cacheComputations(), computed + 1);
    // Key 2 was evicted, so asking for it computes once more.
    awGetViewMatrix(1, 2, &again);
    EXPECT_EQ(kv::view::cacheComputations(), computed + 2);
}

TEST_F(Transform, DroppedEntriesAreReusedFirst)
{
    fake(1, 3, 1);
    fake(2, 3, 2);
    int32_t a[3], b[2];
    for (int k = 0; k < 3; ++k) awGetViewMatrix(1, k + 1, &a[k]);
    for (int k = 0; k < 2; ++k) awGetViewMatrix(2, k + 1, &b[k]);
    // Frees the three places of window 1 and leaves the two of window 2.
    awDropMatrixCache(1, 0);
    for (int k = 0; k < 3; ++k) {
        int32_t p = 0;
        awGetViewMatrix(3, k + 1, &p);
        EXPECT_TRUE(p == a[0] || p == a[1] || p == a[2]) << p;
    }
    // The three new entries went into the freed places; appending them would have made the count
    // 8.
    EXPECT_EQ(kv::view::cacheUsed(), 5);
    // (0, cs) drops one system of every window; (0, 0) everything.
    awDropMatrixCache(0, 1);
    const int64_t before = kv::view::cacheComputations();
    int32_t p = 0;
    // System 2 of the same window survived, so this is a hit; system 1 below has to be computed
    // again.
    awGetViewMatrix(2, 2, &p);
    EXPECT_EQ(kv::view::cacheComputations(), before);
    awGetViewMatrix(2, 1, &p);
    EXPECT_EQ(kv::view::cacheComputations(), before + 1);
    awDropMatrixCache(0, 0);
    EXPECT_EQ(kv::view::cacheUsed(), 0);
}

TEST_F(Transform, AccessorsAndTheViewTransform)
{
    fake(1, 3, 4);
    EXPECT_EQ(awGetProjection(1), 2);
    EXPECT_EQ(awGetDimension(1), 2);
    EXPECT_EQ(awFuncDefault0(5), 2);
    // A function number outside the table yields 0.
    EXPECT_EQ(awFuncDefault0(99), 0);
    EXPECT_EQ(awGetWinDb(1), 1);
    double frame[12], target[3], distance = 0, depth[2];
    int32_t cs = 0;
    EXPECT_EQ(awGetViewFrameCs(1, &cs, frame, target, &distance, depth), 0);
    EXPECT_EQ(frame[2], 500000);
    EXPECT_EQ(target[2], 1500);
    // The transform maps the eye to the view origin and the target onto -z.
    double x[12];
    awViewTransformFor(1, cs, x);
    double eye[3], aim[3];
    // The first three numbers of the frame are the eye's position, so the frame can be passed as a
    // single point.
    m_a6tr3n(x, frame, 1, eye);
    m_a6tr3n(x, target, 1, aim);
    EXPECT_NEAR(eye[2], 0, 1e-9);
    // The target lies 500000 - 1500 = 498500 in front of the eye, and forward is negative z.
    EXPECT_NEAR(aim[2], -(500000 - 1500), 1e-6);
}

}  // namespace viewtransform_test
