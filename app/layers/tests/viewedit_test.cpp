// The hit test and cursors of the view editing on sheets, and the range
// rectangle of a placed view.
#include <gtest/gtest.h>

#include <cstdint>

#include "kvtest/layerfixture.h"
#include "layers/sheetview.h"
#include "layers/viewedit.h"

namespace viewedit_cases {

using kv::layers::viewHitTest;

// Tolerance 1: edges within 1 of the point, only the nearer of two opposite
// edges, the first listed view first, an edge of any view before an inside.
TEST(ViewHitTest, EdgesNearerEdgesAndInsides)
{
    const ViewRect wide[2] = {{0, 0, 10, 10, 1}, {5, 5, 20, 20, 1}};
    const ViewRect narrow[1] = {{0, 0, 1.5, 10, 1}};
    struct Case {
        const ViewRect* rects;
        int32_t n;
        double x, y;
        int32_t code, index;
    };
    const Case cases[] = {
        {wide, 1, -0.5, 5, 1, 0},     // 0.5 left of x1 inside the y span
        {wide, 1, 10.5, 5, 4, 0},     // beside x2
        {wide, 1, 5, -0.5, 2, 0},     // below y1
        {wide, 1, 5, 10.9, 8, 0},     // above y2
        {wide, 1, 0.2, 0.2, 3, 0},    // a corner: two edges
        {wide, 1, 5, 5, -1, 0},       // inside
        {wide, 1, 30, 30, 0, -1},     // outside
        {wide, 1, -1.5, 5, 0, -1},    // beyond the tolerance
        {narrow, 1, 0.6, 5, 1, 0},    // 0.6 from x1, 0.9 from x2: x1 only
        {narrow, 1, 0.9, 5, 4, 0},    // nearer x2
        {wide, 2, 7, 7, -1, 0},       // inside both: the first listed
        {wide, 2, 9, 5.4, 2, 1},      // inside the first, on the second's y1
    };
    for (const Case& c : cases) {
        const double p[3] = {c.x, c.y, 0};
        int32_t code = 9, index = 9;
        viewHitTest(p, c.rects, c.n, 1.0, &code, &index);
        EXPECT_EQ(code, c.code) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
    const ViewRect none[1] = {{0, 0, 10, 10, 0}};
    const double p[3] = {5, 5, 0};
    int32_t code = 9, index = 9;
    viewHitTest(p, none, 1, 1.0, &code, &index);
    EXPECT_EQ(code, 0) << "a view without a frame is never hit";
}

TEST(ViewHitTest, CursorsByEdgeCode)
{
    struct Case {
        int32_t code;
        bool pressed;
        int32_t shape;
    };
    const Case cases[] = {{1, false, 76}, {4, false, 76}, {2, false, 77}, {8, false, 77}, {3, false, 82},
                          {12, false, 82}, {6, false, 83}, {9, false, 83}, {5, false, 81}, {-1, false, 51},
                          {-1, true, 52}, {0, false, 0}};
    for (const Case& c : cases) EXPECT_EQ(kv::layers::viewEdgeCursor(c.code, c.pressed), c.shape) << c.code;
}

class ViewRange : public kvtest::LayerDrawing {};

// The range frame of a view placed by corners in any order.
TEST_F(ViewRange, TheRectangleOfAPlacedViewIsOrdered)
{
    const int32_t sheet = b0GetSheetGroupId(1);
    ASSERT_NE(sheet, 0);
    const double rect[4] = {110, 70, 10, 20};
    int32_t view = 0;
    ASSERT_EQ(cwcslyr(sheet, rect, 4, &view), 0);
    ViewRect r{};
    ASSERT_EQ(cwViewRangeRect(view, &r), 0);
    EXPECT_EQ(r.valid, 1);
    EXPECT_DOUBLE_EQ(r.x1, 10);
    EXPECT_DOUBLE_EQ(r.y1, 20);
    EXPECT_DOUBLE_EQ(r.x2, 110);
    EXPECT_DOUBLE_EQ(r.y2, 70);
    EXPECT_EQ(cwViewRangeRect(0, &r), 2);
    EXPECT_EQ(r.valid, 0);
}

}  // namespace viewedit_cases
