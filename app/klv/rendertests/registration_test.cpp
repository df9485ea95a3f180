// Window registration with the start-up bindings: two plan windows of a new
// drawing fill their element indexes from the model cells, and a segment
// filed in the current cell and announced by the creation notice is drawn
// in both of them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "edit/notice.h"
#include "edit/windows.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvtest/reference.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "drawingwindows.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "services.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/slots.h"
#include "view/displayhooks.h"
#include "view/keyset.h"
#include "view/services.h"
#include "view/table.h"

namespace klv_registration_test {
namespace {

using klvrender::ints;

class Registration : public klvrender::DrawingWindows {
protected:
    void bindSteps() override
    {
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // The notices push "B0CEN2".
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    }
    // A plan window of 160 x 120 pixels, one pixel a unit about the origin.
    int32_t plan(int32_t n)
    {
        if (open(n, 3, 1, 160, 120) != n) return 0;
        topView(n, {-80, -60, 80, 60});
        return n;
    }
};

TEST_F(Registration, ASegmentAnnouncedAsCreatedIsDrawnInBothWindows)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    // A first segment makes the current cell; the windows register it.
    std::vector<int32_t> figures;
    auto file = [&](double x0, double y0, double x1, double y1) {
        std::vector<double> segment{ints(5, 6), x0, y0, 0, x1, y1, 0};
        int32_t figure = 0;
        EXPECT_EQ(b0AddCurCellFigure(segment.data(), static_cast<int32_t>(segment.size()), &figure), 0);
        figures.push_back(figure);
        return m_a4gokk(figure);
    };
    const int32_t first = file(-70, -45, 70, -45);
    ASSERT_GT(first, 0);
    ASSERT_EQ(plan(1), 1);
    ASSERT_EQ(plan(2), 2);
    // The windows of the current window's drawing and kind are the ones told.
    awCurWin = 1;
    // Each window registers the model cells itself (not copied from the other).
    b0SetLayerDispScope(0);
    ASSERT_EQ(B0SKHJ(1), 0);
    ASSERT_EQ(B0SKHJ(2), 0);
    int32_t cell = 0;
    ASSERT_EQ(b0CurModelCell(&cell), 0);
    for (int32_t n : {1, 2}) {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(n, cell, entry, &found);
        ASSERT_EQ(found, 1) << n;
    }

    // The second, announced: both windows draw it beside the first.
    const int32_t second = file(-70, -30, 70, 50);
    ASSERT_GT(second, 0);
    EXPECT_EQ(b0ceCreated(&second, 1), 0);
    for (int32_t n : {1, 2}) {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(n, cell, entry, &found);
        int32_t rec[11] = {};
        for (const int32_t f : figures) EXPECT_EQ(aoIdxGet(entry[4], f, rec), 0) << n << " " << f;
        kv::view::displayListHooks().repaint(n);
        EXPECT_TRUE(kvtest::matchesReference(picture(n), KV_TEST_DATA "/segment-registered.png", 2, 0)) << n;
    }
}

// A window showing 3D keeps each segment's own model box in its index: a
// segment away from the origin does not reach it (its box once started at
// the origin and took it in).
TEST_F(Registration, ASegmentsStoredBoxIsItsOwnAwayFromTheOrigin)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    struct Case {
        std::array<double, 4> ends;
        std::array<float, 6> box;
    };
    const Case kCases[] = {
        {{500, 300, 600, 350}, {500, 300, 0, 600, 350, 0}},
        {{-700, -300, -650, -400}, {-700, -400, 0, -650, -300, 0}},
        {{-40, 20, 30, 20}, {-40, 20, 0, 30, 20, 0}},
    };
    std::vector<int32_t> figures;
    for (const Case& c : kCases) {
        std::vector<double> segment{ints(5, 6), c.ends[0], c.ends[1], 0, c.ends[2], c.ends[3], 0};
        int32_t figure = 0;
        ASSERT_EQ(b0AddCurCellFigure(segment.data(), static_cast<int32_t>(segment.size()), &figure), 0);
        figures.push_back(figure);
    }
    ASSERT_EQ(open(1, 3, 1, 160, 120), 1);  // the plan function's own options: a 3D display
    ASSERT_EQ(kv::view::table().viewOptions[0][1], 3);
    awCurWin = 1;
    b0SetLayerDispScope(0);
    ASSERT_EQ(B0SKHJ(1), 0);
    int32_t cell = 0, entry[5] = {}, found = 0;
    ASSERT_EQ(b0CurModelCell(&cell), 0);
    aoIdxLookup(1, cell, entry, &found);
    ASSERT_EQ(found, 1);
    for (size_t i = 0; i < figures.size(); ++i) {
        int32_t rec[11] = {};
        ASSERT_EQ(aoIdxGet(entry[4], figures[i], rec), 0) << i;
        std::array<float, 6> box{};
        std::memcpy(box.data(), rec + 1, sizeof box);
        EXPECT_EQ(box, kCases[i].box) << i;
    }
}

}  // namespace
}  // namespace klv_registration_test
