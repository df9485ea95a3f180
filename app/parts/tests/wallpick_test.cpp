// The wall under a picked point in a drawing of the layer model: a wall of
// the wall command in the current model group is the wall an opening goes
// into, on any layer; another figure is one only on a layer whose name
// begins with 壁; in another group none is. (Its frame from the display
// records is measured in the e2e case of a window placed into a wall.)
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/openings.h"
#include "view/services.h"
#include "view/table.h"

namespace wallpick_test {

double head(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w = 0;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// A 200-wide wall of the wall command along X from 0 to 5000.
std::vector<double> wall()
{
    std::vector<double> s = {0, head(5, 6), 0, 0, 0, 5000, 0, 0, 0, -1, 0, 0, 0, 1, 100, 100, 2400};
    s[0] = head(109, int32_t(s.size()) - 1);
    return s;
}

// A segment along the same line: no wall by its kind.
std::vector<double> line() { return {head(3, 6), 0, 0, 0, 5000, 0, 0}; }

class WallPick : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        // A plan window over the drawing, no window behind it.
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 1;
        desc.width = 200;
        desc.height = 100;
        desc.drawingSlot = 1;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
    }
    // The wall filed in the cell of model layer and group numbers: its entry.
    static int32_t fileWall(int32_t layer, int32_t group, bool ofTheWallCommand = true)
    {
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        std::vector<double> s = ofTheWallCommand ? wall() : line();
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), int32_t(s.size()), &entry), 0);
        return entry;
    }
};

TEST_F(WallPick, AWallOfTheWallCommandOrOfAWallLayerInTheCurrentGroupIsTaken)
{
    int32_t id = 0;
    ASSERT_EQ(b0NewLayer(3, 0, "壁1", -1, &id), 0);
    int32_t number = 0;
    for (int32_t n = 1; n <= 10; ++n)
        if (b0GetLayerId(3, n) == id) number = n;
    ASSERT_GT(number, 0);
    struct Case {
        const char* what;
        int32_t layer, group;
        bool ofTheWallCommand, found;
    };
    const Case cases[] = {
        {"a wall layer in the current group", number, 1, true, true},
        {"another layer", 2, 1, true, true},
        {"a segment on a wall layer", number, 1, false, true},
        {"a segment on another layer", 2, 1, false, false},
        {"a wall layer of another group", number, 2, true, false},
        {"another layer of another group", 2, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(b0SetCurrent(3, 1, 1), 0);
        const int32_t entry = fileWall(c.layer, c.group, c.ofTheWallCommand);
        std::array<double, 12> frame{};
        double widths[2] = {};
        int32_t noWall = -1;
        const double point[3] = {1000, 40, 0};
        const int32_t r = ABHSI1(1, entry, point, frame.data(), widths, &noWall);
        EXPECT_EQ(noWall, 1);
        // The test drawing has no display records to measure the wall by:
        // a wall found gives 3 (its geometry not read), none gives 1.
        EXPECT_EQ(r, c.found ? 3 : 1);
        // No frame built: no wall for an opening to hang from.
        EXPECT_EQ(abLastWallElement(), 0);
    }
}

}  // namespace wallpick_test
