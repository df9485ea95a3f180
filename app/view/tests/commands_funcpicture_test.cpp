// The window-function panel (sub-window 299) of the shipped window database
// opened for a front elevation, its item 5 highlighted, against a reference
// picture.
#include <gtest/gtest.h>

#include "forms/opening.h"
#include "kvtest/reference.h"
#include "panel_picture_fixture.h"
#include "view/funcpanel.h"
#include "view/table.h"

namespace viewfuncpicture_test {

using kv::view::table;

class FuncPicture : public panel_picture::Panels {
protected:
    FuncPicture() : Panels(299) {}
};

TEST_F(FuncPicture, TheFrontElevationShowsItsItemHighlighted)
{
    ASSERT_EQ(fake(4, 3, 2), 4);
    auto& f = table().viewFrame[3];
    f[9] = 0;
    f[10] = -1;
    f[11] = 0;
    int32_t source = 4, event = 0;
    double point[3] = {};
    EXPECT_EQ(awFuncPanel(&source, &event, point), 0);
    EXPECT_EQ(event, -1);
    ASSERT_TRUE(panel_picture::shot().taken);
    ASSERT_GT(panel_picture::shot().picture.width, 1);
    EXPECT_TRUE(kvtest::matchesReference(panel_picture::shot().picture, KV_TEST_DATA "/function-panel.png", 2, 0));
    int32_t state = 0;
    bxWindowOpenState(299, &state);
    EXPECT_EQ(state, 0);
}

}  // namespace viewfuncpicture_test
