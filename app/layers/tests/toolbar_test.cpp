// The layer toolbars on the layer fixture: the current group and layer as
// caption texts 2 and 3 (LAYER1 and GROUP1 current).
#include <gtest/gtest.h>

#include "kvtest/layerfixture.h"
#include "layers/toolbar.h"
#include "shell/captions.h"

namespace toolbar_cases {

class Toolbar : public kvtest::LayerDrawing {
protected:
    void TearDown() override
    {
        b1ResetCaptions();
        kvtest::LayerDrawing::TearDown();
    }
};

TEST_F(Toolbar, TheCaptionNamesTheCurrentGroupAndLayerAndAnEmptyNameWithoutOne)
{
    CurDocKind = 3;
    b0LayerToolbarSync();
    EXPECT_EQ(b1CaptionText(2), "GROUP1");
    EXPECT_EQ(b1CaptionText(3), "LAYER1");
    b0KindBlock(3)->curLayer = 0;
    b0LayerToolbarSync();
    EXPECT_EQ(b1CaptionText(2), "GROUP1");
    EXPECT_EQ(b1CaptionText(3), "");
    // The sheet kind: no current layer or group yet.
    CurDocKind = 1;
    b0KindBlock(1)->curGroup = b0KindBlock(1)->curLayer = 0;
    b0LayerToolbarSync();
    EXPECT_EQ(b1CaptionText(2), "");
    CurDocKind = 3;
}

}  // namespace toolbar_cases
