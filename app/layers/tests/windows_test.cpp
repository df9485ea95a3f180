// Cells made in the view windows of the model: entered in each window's
// element index unless the caller asks not to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kvtest/layerfixture.h"
#include "systemsets.h"
#include "view/keyset.h"
#include "view/table.h"

namespace windows_cases {

using kvtest::LayerDrawing;

// A new model cell is registered in the model windows: through alecst with
// flags 7, or for a comment layer through alect3 with flags 6.
class CellInWindows : public LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kvview::keySetResetAll();
        // A plan window of the model, registered without a window behind it.
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 1;
        desc.width = 200;
        desc.height = 100;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        awCurWin = 1;
    }
    void TearDown() override
    {
        awCurWin = 0;
        kvview::keySetResetAll();
        LayerDrawing::TearDown();
    }
};

TEST_F(CellInWindows, NewModelCellsAreEnteredInTheWindowsIndex)
{
    layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
    int32_t comment = 0;
    ASSERT_EQ(b0NewLayer(3, 0, "コメント.1", -1, &comment), 0);
    const struct {
        int32_t layer, flags;
    } cases[] = {{b0GetLayerId(3, 3), 7}, {comment, 6}};
    for (const auto& c : cases) {
        int32_t cell = 0;
        ASSERT_EQ(b0FindOrNewCell(3, 0, c.layer, b0GetGroupId(3, 4), &cell), 0);
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(1, cell, entry, &found);
        ASSERT_EQ(found, 1) << c.flags;
        EXPECT_EQ(entry[2], c.flags);
        float depth = 0;
        std::memcpy(&depth, &entry[3], 4);
        EXPECT_FLOAT_EQ(depth, 0.65f);
    }
    // Mode 2 registers nothing.
    int32_t cell = 0;
    ASSERT_EQ(b0FindOrNewCell(3, 2, b0GetLayerId(3, 5), b0GetGroupId(3, 4), &cell), 0);
    int32_t entry[5] = {}, found = 1;
    aoIdxLookup(1, cell, entry, &found);
    EXPECT_EQ(found, 0);
}

}  // namespace windows_cases
