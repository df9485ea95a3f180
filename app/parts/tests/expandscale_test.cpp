// The expansion scale that follows the kind of the window being drawn.
#include "parts/expandscale.h"

#include <gtest/gtest.h>

#include "db/sheetunits.h"
#include "graphics/agoptions.h"
#include "kvtest/viewwindow.h"
#include "parts/unions.h"
#include "view/table.h"
#include "window/tables.h"

namespace expandscale_test {

class KindScale : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        mySetPixelSize(0.25, 0.25);
        ASSERT_EQ(fake(2, 2, 1), 2);
        ASSERT_EQ(fake(3, 3, 1), 3);
        kv::view::table().viewScale[1] = 50.0;
        agSetRealOption(101, 0.7);
    }
    static double scale()
    {
        double v = 0;
        agGetRealOption(101, &v);
        return v;
    }
};

TEST_F(KindScale, ADrawingTakesOnePixelAtItsScaleAndTheKindAfterItGetsTheKeptOneBack)
{
    abKindExpandScale(2, 2, 3);
    EXPECT_DOUBLE_EQ(scale(), 0.25 / 50.0);
    // A second drawing in a row keeps the scale from before both.
    abKindExpandScale(2, 2, 1);
    abKindExpandScale(3, 3, 2);
    EXPECT_DOUBLE_EQ(scale(), 0.7);
    // Nothing kept: a model after a sheet changes nothing.
    agSetRealOption(101, 0.9);
    abKindExpandScale(3, 3, 1);
    EXPECT_DOUBLE_EQ(scale(), 0.9);
}

TEST_F(KindScale, AnUnchangedKindOrAScaleThatIsNotPositiveChangesNothing)
{
    abKindExpandScale(2, 2, 2);
    EXPECT_DOUBLE_EQ(scale(), 0.7);
    kv::view::table().viewScale[1] = 0.0;
    abKindExpandScale(2, 2, 3);
    EXPECT_DOUBLE_EQ(scale(), 0.7);
    // Nothing was kept, so the model after it keeps the scale in force.
    agSetRealOption(101, 0.4);
    abKindExpandScale(3, 3, 2);
    EXPECT_DOUBLE_EQ(scale(), 0.4);
}

}  // namespace expandscale_test

namespace expandscale_test {

// The base tolerance switched by key: a key up to 1 takes one pixel at the
// window's scale once, a key above it gives back what the first switch saved.
TEST_F(KindScale, TheBaseToleranceSwitchesOnceAKeyAndAHigherKeyRestoresIt)
{
    const int32_t units = SheetUnitMode;
    SheetUnitMode = 0;
    abBaseTolForWindow(2, 1, 0);
    EXPECT_DOUBLE_EQ(scale(), 0.25 / 50.0);
    agSetRealOption(101, 0.3);
    abBaseTolForWindow(2, 1, 0);
    EXPECT_DOUBLE_EQ(scale(), 0.3) << "the same key again changes nothing";
    abBaseTolForWindow(2, 2, 0);
    EXPECT_DOUBLE_EQ(scale(), 0.7) << "the tolerance the first switch saved";
    // Sheets kept at full scale: no switch, and the key is not taken.
    SheetUnitMode = 1;
    abBaseTolForWindow(2, 1, 0);
    EXPECT_DOUBLE_EQ(scale(), 0.7);
    SheetUnitMode = 0;
    abBaseTolForWindow(2, 1, 0);
    EXPECT_DOUBLE_EQ(scale(), 0.25 / 50.0);
    SheetUnitMode = units;
}

}  // namespace expandscale_test
