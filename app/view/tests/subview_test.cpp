// Sheet sub-views and the grid snap.
#include <gtest/gtest.h>

#include <vector>

#include "kvtest/viewwindow.h"
#include "view/fitzoom.h"
#include "view/inputsettings.h"
#include "view/subview.h"
#include "window/tables.h"

namespace viewsubview_test {

using kv::view::table;

class SubViews : public kvtest::ViewWindows {
protected:
    // Sheet 1 with sub-views 5 (2D), 3 (3D, kind 4) and 7 (3D, kind 3), and
    // a 2D sub-view 9 of another sheet 2.
    void sheetWithThree()
    {
        fake(1, 1, 12);
        fake(2, 1, 12);
        fake(5, 3, 9, 100, 100, 1);
        fake(3, 4, 6, 100, 100, 1);
        fake(7, 3, 1, 100, 100, 1);
        fake(9, 3, 9, 100, 100, 2);
        fake(4, 3, 1);  // top level: never listed
    }
};

TEST_F(SubViews, EnumerationPassesAndBatches)
{
    sheetWithThree();
    std::vector<int32_t> one;
    int32_t cursor = 0, count = 0, v = 0;
    do {
        awEnumSubViews(1, &v, 1, &count, &cursor);
        if (count) one.push_back(v);
    } while (cursor != 0 && one.size() < 10);
    EXPECT_EQ(one, (std::vector<int32_t>{5, 7, 3}));
    int32_t two[2] = {};
    cursor = 0;
    awEnumSubViews(1, two, 2, &count, &cursor);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(two[0], 5);
    EXPECT_EQ(two[1], 7);
    EXPECT_EQ(cursor, 3);
    awEnumSubViews(1, two, 2, &count, &cursor);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(two[0], 3);
    EXPECT_EQ(cursor, 0);
}

TEST_F(SubViews, HitTestIncludesEdges)
{
    sheetWithThree();
    table().subViewPlacement[4] = {0, 0, 100, 100};    // 5
    table().subViewPlacement[6] = {100, 0, 200, 100};  // 7 shares the edge x = 100
    table().subViewPlacement[2] = {300, 300, 400, 400};
    struct Case {
        double x, y;
        std::vector<int32_t> hits;
    };
    const Case cases[] = {{100, 50, {5, 7}}, {0, 0, {5}}, {200, 100, {7}}, {250, 50, {}}, {400, 300, {3}}};
    for (const Case& c : cases) {
        const double p[2] = {c.x, c.y};
        int32_t list[4], count = 0, cursor = 0;
        awSubViewsAtPoint(1, p, list, 4, &count, &cursor);
        EXPECT_EQ(std::vector<int32_t>(list, list + count), c.hits) << c.x << "," << c.y;
        int32_t first = -1;
        awSubViewAtPoint(1, p, &first);
        EXPECT_EQ(first, c.hits.empty() ? 0 : c.hits[0]);
    }
    const double p[2] = {100, 50};
    int32_t list[1] = {9}, count = 3, cursor = 0;
    awSubViewsAtPoint(1, p, list, 0, &count, &cursor);
    EXPECT_EQ(count, 0);
}

TEST_F(SubViews, SheetAndSubViewMapping)
{
    sheetWithThree();
    table().viewScale[0] = 0.01;   // sheet 1:100
    table().viewScale[4] = 0.005;  // sub-view 1:200: a sheet length is twice as long in it
    table().subViewPlacement[4] = {1000, 2000, 3000, 4000};
    table().subViewArea[4] = {-500, -600, 3500, 3400};
    const double sheet[6] = {1000, 2000, 7, 1100, 2000, 0};
    double sub[6];
    ASSERT_EQ(awSheetToSubView(1, sheet, 2, 5, sub), 0);
    EXPECT_DOUBLE_EQ(sub[0], -500);
    EXPECT_DOUBLE_EQ(sub[1], -600);
    EXPECT_DOUBLE_EQ(sub[2], 0);
    EXPECT_DOUBLE_EQ(sub[3] - sub[0], 200);
    double back[6];
    ASSERT_EQ(awSubViewToSheetPts(5, sub, 2, back), 0);
    EXPECT_DOUBLE_EQ(back[0], 1000);
    EXPECT_DOUBLE_EQ(back[3], 1100);
    EXPECT_EQ(awSheetToSubView(1, sheet, 1, 0, sub), 1);
    EXPECT_EQ(awSheetToSubView(0, sheet, 1, 5, sub), 2);
    EXPECT_EQ(awSheetToSubView(1, sheet, 0, 5, sub), 2);
    EXPECT_EQ(awSubViewToSheetPts(4, sub, 1, back), 1);
    EXPECT_EQ(awSubViewToSheet(0, sub, 1, back), 2);
    // A perspective sub-view maps onto its picture plane.
    table().viewOptions[2][0] = 2;
    table().perspDistance[2] = 800;
    awSheetToSubView(1, sheet, 1, 3, sub);
    EXPECT_EQ(sub[2], -800);
}

double hugeSnap() { return 1e9; }

// A new centre or scale of the sheet (a fit) takes its views along: each
// stays on its place on the paper.
TEST_F(SubViews, ViewsFollowTheSheetsNewCentreAndScale)
{
    fake(1, 1, 12, 400, 300);
    fake(5, 3, 1, 100, 100, 1);
    table().subViewPlacement[4] = {1000, 1000, 3000, 2000};
    table().subViewArea[4] = {-100, -50, 100, 50};
    const auto& sheet = table().clientRect[0];
    const auto& sub = table().clientRect[4];
    const int32_t cx = (sheet[0] + sheet[2]) / 2, cy = (sheet[1] + sheet[3]) / 2;
    // The placement's middle at the middle of the sheet's client area.
    awSetViewCentreScale(1, 2000, 1500, 0.01);
    EXPECT_NEAR((sub[0] + sub[2]) / 2.0, cx, 1);
    EXPECT_NEAR((sub[1] + sub[3]) / 2.0, cy, 1);
    const int32_t width = sub[2] - sub[0];
    EXPECT_GT(width, 0);
    // Its lower left corner there, and twice the scale makes it twice as wide.
    awSetViewCentreScale(1, 1000, 1000, 0.02);
    EXPECT_NEAR(sub[0], cx, 1);
    EXPECT_NEAR(sub[1], cy, 1);
    EXPECT_NEAR(sub[2] - sub[0], 2 * width, 2);
}

TEST_F(SubViews, GridSnap)
{
    fake(1, 3, 1, 400, 400);
    table().viewScale[0] = 1;
    mySetScreenPixels(1000, 1000);
    mySetScreenSizeMm(250, 250);  // 0.25 mm a pixel
    bwPickAperture = hugeSnap();
    struct Case {
        double x, snapped;
    };
    const Case cases[] = {{2900, 2000}, {3100, 4000}, {3000, 2000}, {-2900, -2000}, {-3100, -4000}};
    for (const Case& c : cases) {
        const double p[3] = {c.x, 0, 5};
        double snapped[3], onPlane[3];
        int32_t flag = -1;
        awGridSnap(1, 1, p, snapped, onPlane, &flag);
        EXPECT_EQ(flag, 1) << c.x;
        EXPECT_NEAR(snapped[0], c.snapped, 1e-9) << c.x;
        EXPECT_NEAR(snapped[2], 5, 1e-9) << c.x;  // the height over the plane is kept
        EXPECT_NEAR(onPlane[0], c.snapped, 1e-9) << c.x;
        EXPECT_NEAR(onPlane[2], 0, 1e-9) << c.x;
    }
    // A node outside the grid's range: no snap, the point stays and drops onto the plane.
    table().gridXMax[0] = 3000;
    const double p[3] = {3100, 0, 5};
    double snapped[3], onPlane[3];
    int32_t flag = -1;
    awGridSnap(1, 1, p, snapped, onPlane, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(snapped[0], 3100);
    EXPECT_EQ(snapped[2], 5);
    EXPECT_NEAR(onPlane[2], 0, 1e-9);
    // With the default snap distance of one pixel a point 100 units off does not snap.
    bwPickAperture = 1.0;
    table().gridXMax[0] = 24000;
    const double near[3] = {2100, 0, 0};
    awGridSnap(1, 1, near, snapped, onPlane, &flag);
    EXPECT_EQ(flag, 0);
    // Snapping switched off.
    gridSnapOn = 0;
    const double on[3] = {2000.5, 0, 0};
    awGridSnap(1, 1, on, snapped, onPlane, &flag);
    EXPECT_EQ(flag, 0);
    gridSnapOn = 1;
    awGridSnap(1, 1, on, snapped, onPlane, &flag);
    EXPECT_EQ(flag, 1);
}

TEST_F(SubViews, GridSnapFallsBackToTheGridPitch)
{
    fake(1, 3, 1, 400, 400);
    table().viewScale[0] = 0.01;
    table().gridSpan[0] = 10;  // sub-grid 200 apart: 8 pixels at 1:100, too dense
    mySetScreenPixels(1000, 1000);
    mySetScreenSizeMm(250, 250);
    bwPickAperture = hugeSnap();
    const double p[3] = {2150, 0, 0};
    double snapped[3], onPlane[3];
    int32_t flag = 0;
    awGridSnap(1, 1, p, snapped, onPlane, &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_NEAR(snapped[0], 2000, 1e-9);
}

}  // namespace viewsubview_test
